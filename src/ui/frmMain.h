#pragma once
// The main window: a thin view over the session. It lays out the palette, the build-list and
// schedule groups and the four option panels, forwards every user action as one session call
// and re-renders from the session's state when the session reports a change.
#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>

class QDialog;
class QFrame;

class QTimer;

namespace pw {
class Session;
enum class Panel : std::uint8_t;
} // namespace pw

namespace pw::ui {

class BaulisteGroup;
class BauzeitenGroup;
class SettingsPanel;
class SkinPanel;
class SleepPanel;
class SpecialPanel;
class StartStateDialog;
class UnitPalette;
class frmAbout;
class frmDonate;
class TimelineWindow;

class frmMain : public QMainWindow {
    Q_OBJECT
  public:
    explicit frmMain(Session& session);
    ~frmMain() override;
    TimelineWindow* timelineWindow() const { return timeline_; }

    // What the session reports: a set of Change flags, and the moment to show the window.
    void sessionChanged(unsigned changes);
    void showWindow();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    void buildMenus();
    void buildEditMenu();
    void renderHistory();
    void renderPanels();
    // The panels' frames in the menu's order; null for a panel not made yet.
    std::array<QWidget*, 4> panelFrames() const;
    void makePanel(Panel panel);
    QList<QWidget*> tabStops(const QWidget* frame) const;
    QWidget* lastTabStop(const QWidget* frame) const;
    // Places the groups in the main area and the open panels in their row below it.
    void layoutArea();
    void keepFrameOnScreen();
    void renderPictures();
    void pressDefaultButton();
    void openAboutWindow();
    void openDonateWindow();
    void openOptimiseDialog();
    void openComposeDialog();
    void openStartStateDialog();
    void openTimelineWindow();
    // Keeps the timeline, the build list and the schedule on the same entry.
    void selectEverywhere(int entry);

    class ViewLink; // the session's SessionView, kept out of this header
    Session& session_;
    std::unique_ptr<ViewLink> link_;
    std::unique_ptr<UnitPalette> palette_;
    BaulisteGroup* bauliste_ = nullptr;
    BauzeitenGroup* bauzeiten_ = nullptr;
    SettingsPanel* settings_ = nullptr;
    SpecialPanel* special_ = nullptr; // made when first shown (makePanel)
    SleepPanel* sleep_ = nullptr;     // made when first shown or when its alarm is on
    SkinPanel* skin_ = nullptr;       // made when first shown or while a web skin loads
    frmAbout* about_ = nullptr;
    frmDonate* donate_ = nullptr;
    QAction* undoOptimise_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QTimer* follow_ = nullptr; // a long plan's run, after a pause in typing
    StartStateDialog* startState_ = nullptr;
    TimelineWindow* timeline_ = nullptr; // made when first opened
    QPointer<QDialog> search_;           // the optimiser or "Ziel planen" while open
    bool shutDown_ = false;
    QFrame* topLine_ = nullptr;
    QFrame* rest_ = nullptr;
    bool keepOnScreen_ = false; // until the window manager has framed the window
    int startThreads_ = 0;      // the thread pool's size, bounded until the first paint is done
    int panelStrip_ = 0;        // the height of the open panels' row, 0 while none is open
};

} // namespace pw::ui
