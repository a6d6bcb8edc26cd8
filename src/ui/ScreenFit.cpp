#include "ui/ScreenFit.h"
#include <QWidget>
#include <algorithm>
#include <array>

namespace pw::ui {
namespace {

// A title bar and borders of the usual size, as long as the real ones are not known.
constexpr QMargins kFrameGuess(4, 28, 4, 4);

QSize outer(QSize size, QMargins frame) {
    return size.grownBy(frame);
}

// The top-left that keeps a rectangle of `size` at `at` inside `free`: moved in from the right
// and bottom first, so that a rectangle larger than `free` keeps its top-left corner on it.
QPoint keptIn(QPoint at, QSize size, QRect free) {
    const int x = std::max(free.left(), std::min(at.x(), free.right() + 1 - size.width()));
    const int y = std::max(free.top(), std::min(at.y(), free.bottom() + 1 - size.height()));
    return {x, y};
}

long long overlap(QRect a, QRect b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

} // namespace

bool framed(const QWidget* window) {
    return window && window->isVisible() && window->frameGeometry() != window->geometry();
}

QMargins frameOf(const QWidget* window) {
    if (!framed(window)) return kFrameGuess;
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

QPoint keptOn(QRect frame, QRect free) {
    return keptIn(frame.topLeft(), frame.size(), free);
}

QRect fittedOn(QRect free, QMargins frame, QSize wanted, QPoint at) {
    const QSize size = wanted.boundedTo(free.size().shrunkBy(frame));
    const QPoint topLeft = keptIn(at, outer(size, frame), free);
    return {topLeft + QPoint(frame.left(), frame.top()), size};
}

Placement besideWindow(QRect free, QRect main, QSize wanted, QSize minimum, int narrowest, QMargins frame) {
    const QSize size = wanted.boundedTo(free.size().shrunkBy(frame)).expandedTo(minimum);
    const int top = main.top();
    const int sides = frame.left() + frame.right();
    // The width that the room on one side leaves, but never below the narrowest allowed.
    const int narrowestWidth = std::min(std::max(narrowest, minimum.width()), size.width());
    const auto narrowed = [&](int room) {
        return QSize(std::clamp(room - sides, narrowestWidth, size.width()), size.height());
    };
    const QSize right = narrowed(free.right() - main.right());
    const QSize left = narrowed(main.left() - free.left());
    // In this order, the first that covers the least of `main`: beside it at the size asked
    // for, beside it narrower, above or below it.
    const std::array<Placement, 6> tries{
        Placement{{main.right() + 1, top}, size},
        Placement{{main.left() - size.width() - sides, top}, size},
        Placement{{main.right() + 1, top}, right},
        Placement{{main.left() - left.width() - sides, top}, left},
        Placement{{main.left(), main.bottom() + 1}, size},
        Placement{{main.left(), main.top() - size.height() - frame.top() - frame.bottom()}, size},
    };
    Placement best{};
    long long least = -1;
    for (const Placement& p : tries) {
        const QSize o = outer(p.size, frame);
        const QPoint at = keptIn(p.topLeft, o, free);
        const long long covered = overlap(QRect(at, o), main);
        if (least < 0 || covered < least) {
            least = covered;
            best = {at, p.size};
        }
    }
    return best;
}

} // namespace pw::ui
