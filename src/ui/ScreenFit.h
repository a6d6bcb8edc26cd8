#pragma once
// Where the program's own windows go on the screen. Rectangles are in the screen's (logical)
// pixels; a window's frame is the window manager's title bar and borders around its client
// area, which Qt moves as one: a window moved to a point has its frame's top-left there.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace pw::ui {

// The frame of a shown window; before the window manager has framed it, room for a title bar
// and thin borders.
QMargins frameOf(const QWidget* window);
// Whether the window manager has framed the window, so that frameOf gives its real frame.
bool framed(const QWidget* window);

// The top-left that keeps a window's `frame` on `free`, moved as little as that takes; a frame
// larger than `free` keeps its top-left corner on it, so that the title bar stays reachable.
QPoint keptOn(QRect frame, QRect free);

// The client area of a window that asks for `wanted` (its client size) with `frame` around it:
// never more than `free` holds, with the frame's top-left at `at` if the whole frame stays on
// `free` there, else moved onto it as little as that takes.
QRect fittedOn(QRect free, QMargins frame, QSize wanted, QPoint at);

struct Placement {
    QPoint topLeft; // of the frame
    QSize size;     // of the client area
};

// A second window of at most `wanted` (never less than `minimum`, never more than `free`
// holds) beside `main` (a frame): right of it, else left of it; where neither side has room for
// it, on the side where it covers the least of `main`, narrower down to `narrowest` (never below
// `minimum`) where that covers less, or above or below it if that covers less. Always within
// `free` as far as its size allows.
Placement besideWindow(QRect free, QRect main, QSize wanted, QSize minimum, int narrowest, QMargins frame);

} // namespace pw::ui
