#pragma once
// Group "Bauliste:": the resource display above the build list, the list itself and the
// buttons Clear, Undo and "Simulation starten" with the duration below them.
#include "model/UnitTable.h"
#include <QObject>
#include <QRect>

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace pw {
class Session;
}

namespace pw::ui {

class BuildListView;

class BaulisteGroup : public QObject {
    Q_OBJECT
  public:
    BaulisteGroup(QWidget* area, Session& session);
    void render(unsigned changes);
    QPushButton* simulateButton() const { return simulate_; }
    // The group's size at start and its smallest.
    static constexpr QSize kSize{225, 287};
    void place(QRect geometry);
    BuildListView* list() const { return list_; }

  private:
    void insertUnit(UnitId id, int before);
    void moveEntry(int from, int to);
    void removeSelected();
    void showRefusal();

    Session& session_;
    QGroupBox* group_;
    BuildListView* list_;
    QLabel* prod_;
    QPushButton* clear_;
    QPushButton* undo_;
    QLabel* met_;
    QLabel* kris_;
    QLabel* deut_;
    QLabel* energie_;
    QLabel* timegone_;
    QPushButton* simulate_;
};

} // namespace pw::ui
