#pragma once
// What the window tells a screen reader beyond Qt's defaults: combo boxes named by their caption,
// figures read together with their caption, and a status line that announces the end of a job.
// The interfaces are installed before the main window's first widget, so that no widget is first
// seen through Qt's default interface.
#include <QLabel>
#include <QString>

class QAccessibleInterface;
class QObject;

namespace pw::ui {

// Installs the window's accessible interfaces once; later calls do nothing.
void installAccessibility();

// A figure (a label holding a value) reads as «caption value», e.g. «Beste Dauer: 1 T 05:41:25»,
// whatever its text is later set to.
void setAccessibleCaption(QLabel* figure, const QString& caption);
QString accessibleCaption(const QObject* figure);

// A line of status text that a screen reader speaks when it changes: to assistive technology
// it is a notification, shown anew with each announcement.
class StatusLine : public QLabel {
    Q_OBJECT
  public:
    StatusLine(); // without a parent: the layout that takes it gives it one
    // Shows `text` and has a screen reader say `spoken` (the text where it is empty).
    void announce(const QString& text, const QString& spoken = {});
};

} // namespace pw::ui
