#pragma once
// Whether a message of the window system asks to close `window` (its frame's close box). Qt
// passes no such request on to a window behind a modal dialog, so a window that must still
// close then reads it from the window system's own messages.
#include <QByteArray>

class QWidget;

namespace pw::ui {

bool isCloseRequest(const QWidget* window, const QByteArray& eventType, const void* message);

} // namespace pw::ui
