/*
 * Builds a form's controls at fixed pixel positions and paints the few widgets whose look differs
 * from Qt's own. The make functions give each widget to its parent, which owns and deletes it, so
 * callers keep a plain pointer. The setters compare before they write, so a render can call them
 * repeatedly without needless updates. Separate from the form's own layout, placeBeside() sizes
 * and moves a whole window next to another.
 */
#include "ui/FormWidgets.h"
#include "ui/InputRules.h"
#include "ui/PictureFile.h"
#include "ui/ScreenFit.h"
#include "ui/WindowLook.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

namespace pw::ui {

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QLabel* makeValueLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry) {
    auto* label = new ElidedLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

bool ElidedLabel::elided() const {
    // Measures the text as one line against the width inside the margins. A text exactly as wide
    // as its place still counts as fitting.
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    // Qt paints a text that fits; only one too wide is drawn by hand below. The shortened text
    // exists just for the painting, so text() still returns the whole value.
    if (!elided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const QRect r = contentsRect();
    p.drawText(r, static_cast<int>(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}

void placeBeside(QWidget* window, const QWidget* beside, QSize wanted, bool mayNarrow) {
    const QScreen* screen = beside->screen();
    // With no screen to measure against, the window keeps its size and place.
    if (!screen) return;
    // Both windows have the same window manager and so the same frame.
    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
    // The least width the placement may choose. With 900 wanted and a minimum of 600, it may go
    // down to 600 if narrowing is allowed; otherwise the limit is 900.
    const int narrowest = mayNarrow ? minimum.width() : wanted.width();
    const Placement place = besideWindow(screen->availableGeometry(), beside->frameGeometry(), wanted,
                                         minimum, narrowest, frameOf(beside));
    window->resize(place.size);
    window->move(place.topLeft);
}

QGroupBox* makeGroup(QWidget* parent, const QString& name, const QString& caption, QRect geometry) {
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(name);
    group->setGeometry(geometry);
    return group;
}

QGroupBox* makePanel(QWidget* parent, const QString& name, const QString& caption, QRect geometry) {
    auto* panel = new PanelBox(caption, parent);
    panel->setObjectName(name);
    panel->setGeometry(geometry);
    // Without its own background the groups beneath the panel would show through.
    panel->setAutoFillBackground(true);
    return panel;
}

void PanelBox::paintEvent(QPaintEvent* event) {
    QGroupBox::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size. For a panel of
    // 200 by 100 the outline is therefore 199 by 99, which keeps the right and bottom edges inside
    // the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, QRect geometry) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // In a dialog, Qt would otherwise let Enter press an auto-default button.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* makeBox(QWidget* parent, const QString& name, const QString& text, QRect geometry, int maxLength) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    // A maxLength of 0, the default, adds no limit of the form's own.
    if (maxLength > 0) new TypingLimit(box, maxLength);
    return box;
}

QLabel* makeHoverInfo(QWidget* group, const QString& name, const QString& tooltip) {
    // Placed from the group's width at this moment: in a group 300 wide it runs from 256 to 296, 4
    // pixels short of the edge. The group needs its final geometry first, as a later resize does
    // not move the label.
    auto* label = makeLabel(group, name, QStringLiteral("HoverInfo"), QRect(group->width() - 44, 1, 40, 11));
    label->setFont(hoverInfoFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setToolTip(tooltip);
    // Sits on the frame line like a second caption, so it needs the window's background.
    label->setAutoFillBackground(true);
    return label;
}

QPushButton* makeHideButton(QWidget* panel, const QString& name) {
    QPushButton* button =
        makeButton(panel, name, QStringLiteral("Hide"), QRect(panel->width() - 45, 1, 41, 13));
    button->setFont(hideButtonFont());
    // Reachable with Tab, but a click does not take the focus from the control that has it.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

void setTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

void setTextIfChanged(QLineEdit* box, const QString& text) {
    if (box->text() == text) return;
    // What the program shows is never cut (see TypingLimit).
    if (box->maxLength() < text.size()) box->setMaxLength(static_cast<int>(text.size()));
    // Comes after the maximum is raised, because QLineEdit cuts a text to its maximum: with a
    // limit of 10, a text of 14 characters would lose its last 4.
    box->setText(text);
}

void setTextIfChanged(QComboBox* combo, const QString& text) {
    // Writes into the edit field of an editable box and leaves the selected entry alone; a box
    // that is not editable ignores it.
    if (combo->currentText() != text) combo->setEditText(text);
}

void setTextIfChanged(QAbstractButton* button, const QString& text) {
    if (button->text() != text) button->setText(text);
}

void setToolTipIfChanged(QWidget* widget, const QString& text) {
    if (widget->toolTip() != text) widget->setToolTip(text);
}

void setAccessibleNameIfChanged(QWidget* widget, const QString& name) {
    if (widget->accessibleName() != name) widget->setAccessibleName(name);
}

QCursor fileCursor(const QString& path, Qt::CursorShape fallback) {
    const QPixmap picture = readPixmap(path);
    if (picture.isNull()) return QCursor(fallback);
    // Given no hot spot, Qt uses the centre of the picture, (16, 16) for one of 32 by 32.
    return QCursor(picture);
}

ImageButton::ImageButton(QWidget* parent, const QString& name, const QPixmap& picture, QRect geometry)
    : QAbstractButton(parent), picture_(picture) {
    setObjectName(name);
    setGeometry(geometry);
    setFocusPolicy(Qt::TabFocus);
}

QSize ImageButton::sizeHint() const {
    // The size in layout pixels, not in those of the file: a picture of 160 by 62 with a device
    // pixel ratio of 2 asks for 80 by 31. Without a picture a fixed size keeps the button from
    // vanishing.
    return picture_.isNull() ? QSize(80, 31) : picture_.deviceIndependentSize().toSize();
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A pressed picture sinks by one pixel, which is all the feedback a picture button has.
    const QRect r = isDown() ? rect().translated(1, 1) : rect();
    // Scales the picture to the button's rectangle, whatever its own size.
    p.drawPixmap(r, picture_);
    // The button paints itself entirely, so the keyboard focus would be invisible without this
    // frame.
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

} // namespace pw::ui
