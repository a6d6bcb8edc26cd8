#include "ui/UnitTile.h"
#include "app/Session.h"
#include "ui/FormWidgets.h"
#include "ui/UiText.h"
#include "ui/UnitLook.h"
#include "ui/WindowLook.h"
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace pw::ui {
namespace {

constexpr int kTileSize = 61;

// The unit's own name for assistive technology: the tooltip name without its separators.
QString accessibleUnitName(const UnitKind& kind) {
    QString name = qs(kind.tooltipName).trimmed();
    if (name.endsWith(QLatin1Char('|'))) name.chop(1);
    return name.trimmed();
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
    setAccessibleName(accessibleUnitName(unitKind(id)));

    QFont levelFont = windowFont();
    levelFont.setBold(true);
    level_ = overlayLabel(this, qs(shown.levelLabel), QRect(3, 2, 34, 13), Qt::AlignLeft | Qt::AlignTop,
                          levelFont);
    caption_ = overlayLabel(this, QStringLiteral("LBLDesc(%1)").arg(shown.descIndex),
                            QRect(0, kTileSize - 13, kTileSize, 13), Qt::AlignHCenter | Qt::AlignVCenter,
                            tileCaptionFont());
    caption_->setText(qs(shown.shortCaption));

    // The mines and the solar plant have no requirements: they show the open hand from the start.
    if (!session_.iconHint(id_).setsCursor) setCursor(look_.openHand);
    render();
}

void UnitTile::render() {
    setTextIfChanged(level_, qs(session_.levelText(id_)));
    caption_->setVisible(session_.settings().namesVisible);
}

void UnitTile::refreshHint() {
    const IconHint hint = session_.iconHint(id_);
    const QString tip = qs(hint.tooltip);
    if (toolTip() != tip) {
        setToolTip(tip);
        setAccessibleDescription(tip);
    }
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
