#pragma once
// Pictures from files (skins, cursors, icons) within their budgets: the file is read as any
// file is (regular files only, without blocking, at most a picture's file budget), in the format
// its name gives (".gif", ".ico", ".png") and no other, its every frame's size is checked before
// anything is decoded (util/PictureCheck), and a picture over budget or of unknown size reads as
// an unreadable one. The decoder's allocation limit is the last wall.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <optional>

namespace pw::ui {

// A null image when the file is missing, unreadable or over budget. pixelsLeft, when given, is
// a budget shared by several pictures (one skin): a picture that does not fit is refused and a
// decoded one is taken off it.
QImage readPicture(const QString& path, qint64* pixelsLeft = nullptr);
QPixmap readPixmap(const QString& path);
// Every picture of an icon file that is within budget (an .ico holds several sizes).
QIcon readIcon(const QString& path);
// One of the program's own pictures, built into it (":/..."), in the format its name gives.
// Read by content, Qt would load every image-format plugin (and their libraries) to ask each.
QPixmap builtInPixmap(const QString& path);

} // namespace pw::ui
