#pragma once
// The window "Zeitleiste": the timeline and curves of the last run, a plan laid over it for
// comparison with the table of the entries both plans share, and the export as PNG or SVG.
// It is made when first opened and follows every run from then on.
#include "app/PlanRun.h"
#include "app/ProgramFolder.h"
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QTableWidget;

namespace pw {
class Platform;
}

namespace pw::ui {

class TimelineView;

class TimelineWindow : public QMainWindow {
    Q_OBJECT
  public:
    // The last completed run: its inputs and outcome, both null before one.
    struct LastRun {
        const RunPlan* plan = nullptr;
        const RunOutcome* outcome = nullptr;
        std::string name; // the plan file's name, empty for a plan never saved
    };
    TimelineWindow(Platform& platform, ProgramFolder folder, std::string savesFolder,
                   std::function<LastRun()> lastRun, QWidget* parent = nullptr);
    ~TimelineWindow() override;

    // Tells whether a path is the plan file itself, which an export must not replace.
    void setPlanFileCheck(std::function<bool(const std::string&)> isPlanFile) {
        isPlanFile_ = std::move(isPlanFile);
    }
    // Reads the last run again (after every run of the session).
    void refresh();
    // Selection from the build list or the schedule: no signal.
    void selectEntry(int entry);
    TimelineView* view() const { return view_; }
    // The schedule row of an entry and back, for keeping the schedule's selection in step.
    int scheduleRowOf(int entry) const;
    int entryOfScheduleRow(int row) const;

    // The menu commands; the file names come from the platform's dialogs.
    void compareWithFile();
    bool compareWith(const std::string& path); // false when that plan could not be run
    // Any completed run laid over the current plan (another file, an earlier order), named so.
    void compareWithRun(PlanRun run, std::string name);
    void clearComparison();
    void exportPicture(bool svg);
    // The timeline as text, for reading it with a screen reader: one row per entry with its
    // queue, start, finish and the causes of its wait. Shown from the menu, hidden at first.
    QTableWidget* textForm() const { return text_; }

  signals:
    void entrySelected(int entry);

  private:
    QStringList exportHeading() const;
    std::string defaultExportName(bool svg) const;
    void buildMenu();
    void renderComparison();
    void renderTextForm();
    // The view shows whole unless a table is open below it; the comparison's columns whole.
    void giveRoom(bool toTable);

    Platform& platform_;
    ProgramFolder folder_;
    std::string savesFolder_;
    std::function<LastRun()> lastRun_;
    TimelineView* view_;
    QScrollArea* viewArea_; // the view scrolls where a table below it leaves too little height
    QLabel* totals_;
    QTableWidget* table_;
    QTableWidget* text_;
    std::optional<PlanRun> other_;
    std::string otherName_;
    std::vector<int> tableEntries_; // the current plan's entry of each table row
    std::function<bool(const std::string&)> isPlanFile_;
};

} // namespace pw::ui
