#pragma once
// The window's fonts: Tahoma where it is installed, otherwise a sans-serif sized so that the
// captions fit the fixed pixel layout that was drawn for Tahoma.
#include <QFont>
#include <initializer_list>

namespace pw::ui {

QFont windowFont();      // captions, lists, boxes (Tahoma 8.25 pt)
QFont hideButtonFont();  // the panels' "Hide" buttons (Tahoma 6.75 pt)
QFont hoverInfoFont();   // the "HoverInfo" labels (Small Fonts 6 pt)
QFont tileCaptionFont(); // the short captions under the unit pictures
// font with closer letters, then smaller, in small steps until text fits width pixels.
QFont fittedFont(QFont font, const QString& text, int width);

// The first of the families that is installed (the last one when none is), at that size.
QFont firstInstalledFont(std::initializer_list<const char*> families, double points);

} // namespace pw::ui
