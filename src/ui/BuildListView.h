#pragma once
// LV_Bauliste: the build list in three columns without a header (position, entry, production
// factor). It is the only drop target for unit tiles; where the tile is dropped does not matter.
#include "model/UnitTable.h"
#include <QTreeWidget>

namespace pw {
class BuildList;
}

namespace pw::ui {

class BuildListView : public QTreeWidget {
    Q_OBJECT
  public:
    BuildListView(QWidget* parent, QRect geometry);
    void render(const BuildList& list);
    // Left edge of the factor column, for the "Prod %" caption above it.
    int factorColumnLeft() const;

  signals:
    void unitDropped(pw::UnitId id);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace pw::ui
