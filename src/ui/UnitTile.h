#pragma once
// One tile of the unit palette: the unit's picture, which is the drag source, with the level
// label in its top-left corner and the short caption across its bottom. Whether the tile may
// be dragged is asked of the session on every mouse move, never cached beyond that. With the
// focus, Enter or Space adds the unit as a drop would, checked afresh at that moment; to
// assistive technology the tile is a button named after the unit.
#include "buildlist/Hints.h"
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
    // Level label, caption visibility, accessible name and description and the dimmed look
    // of a refused tile, from the session.
    void render();
    // Enter, Space and the accessible press action: asks for the unit to be added when a drag
    // would be allowed now; otherwise shows and announces what is missing.
    void activate();
    bool dimmed() const { return dimmed_; }

  signals:
    void dragStarting(pw::UnitId id);
    void addRequested(pw::UnitId id);
    // An arrow key, for the palette to move the focus to the neighbouring tile.
    void arrowPressed(int key);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void refreshHint();
    void showHint(const IconHint& hint);
    void startDrag();

    const Session& session_;
    const UnitId id_;
    const TileLook look_;
    QLabel* level_;
    QLabel* caption_;
    bool draggable_ = true;
    bool dimmed_ = false;
    std::optional<QPoint> pressedAt_;
};

} // namespace pw::ui
