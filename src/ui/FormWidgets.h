#pragma once
// Small helpers for a form laid out in fixed pixels: every control is created with its object
// name, caption and place, and texts are written back only when they differ, so that a render
// never moves the cursor of a box the user is typing in.
#include <QAbstractButton>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pw::ui {

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry);
// A label for a value of any size: one too wide for its place ends in "…" instead of running
// into its neighbour; its text stays whole.
QLabel* makeValueLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry);
QGroupBox* makeGroup(QWidget* parent, const QString& name, const QString& caption, QRect geometry);
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, QRect geometry);
// maxLength limits what can be typed, not what the program shows (see TypingLimit).
QLineEdit* makeBox(QWidget* parent, const QString& name, const QString& text, QRect geometry,
                   int maxLength = 0);
// The small "HoverInfo" label in a group's top-right corner; its tooltip is the group's help.
QLabel* makeHoverInfo(QWidget* group, const QString& name, const QString& tooltip);
// An option panel: opaque and with a darker border than the groups it covers.
QGroupBox* makePanel(QWidget* parent, const QString& name, const QString& caption, QRect geometry);
// A panel's "Hide" button in its top-right corner.
QPushButton* makeHideButton(QWidget* panel, const QString& name);

void setTextIfChanged(QLabel* label, const QString& text);
void setTextIfChanged(QLineEdit* box, const QString& text);
void setTextIfChanged(QComboBox* combo, const QString& text);
void setTextIfChanged(QAbstractButton* button, const QString& text);
void setToolTipIfChanged(QWidget* widget, const QString& text);
void setAccessibleNameIfChanged(QWidget* widget, const QString& name);

// Gives a window of its own at most `wanted` and never more than its screen's free area, and
// places it beside `beside` within that area (ui/ScreenFit: right, else left, else where it
// covers the least of it). `mayNarrow`: where there is no room beside it, it may open narrower,
// down to its least size, to cover less; a dialog that is closed again soon keeps its size.
void placeBeside(QWidget* window, const QWidget* beside, QSize wanted, bool mayNarrow = false);

// A cursor from an icon file; the given system cursor when the file is missing or unreadable.
QCursor fileCursor(const QString& path, Qt::CursorShape fallback);

// An option panel lies over the groups; its outline keeps it apart from them.
class PanelBox : public QGroupBox {
    Q_OBJECT
  public:
    using QGroupBox::QGroupBox;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class ElidedLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    bool elided() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A button that is only its picture (the donation buttons).
class ImageButton : public QAbstractButton {
    Q_OBJECT
  public:
    ImageButton(QWidget* parent, const QString& name, const QPixmap& picture, QRect geometry);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap picture_;
};

} // namespace pw::ui
