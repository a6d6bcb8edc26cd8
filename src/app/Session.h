#pragma once
// The session: the window's use of a plan. It holds the plan and its history, the window's own
// inputs (panels, sleep editor, skins, alarms) and the results of the plan's latest run, and
// offers each user operation as one call. Every change of the plan is one step of the history
// and is followed by a silent run, so that the results always belong to the plan on screen. It
// speaks to the user only through the Platform seam and tells its view what changed through
// SessionView.
#include "app/Changes.h"
#include "app/Config.h"
#include "app/InfoLinks.h"
#include "app/PlanDocument.h"
#include "app/Platform.h"
#include "app/ProgramFolder.h"
#include "app/SkinChooser.h"
#include "app/StartStateForm.h"
#include "app/Version.h"
#include "buildlist/BuildList.h"
#include "buildlist/Hints.h"
#include "model/GlobaleVariablen.h"
#include "model/Schedule.h"
#include "model/Unit.h"
#include "persist/PlanFile.h"
#include "plan/Plan.h"
#include "sim/Run.h"
#include "sim/RunInputs.h"
#include "sim/RunText.h"
#include "sleep/SleepEditor.h"
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pw {

enum class Panel : std::uint8_t { Einstellungen, Special, Sleep, Skin };

class SessionView {
  public:
    virtual ~SessionView() = default;
    virtual void sessionChanged(unsigned changes) = 0;
    // The start-up shows the window between loading the skin and the first-start work.
    virtual void showWindow() {}
};

// The inputs of the settings panel as their controls hold them.
struct SettingsInputs {
    std::string txt_TempMin = "-29";
    std::string txt_TempMax = "11";
    StartDateBoxes dateBoxes;
    WeekdayLabel weekday;
    std::int32_t klickPuffer = 5;
    std::string LBL_KlickPuffer = "00:05";
    bool speedfaktor = false;
    std::string showDescTag = "1";
    std::string showDescCaption = "EIN/aus";
    bool namesVisible = true;
};

struct SpecialInputs {
    std::array<int, 3> steps{10, 10, 10}; // metal, crystal, deuterium scroll bars
    std::array<std::string, 3> labels{"Metallmine: 100%", "Kristallmine: 100%", "Deutmine: 100%"};
};

struct PanelState {
    std::array<bool, 4> visible{true, false, false, false};
    std::array<int, 4> z{1, 0, 0, 0}; // higher is in front
    bool isVisible(Panel p) const { return visible[static_cast<std::size_t>(p)]; }
    // A panel's menu command: shows or hides it, in front (`z`); the special-events, sleep and
    // skin panels close each other, the settings panel stays beside any of them.
    void toggle(Panel p, int z);
};

struct AlarmInputs {
    bool bauWeckfunktion = false;    // Chk_BauWeckfunktion; its timer runs while checked
    bool schlafzeitenwecker = false; // Chk_Schlafzeitenwecker
    std::string comb_Before = "10";
};

class Session {
  public:
    static constexpr const char* kBaseTitle = "PlanWerk  |  Sternreich Aufbau-Simulator";
    static constexpr const char* kFileFilter = "(*.pwf) PlanWerk Save-Files|*.pwf";
    static constexpr const char* kCalendarFilter = "(*.ics) iCalendar-Dateien|*.ics";
    static constexpr const char* kVersion = PLANWERK_VERSION;

    Session(ProgramFolder folder, Platform& platform);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void setView(SessionView* view) { view_ = view; }
    Platform& platform() { return platform_; }
    const ProgramFolder& folder() const { return folder_; }

    // ---- what the view shows ----
    const Plan& plan() const { return doc_.plan(); }
    const BuildList& buildList() const { return doc_.plan().list(); }
    const Schedule& schedule() const { return doc_.schedule(); }
    const ResultLabels& results() const { return doc_.labels(); }
    const SettingsInputs& settings() const { return settings_; }
    const SpecialInputs& special() const { return special_; }
    const PanelState& panels() const { return panels_; }
    const SleepEditor& sleep() const { return sleep_; }
    const SkinInputs& skin() const { return skins_.inputs(); }
    const AlarmInputs& alarms() const { return alarms_; }
    const std::vector<PictureLoad>& pictures() const { return skins_.pictures(); }
    const std::string& title() const { return title_; }
    const GlobaleVariablen& state() const { return doc_.plan().previewState(); }
    const Units& units() const { return doc_.plan().previewUnits(); }
    // The run's own state and units as the last run left them.
    const GlobaleVariablen& runState() const { return doc_.simulation().state(); }
    const Units& runUnits() const { return doc_.simulation().units(); }
    // While a run is in progress (a message box of the run lets events through) every command
    // does nothing, so that the run never sees its inputs change and is never started twice.
    bool running() const { return running_; }
    // The current plan as the run reads it; nullopt when the list is empty or the temperature
    // or the start date is no valid text (no message: Simulate tells the user).
    std::optional<RunPlan> runPlan() const;
    // Inputs and outcome (facts included) of the run of the plan as it stands; null while the
    // plan cannot run (empty, a setting invalid) or its run is still to come.
    const RunPlan* lastPlan() const { return doc_.lastPlan(); }
    const RunOutcome* lastOutcome() const { return doc_.lastOutcome(); }
    // The run's messages are shown one box per title, the repeats folded into it; the runner
    // wants every message as it came.
    void setFoldRunMessages(bool fold) { foldRunMessages_ = fold; }
    // Level label caption of a unit: its counter.
    std::string levelText(UnitId id) const { return std::to_string(doc_.plan().list().counter(id)); }

    // ---- settings panel ----
    void setTempMax(const std::string& text);
    void setTempMin(const std::string& text);
    void setDateBox(int which, const std::string& text); // 0 day, 1 month, 2 year, 3 hour, 4 minute
    void setKlickPuffer(int seconds);
    void setSpeedfaktor(bool checked);
    void cmd_ShowDesc_Click();
    void RefreshWeekday();
    // The start moment the five date boxes name; nullopt when they name none.
    std::optional<DateTime> startMoment() const;

    // ---- build list ----
    IconHint iconHint(UnitId id) const; // the mouse-move check of a tile
    // The drop of a tile on the build list. False when the list is full (then a message was shown).
    bool LV_Bauliste_DragDrop(UnitId id);
    // Edits anywhere in the list. A refused one changes nothing and leaves its reason in
    // editRefusal() (shown beside the list, no box); a done one clears it.
    bool insertUnit(std::size_t pos, UnitId id); // a tile dropped onto entry pos
    bool removeEntries(const std::vector<std::size_t>& positions);
    bool moveEntry(std::size_t from, std::size_t to);
    const std::string& editRefusal() const { return doc_.editRefusal(); }

    // ---- history ----
    bool canUndo() const { return !running_ && doc_.history().canUndo(); }
    bool canRedo() const { return !running_ && doc_.history().canRedo(); }
    // «Rückgängig: Metallmine entfernen», «Wiederholen: …»; the bare word when there is none.
    std::string undoText() const;
    std::string redoText() const;
    void undo();
    void redo();
    const PlanHistory& history() const { return doc_.history(); }

    // ---- results following the plan ----
    // Plans longer than this are run when the view asks (after a pause in typing), not at once.
    static constexpr std::size_t kFollowAtOnce = PlanDocument::kFollowAtOnce;
    // True while a change waits for its run; the results are empty meanwhile.
    bool followPending() const { return doc_.followPending(); }
    void runFollow();
    void Cmd_Undo_Click();
    void Cmd_Clear_Click();
    void Cmd_Simulate_Click();
    bool Simulate(bool silent);

    // ---- optimiser ----
    // Replaces the list by this order (the same entries) as one step of the history and runs it.
    // "Optimierung rückgängig" is the undo of that step, while it is the latest.
    static constexpr const char* kOptimiseStep = "Optimierung übernehmen";
    bool acceptOptimisedOrder(const std::vector<PlanEntry>& entries);
    // The entries the last accepted optimisation moved (list positions), until the next edit.
    const std::vector<std::size_t>& movedByOptimiser() const { return movedByOptimiser_; }
    bool canUndoOptimisation() const { return canUndo() && doc_.history().undoName() == kOptimiseStep; }
    bool undoOptimisation();

    // ---- composer ----
    // "Übernehmen" in "Ziel planen": the composed list replaces the list as one history step, and
    // the plan keeps the target (saved with it). False when the list breaks a rule.
    static constexpr const char* kComposeStep = "Ziel übernehmen";
    bool acceptComposedList(const std::vector<PlanEntry>& entries, const std::vector<Target>& targets);

    // ---- start state ----
    // The planet the plan starts from. Clear keeps it (it is the planet, not the list); "&Neu"
    // returns to the empty planet. Setting it numbers the list's entries again.
    const StartState& startState() const { return doc_.plan().startState(); }
    // The target the plan is composed for ([Ziel] of its file); empty when it has none.
    const std::vector<Target>& targets() const { return doc_.plan().targets(); }
    void setStartState(const StartState& start);
    // The dialog's OK: false (and a message naming the wrong field) when a text is not valid.
    bool applyStartStateForm(const StartStateForm& form);

    // ---- special events ----
    void setFactorStep(int which, int value); // 0 metal, 1 crystal, 2 deuterium; 0..10
    void Cmd_AddProdaenderungsevent_Click();

    // ---- panels and menus ----
    void togglePanel(Panel p); // the four menu commands
    void hidePanel(Panel p);   // the four "Hide" buttons
    // The settings field a refused run names, for the window to focus once (with its panel
    // shown): none, the maximum temperature, or the start date's day box.
    enum class Field : std::uint8_t { None, TempMax, StartDate };
    Field takeFocusRequest() { return std::exchange(focusRequest_, Field::None); }

    // ---- sleep editor ----
    void setSleepDay(DateTime day);
    void setSleepInput(int which,
                       const std::string& text); // 0 start h, 1 start m, 2 duration h, 3 duration m
    void Cmd_AddSchlafzeit_Click();
    void selectSleepRow(int index);
    void Cmd_RemoveSchlafzeit_Click();
    void Cmd_ClearSchlafzeiten_Click();

    // ---- files ----
    void mnu_Datei_Speichern_Click();
    void mnu_DateiLaden_Click();
    void mnu_DateiNeu_Click();
    // The starter plan as shipped: a copy the program never removes or writes, so that it can be
    // opened again after the first start has used up saves/basic.pwf.
    static constexpr const char* kStarterPlan = "vorlagen/basic.pwf";
    void mnu_Startplan_Click();
    void SaveBauliste(const std::string& fileName);
    // True when the plan was loaded and its run went through.
    bool LoadBauliste(const std::string& fileName, bool silent);

    // ---- calendar ----
    // "Zeitplan als Kalender exportieren…": the last run's schedule, through the save dialog.
    void mnu_KalenderExport_Click();
    // Writes the last run's schedule as a calendar file (crash-safely). A click after
    // 31.12.9999 is left out with a message; when nothing is left, no file is written (with a
    // message), since a calendar must hold at least one event.
    enum class CalendarExport { Written, NothingToWrite, Failed };
    CalendarExport exportCalendar(const std::string& path, std::optional<std::int64_t> alarmLead,
                                  bool withSleep, DateTime stampUtc);
    // The alarm box's lead time for the calendar: nullopt when the box is empty (or no number).
    std::optional<std::int64_t> calendarAlarmLead() const;
    // The file name the calendar's UIDs are made from: the plan last loaded or saved.
    const std::string& planFileName() const { return planFileName_; }
    // True when path is the plan file last loaded or saved (however it is spelled): an export
    // must not replace it.
    bool isPlanFile(const std::string& path) const;

    // ---- start-up and shutdown ----
    void startup();
    // The main window's size, read from the settings and written back at shutdown.
    std::optional<WindowPlace> windowPlace() { return config_.windowPlace(); }
    void setWindowPlace(const WindowPlace& place) { windowPlace_ = place; }
    void shutdown();
    // Where the program cannot go on (memory ran out outside every command): the plan as a
    // fresh autosave that does not read the old file.
    void writeEmergencyAutosave() noexcept;
    // Settings the build gives (server address, payment accounts, names). A session starts with
    // the build's values; a test may point it at a server of its own.
    using BuildSettings = pw::BuildSettings;
    static BuildSettings defaultBuildSettings() { return pw::defaultBuildSettings(); }
    const BuildSettings& buildSettings() const { return build_; }
    void setBuildSettings(BuildSettings settings) { build_ = std::move(settings); }

    // ---- skins ----
    void selectSkinOption(SkinOption option);
    void setSkinChoice(const std::string& text);  // Comb_Skins
    void setSkinAddress(const std::string& text); // txt_Pfad
    void Cmd_ApplySkin_Click();
    // "Abbrechen" of the web skin download, and the window closing while it runs.
    void cancelSkinDownload();
    void RefreshSkinList();
    void LoadSkin(SkinOption option, const std::string& path);

    // ---- alarms ----
    void setBauWeckfunktion(bool checked);
    void setSchlafzeitenwecker(bool checked);
    void setLeadTime(const std::string& text); // Comb_Before after its key filter
    static bool acceptLeadTimeKey(char32_t ch);
    void tickBauWeckfunktion(); // once a second while checked
    void tickSchlafweckfunktion();
    void PlayAlert();

    // ---- Info menu ----
    void mnu_UpdateCheck_Click();
    void openHomepage();
    // "0%2e50", "1%2e00", "2%2e00", "5%2e00", "10%2e00"; empty for the free amount.
    std::string donationUrl(const std::string& amount) const { return pw::donationUrl(build_, amount); }
    void openDonation(const std::string& amount);

    // Where the file dialogs open.
    std::string savesFolder() const;

  private:
    std::vector<std::size_t> movedByOptimiser_; // see movedByOptimiser()
    void rememberPlanFile(const std::string& path);
    void notify(unsigned changes);
    void playRunMessages(const std::vector<RunMessage>& messages);
    void showCritical(const std::string& text);
    void onTempMaxChanged();
    void onTempMinChanged();
    void readAlarmSwitches();
    void setTodayInDateBoxes();
    // What a change of the plan may have changed for the view.
    static constexpr unsigned kPlanChanges =
        ChangedBuildList | ChangedSchedule | ChangedResults | ChangedFollow | ChangedHistory;
    // The plan changed: one step of the history (merged with the latest when `key` is the same
    // and not empty), then the results follow.
    void step(const std::string& name, const std::string& key = {});
    // The window's inputs from the plan, after a load or a step of the history.
    void showPlan();
    bool applyEdit(const EditResult& result, const std::string& name);
    void clearList();

    ProgramFolder folder_;
    Platform& platform_;
    SessionView* view_ = nullptr;

    PlanDocument doc_;
    std::vector<DateTime> alarmMoments_; // the starts of the last press of "Simulation starten"
    bool foldRunMessages_ = true;
    std::string planFileName_;
    std::string planPath_; // as given to the load or save
    SettingsInputs settings_;
    SpecialInputs special_;
    PanelState panels_;
    SleepEditor sleep_;
    SkinChooser skins_;
    Config config_;
    AlarmInputs alarms_;
    std::string title_ = kBaseTitle;
    bool running_ = false;
    std::optional<WindowPlace> windowPlace_; // set by the window as it closes
    int zCounter_ = 1;
    Field focusRequest_ = Field::None;
    BuildSettings build_ = defaultBuildSettings();
};

} // namespace pw
