#include "ui/UnitTile.h"
#include "app/Session.h"
#include "ui/FormWidgets.h"
#include "ui/UiText.h"
#include "ui/UnitLook.h"
#include "ui/UnitNames.h"
#include "ui/WindowLook.h"
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace pw::ui {
namespace {

constexpr int kTileSize = 61;
constexpr int kCaptionInset = 5; // the pictures' border and a pixel of air

// The tile is a button to assistive technology, with a press action that adds the unit.
class TileAccessible : public QAccessibleWidget {
  public:
    explicit TileAccessible(UnitTile* tile) : QAccessibleWidget(tile, QAccessible::Button) {}
    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << QAccessibleActionInterface::pressAction();
    }
    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::pressAction())
            static_cast<UnitTile*>(widget())->activate();
        else
            QAccessibleWidget::doAction(action);
    }
    // A tile whose prerequisites are missing reads as unavailable; its description says why.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (static_cast<const UnitTile*>(widget())->dimmed()) s.disabled = true;
        return s;
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == QAccessibleActionInterface::pressAction())
            return {QStringLiteral("Return"), QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }
};

QAccessibleInterface* tileAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(UnitTile::staticMetaObject.className()) && object->isWidgetType())
        return new TileAccessible(static_cast<UnitTile*>(object));
    return nullptr;
}

bool addedByThisKey(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

QLabel* overlayLabel(QWidget* tile, const QString& name, QRect geometry, Qt::Alignment alignment,
                     const QFont& font) {
    auto* label = new QLabel(tile);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    // The labels lie on the picture; the picture alone receives the mouse.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

std::optional<UnitId> unitFromMime(const QMimeData* mime) {
    if (!mime || !mime->hasFormat(QLatin1String(kUnitMimeType))) return std::nullopt;
    return unitByCode(mime->data(QLatin1String(kUnitMimeType)).toStdString());
}

UnitTile::UnitTile(QWidget* parent, const Session& session, UnitId id, QPoint position, const TileLook& look)
    : QLabel(parent), session_(session), id_(id), look_(look) {
    const UnitLook& shown = unitLook(id);
    setObjectName(qs(shown.imageName));
    setGeometry(QRect(position, QSize(kTileSize, kTileSize)));
    setScaledContents(true);
    setMouseTracking(true);
    // Without a skin picture the white labels still need a dark ground.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x1b, 0x22, 0x33));
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
    static const bool factoryInstalled = (QAccessible::installFactory(tileAccessibleFactory), true);
    (void)factoryInstalled;

    QFont levelFont = windowFont();
    levelFont.setBold(true);
    level_ = overlayLabel(this, qs(shown.levelLabel), QRect(3, 2, 34, 13), Qt::AlignLeft | Qt::AlignTop,
                          levelFont);
    caption_ = overlayLabel(this, QStringLiteral("LBLDesc(%1)").arg(shown.descIndex),
                            QRect(0, kTileSize - 13, kTileSize, 13), Qt::AlignHCenter | Qt::AlignVCenter,
                            tileCaptionFont());
    caption_->setText(qs(unitKind(id).shortName));
    // Some captions are wider than the tile in the window's font; they get a smaller one that
    // stays inside the picture's coloured border.
    caption_->setFont(fittedFont(caption_->font(), caption_->text(), kTileSize - 2 * kCaptionInset));

    // The mines and the solar plant have no requirements: they show the open hand from the start.
    if (!session_.iconHint(id_).setsCursor) setCursor(look_.openHand);
    render();
}

void UnitTile::render() {
    const QString level = qs(session_.levelText(id_));
    setTextIfChanged(level_, level);
    caption_->setVisible(session_.settings().namesVisible);
    const QString name = unitSpokenName(id_, level);
    if (accessibleName() != name) setAccessibleName(name);
    // The same check a drag makes, so that a refused tile is told apart before it is touched;
    // the cursor and the drag mode still change only when the pointer moves.
    const IconHint hint = session_.iconHint(id_);
    showHint(hint);
    const bool dim = hint.setsCursor && !hint.allowed;
    if (dim != dimmed_) {
        dimmed_ = dim;
        for (QLabel* label : {level_, caption_}) {
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, dim ? QColor(0x9a, 0x9a, 0x9a) : QColor(Qt::white));
            label->setPalette(pal);
        }
        QAccessible::State changed;
        changed.disabled = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
        update();
    }
}

void UnitTile::showHint(const IconHint& hint) {
    const QString tip = qs(hint.tooltip);
    if (toolTip() != tip) {
        setToolTip(tip);
        setAccessibleDescription(tip);
    }
}

void UnitTile::activate() {
    const IconHint hint = session_.iconHint(id_);
    showHint(hint);
    if (hint.setsCursor) draggable_ = hint.allowed;
    if (draggable_) {
        emit addRequested(id_);
        return;
    }
    // Refused: nothing is added and no box opens; the hint is shown at the tile and announced.
    QToolTip::showText(mapToGlobal(rect().center()), toolTip(), this, rect());
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

bool UnitTile::event(QEvent* event) {
    // Enter is the window's shortcut for "Simulation starten"; on a tile it adds the unit.
    if (event->type() == QEvent::ShortcutOverride && addedByThisKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLabel::event(event);
}

void UnitTile::keyPressEvent(QKeyEvent* event) {
    if (addedByThisKey(event)) {
        if (!event->isAutoRepeat()) activate();
        event->accept();
    } else if (isArrow(event->key()) && event->modifiers() == Qt::NoModifier) {
        emit arrowPressed(event->key());
        event->accept();
    } else {
        QLabel::keyPressEvent(event);
    }
}

void UnitTile::focusInEvent(QFocusEvent* event) {
    showHint(session_.iconHint(id_));
    update();
    QLabel::focusInEvent(event);
}

void UnitTile::focusOutEvent(QFocusEvent* event) {
    update();
    QLabel::focusOutEvent(event);
}

void UnitTile::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    QPainter p(this);
    if (dimmed_) p.fillRect(rect(), QColor(0, 0, 0, 150));
    if (hasFocus()) {
        // A white ring outside the highlight colour: it shows on the dark pictures too.
        p.setPen(QPen(Qt::white, 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(rect().adjusted(3, 3, -3, -3));
    }
}

void UnitTile::refreshHint() {
    const IconHint hint = session_.iconHint(id_);
    showHint(hint);
    if (hint.setsCursor) {
        setCursor(hint.allowed ? look_.openHand : QCursor(Qt::ForbiddenCursor));
        draggable_ = hint.allowed;
    }
}

void UnitTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressedAt_ = event->position().toPoint();
    QLabel::mousePressEvent(event);
}

void UnitTile::mouseMoveEvent(QMouseEvent* event) {
    refreshHint();
    if (pressedAt_ && (event->buttons() & Qt::LeftButton) && draggable_ &&
        (event->position().toPoint() - *pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
        pressedAt_.reset();
        startDrag();
    }
    QLabel::mouseMoveEvent(event);
}

void UnitTile::mouseReleaseEvent(QMouseEvent* event) {
    pressedAt_.reset();
    QLabel::mouseReleaseEvent(event);
}

void UnitTile::startDrag() {
    emit dragStarting(id_);
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kUnitMimeType), QByteArray::fromStdString(std::string(unitKind(id_).code)));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    if (!look_.dragPicture.isNull()) {
        drag->setPixmap(look_.dragPicture);
        drag->setHotSpot(QPoint(look_.dragPicture.width() / 2, look_.dragPicture.height() / 2));
    }
    drag->exec(Qt::CopyAction);
}

} // namespace pw::ui
