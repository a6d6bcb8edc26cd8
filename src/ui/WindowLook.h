#pragma once
// The window's fonts: Tahoma where it is installed, otherwise a sans-serif sized so that the
// captions fit the fixed pixel layout that was drawn for Tahoma.
#include <QFont>
#include <initializer_list>

class QStyle;

namespace pw::ui {

QFont windowFont();      // captions, lists, boxes (Tahoma 8.25 pt)
QFont hideButtonFont();  // the panels' "Hide" buttons (Tahoma 6.75 pt)
QFont hoverInfoFont();   // the "HoverInfo" labels (Small Fonts 6 pt)
QFont tileCaptionFont(); // the short captions under the unit pictures
// font with closer letters, then smaller, in small steps until text fits width pixels.
QFont fittedFont(QFont font, const QString& text, int width);

// The first of the families that is installed (the last one when none is), at that size.
QFont firstInstalledFont(std::initializer_list<const char*> families, double points);

// A style that paints as base does, but tall group box frames and scroll bars in bands of rows.
// Qt's raster engine shares every fill of 96 spans (rows, about) or more out to its thread pool
// and waits for it: for these small fills the hand-over costs more than the fill, and the first
// paint of the window starts the pool's thread for them. The pixels are the same. It owns base.
QStyle* bandedStyle(QStyle* base);
// Puts bandedStyle() over the application's style, once; later calls do nothing.
void useBandedStyle();

} // namespace pw::ui
