#pragma once
// One tile of the unit palette: the unit's picture, which is the drag source, with the level
// label in its top-left corner and the short caption across its bottom. Whether the tile may
// be dragged is asked of the session on every mouse move, never cached beyond that.
#include "model/UnitTable.h"
#include <QCursor>
#include <QLabel>
#include <QPixmap>
#include <optional>

class QMimeData;

namespace pw {
class Session;
}

namespace pw::ui {

// What a dragged tile carries: the unit's code.
inline constexpr const char* kUnitMimeType = "application/x-planwerk-unit";
std::optional<UnitId> unitFromMime(const QMimeData* mime);

// The cursor and the drag picture of the tiles (implicitly shared Qt values).
struct TileLook {
    QCursor openHand;
    QPixmap dragPicture;
};

class UnitTile : public QLabel {
    Q_OBJECT
  public:
    UnitTile(QWidget* parent, const Session& session, UnitId id, QPoint position, const TileLook& look);

    UnitId unit() const { return id_; }
    // The drag mode the last hint check left: true while a press and move starts a drag.
    bool canDrag() const { return draggable_; }
    // Level label and caption visibility from the session.
    void render();

  signals:
    void dragStarting(pw::UnitId id);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void refreshHint();
    void startDrag();

    const Session& session_;
    const UnitId id_;
    const TileLook look_;
    QLabel* level_;
    QLabel* caption_;
    bool draggable_ = true;
    std::optional<QPoint> pressedAt_;
};

} // namespace pw::ui
