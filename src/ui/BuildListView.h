#pragma once
// LV_Bauliste: the build list in three columns without a header (position, entry, production
// factor). Several entries can be selected. A unit tile dropped onto an entry asks for it to be
// inserted before that entry, dropped below the last one (or on its lower half) to be appended;
// an entry dragged within the list asks to be moved there. A line shows where a drop goes. The
// view only asks: the session decides and the list is rendered from it again.
#include "model/UnitTable.h"
#include <QAccessible>
#include <QTreeWidget>
#include <optional>
#include <vector>

class QAccessibleInterface;
class QAction;

namespace pw {
class BuildList;
}

namespace pw::ui {

// To assistive technology the list is a list of whole entries, one item per row named after
// the row's texts («Nr. 3 MetallMine Stufe: 2, Prod 1,00»), not a tree of cells.
QAccessibleInterface* buildListAccessibleFactory(const QString& className, QObject* object);

// What an entry dragged within the list carries: its row.
inline constexpr const char* kEntryMimeType = "application/x-planwerk-entry";

class BuildListView : public QTreeWidget {
    Q_OBJECT
  public:
    BuildListView(QWidget* parent, QRect geometry);
    // `moved`: rows the last accepted optimisation moved, marked until the next edit. A new plan
    // is shown from its first entry, nothing selected; an entry added at the end is shown.
    void render(const BuildList& list, const std::vector<std::size_t>& moved = {}, bool newPlan = false);
    // Left edge of the factor column, for the "Prod %" caption above it.
    int factorColumnLeft() const;

    std::vector<std::size_t> selectedRows() const;
    // Makes the row the current and only selected one, and shows it.
    void selectRow(int row);
    // The context menu's "Entfernen" (Delete), "Nach oben" (Ctrl+Up), "Nach unten" (Ctrl+Down).
    QAction* removeAction() const { return remove_; }
    QAction* upAction() const { return up_; }
    QAction* downAction() const { return down_; }
    // Where a drop at this point of the viewport goes: the index it is inserted before (the
    // number of entries: at the end).
    int gapAt(QPoint pos) const;

  signals:
    void unitDropped(pw::UnitId id, int before);
    void entryMoved(int from, int to);
    void removeRequested();
    void moveRequested(int delta); // the current entry, one place up (-1) or down (+1)

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // The tree's own versions name the cell of a column; the row is told instead.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;

  private:
    static bool markMoved(QTreeWidgetItem* item, bool moved); // true when it changed the row
    bool accepts(const QDropEvent* event) const;
    void enableEdits();
    static std::optional<int> entryFromMime(const QMimeData* mime);
    void showGap(int gap);
    void tellRow(QAccessible::Event type, int row);

    QAction* remove_;
    QAction* up_;
    QAction* down_;
    int gap_ = -1; // the drop line while something is dragged over the list
};

} // namespace pw::ui
