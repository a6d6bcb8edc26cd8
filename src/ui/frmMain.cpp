#include "ui/frmMain.h"
#include "app/Session.h"
#include "ui/Accessibility.h"
#include "ui/BaulisteGroup.h"
#include "ui/BauzeitenGroup.h"
#include "ui/BuildListView.h"
#include "ui/CloseRequest.h"
#include "ui/ComposeDialog.h"
#include "ui/FormWidgets.h"
#include "ui/OptimiseDialog.h"
#include "ui/PictureFile.h"
#include "ui/ScreenFit.h"
#include "ui/SettingsPanel.h"
#include "ui/SkinPanel.h"
#include "ui/SleepPanel.h"
#include "ui/SpecialPanel.h"
#include "ui/StartStateDialog.h"
#include "ui/TimelineWindow.h"
#include "ui/UiText.h"
#include "ui/UnitLook.h"
#include "ui/UnitPalette.h"
#include "ui/UnitTile.h"
#include "ui/WindowLook.h"
#include "ui/frmAbout.h"
#include "ui/frmDonate.h"
#include "util/Budgets.h"
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <functional>
#include <utility>

namespace pw::ui {
namespace {

constexpr int kWidth = 858;
// 858 x 335 is the outer size; the title bar takes about 24 of it.
constexpr int kHeight = 311;
constexpr int kAreaTop = 2; // below the thin line at the top of the client area
constexpr int kAreaWidth = 849;
constexpr int kAreaHeight = 289;
constexpr int kPanelGap = 4;
constexpr int kFollowPauseMs = 150; // a pause in typing after which a long plan runs
// Of the width the window gains, the schedule takes three parts and the build list one: the
// schedule has the date and the reason to show.
constexpr int kListShare = 4;

QAction* addItem(QMenu* menu, const QString& name, const QString& text, const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

QAction* addSeparator(QMenu* menu, const QString& name) {
    QAction* action = menu->addSeparator();
    action->setObjectName(name);
    return action;
}

// Makes the panel if it is not made yet and gives its frame; nothing if it was made before.
template <class P> QWidget* madeOnce(P*& panel, QWidget* client, Session& session) {
    if (panel) return nullptr;
    panel = new P(client, session);
    panel->render(ChangedAll);
    return panel->frame();
}

} // namespace

class frmMain::ViewLink : public SessionView {
  public:
    explicit ViewLink(frmMain& window) : window_(window) {}
    void sessionChanged(unsigned changes) override { window_.sessionChanged(changes); }
    void showWindow() override { window_.showWindow(); }

  private:
    frmMain& window_;
};

frmMain::frmMain(Session& session) : session_(session), link_(std::make_unique<ViewLink>(*this)) {
    installAccessibility();
    useBandedStyle();
    // The painter splits large fills among the global thread pool's threads; starting a
    // thread for every core costs more at the first paint than the fills it shares. One
    // thread until the window has been painted, then the pool's own size again.
    startThreads_ = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    setObjectName(QStringLiteral("frmMain"));
    setFont(windowFont());
    setWindowIcon(readIcon(qs(session_.folder().readPath("img/icon.ico"))));
    setMinimumSize(kWidth, kHeight);
    resize(kWidth, kHeight);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    auto* topLine = topLine_ = new QFrame(client);
    topLine->setObjectName(QStringLiteral("TopLine"));
    topLine->setFrameShape(QFrame::HLine);
    topLine->setFrameShadow(QFrame::Sunken);
    topLine->setGeometry(0, 0, kWidth, 2);

    auto* rest = rest_ = new QFrame(client);
    rest->setObjectName(QStringLiteral("Fra_Rest"));
    rest->setFrameShape(QFrame::NoFrame);
    rest->setGeometry(0, kAreaTop, kAreaWidth, kAreaHeight);

    bauliste_ = new BaulisteGroup(rest, session_);
    palette_ = std::make_unique<UnitPalette>(rest, session_);
    // A tile added by keyboard goes the way of a drop on the list.
    for (UnitTile* tile : palette_->tiles())
        connect(tile, &UnitTile::addRequested, this,
                [this](UnitId id) { session_.LV_Bauliste_DragDrop(id); });
    bauzeiten_ = new BauzeitenGroup(rest, session_, [this] { openDonateWindow(); });

    // The option panels stand side by side below the main area, which the window makes room
    // for: nothing covers the build list, its buttons or the tiles. The settings panel is open
    // at the start; the others are made when they are first needed (makePanel).
    settings_ = new SettingsPanel(client, session_);

    buildMenus();

    // "Simulation starten" is the window's default button: Enter presses it unless another
    // button has the focus, or a box of the sleep editor, where it adds the period.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &frmMain::pressDefaultButton);
    }

    // F5 runs the plan from anywhere in the window, as the button does.
    auto* run = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(run, &QShortcut::activated, this, [this] { bauliste_->simulateButton()->click(); });

    // A long plan is run once typing pauses, so that the window keeps answering.
    follow_ = new QTimer(this);
    follow_->setSingleShot(true);
    follow_->setInterval(kFollowPauseMs);
    connect(follow_, &QTimer::timeout, this, [this] { session_.runFollow(); });

    session_.setView(link_.get());
    sessionChanged(ChangedAll);
}

frmMain::~frmMain() {
    if (startThreads_ > 0) QThreadPool::globalInstance()->setMaxThreadCount(startThreads_);
    session_.setView(nullptr);
}

void frmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false); // the fixed layout counts on the bar inside the window

    QMenu* datei = bar->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("mnu_Datei"));
    connect(addItem(datei, QStringLiteral("mnu_DateiNeu"), QStringLiteral("&Neu"),
                    QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, this, [this] { session_.mnu_DateiNeu_Click(); });
    connect(addItem(datei, QStringLiteral("mnu_DateiLaden"), QStringLiteral("&Laden"),
                    QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, [this] { session_.mnu_DateiLaden_Click(); });
    connect(addItem(datei, QStringLiteral("mnu_Startplan"), QStringLiteral("Start&plan öffnen")),
            &QAction::triggered, this, [this] { session_.mnu_Startplan_Click(); });
    connect(addItem(datei, QStringLiteral("mnu_Datei_Speichern"), QStringLiteral("&Speichern"),
                    QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, [this] { session_.mnu_Datei_Speichern_Click(); });
    connect(addItem(datei, QStringLiteral("mnu_Startzustand"), QStringLiteral("Start&zustand…")),
            &QAction::triggered, this, &frmMain::openStartStateDialog);
    connect(addItem(datei, QStringLiteral("mnu_KalenderExport"),
                    QStringLiteral("Zeitplan als &Kalender exportieren…")),
            &QAction::triggered, this, [this] { session_.mnu_KalenderExport_Click(); });
    addSeparator(datei, QStringLiteral("mnu_Datei_Strich02"));
    connect(addItem(datei, QStringLiteral("mnu_BaulisteOptimieren"), QStringLiteral("Bauliste &optimieren…"),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)),
            &QAction::triggered, this, &frmMain::openOptimiseDialog);
    connect(addItem(datei, QStringLiteral("mnu_ZielPlanen"), QStringLiteral("Z&iel planen…"),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)),
            &QAction::triggered, this, &frmMain::openComposeDialog);
    undoOptimise_ = addItem(datei, QStringLiteral("mnu_OptimierungRueckgaengig"),
                            QStringLiteral("Optimierung &rückgängig"));
    undoOptimise_->setEnabled(false);
    connect(undoOptimise_, &QAction::triggered, this, [this] { session_.undoOptimisation(); });
    addSeparator(datei, QStringLiteral("mnu_Datei_Strich01"));
    connect(addItem(datei, QStringLiteral("mnu_Datei_Beenden"), QStringLiteral("&Beenden")),
            &QAction::triggered, this, &frmMain::close);

    buildEditMenu();

    // Four top-level items that act at once, without a menu of their own. Each has an access
    // key of its own on the bar ("E" and "S" would otherwise be shared by two of them).
    const std::pair<const char*, const char*> panelItems[] = {{"mnuEinstellungen", "&Einstellungen"},
                                                              {"mnu_SpecialEvents", "S&pecial-Events"},
                                                              {"mnuSleep", "Sc&hlafzeiten"},
                                                              {"mnuSkin", "S&kin"}};
    const Panel panels[] = {Panel::Einstellungen, Panel::Special, Panel::Sleep, Panel::Skin};
    for (std::size_t i = 0; i < std::size(panels); ++i) {
        QAction* action = bar->addAction(qs(panelItems[i].second));
        action->setObjectName(qs(panelItems[i].first));
        connect(action, &QAction::triggered, this, [this, p = panels[i]] {
            session_.togglePanel(p);
            // A panel opened from the menu takes the keys, so that its first control need not be
            // tabbed to through the whole window.
            const QWidget* frame = panelFrames()[static_cast<std::size_t>(p)];
            if (!frame || !frame->isVisible()) return;
            if (const QList<QWidget*> stops = tabStops(frame); !stops.isEmpty())
                stops.front()->setFocus(Qt::TabFocusReason);
        });
    }

    QMenu* ansicht = bar->addMenu(QStringLiteral("&Ansicht"));
    ansicht->setObjectName(QStringLiteral("mnu_Ansicht"));
    connect(addItem(ansicht, QStringLiteral("mnu_Zeitleiste"), QStringLiteral("&Zeitleiste..."),
                    QKeySequence(Qt::CTRL | Qt::Key_T)),
            &QAction::triggered, this, &frmMain::openTimelineWindow);

    QMenu* info = bar->addMenu(QStringLiteral("&Info"));
    info->setObjectName(QStringLiteral("mnu_Info"));
    connect(addItem(info, QStringLiteral("mnu_DOnate"), QStringLiteral("&Spenden...")), &QAction::triggered,
            this, &frmMain::openDonateWindow);
    connect(addItem(info, QStringLiteral("mnu_UpdateCheck"), QStringLiteral("&Update-Check")),
            &QAction::triggered, this, [this] { session_.mnu_UpdateCheck_Click(); });
    addSeparator(info, QStringLiteral("strich_02"));
    connect(addItem(info, QStringLiteral("mnuAbout_SS"), QStringLiteral("&About PlanWerk")),
            &QAction::triggered, this, &frmMain::openAboutWindow);
}

// "Bearbeiten": undo and redo of the plan's steps, each naming its step.
void frmMain::buildEditMenu() {
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Bearbeiten"));
    edit->setObjectName(QStringLiteral("mnu_Bearbeiten"));
    undo_ = addItem(edit, QStringLiteral("mnu_Rueckgaengig"), QStringLiteral("&Rückgängig"),
                    QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ = addItem(edit, QStringLiteral("mnu_Wiederholen"), QStringLiteral("&Wiederholen"));
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(undo_, &QAction::triggered, this, [this] { session_.undo(); });
    connect(redo_, &QAction::triggered, this, [this] { session_.redo(); });
    const auto listAction = [&](QAction* a) { edit->addAction(a); };
    edit->addSeparator();
    listAction(bauliste_->list()->removeAction());
    listAction(bauliste_->list()->upAction());
    listAction(bauliste_->list()->downAction());
}

void frmMain::renderHistory() {
    for (const auto& [action, text] :
         {std::pair{undo_, session_.undoText()}, std::pair{redo_, session_.redoText()}}) {
        const QString caption = QLatin1Char('&') + qs(text);
        if (action->text() != caption) action->setText(caption);
    }
    undo_->setEnabled(session_.canUndo());
    redo_->setEnabled(session_.canRedo());
    if (undoOptimise_) undoOptimise_->setEnabled(session_.canUndoOptimisation());
}

void frmMain::sessionChanged(unsigned changes) {
    if (changes & ChangedTitle) setWindowTitle(qs(session_.title()));
    if (undo_) renderHistory();
    if ((changes & ChangedFollow) && follow_) {
        if (session_.followPending())
            follow_->start(); // again from the last change
        else
            follow_->stop();
    }
    if (changes & ChangedPictures) renderPictures();
    // The sleep alarm's timer lives in its panel, and so does the box over a web skin download.
    if ((changes & ChangedAlarms) && session_.alarms().schlafzeitenwecker) makePanel(Panel::Sleep);
    if ((changes & ChangedSkinPanel) && session_.skin().downloading) makePanel(Panel::Skin);
    if (changes & ChangedPanels) {
        renderPanels();
        settings_->focusField(session_.takeFocusRequest());
    }
    palette_->render(changes);
    bauliste_->render(changes);
    bauzeiten_->render(changes);
    settings_->render(changes);
    if (special_) special_->render(changes);
    if (sleep_) sleep_->render(changes);
    if (skin_) skin_->render(changes);
    if (timeline_ && (changes & ChangedSchedule)) timeline_->refresh();
}

void frmMain::showWindow() {
    // The size the user left the window at; never smaller than the window needs.
    if (!isVisible()) {
        if (const std::optional<WindowPlace> place = session_.windowPlace()) {
            const int h = place->height + panelStrip_;
            resize(std::max(place->width, minimumWidth()), std::max(h, minimumHeight()));
            if (place->maximised) setWindowState(windowState() | Qt::WindowMaximized);
        }
    }
    // Placed by the program rather than later by the window manager, so that the boxes of the
    // start-up can be centred over it at once.
    if (!isVisible() && !testAttribute(Qt::WA_Moved)) {
        if (const QScreen* s = screen()) {
            QRect r(QPoint(0, 0), frameGeometry().size());
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
            keepOnScreen_ = true;
        }
    }
    show();
}

std::array<QWidget*, 4> frmMain::panelFrames() const {
    return {settings_->frame(), special_ ? special_->frame() : nullptr, sleep_ ? sleep_->frame() : nullptr,
            skin_ ? skin_->frame() : nullptr};
}

// A panel that is not open costs nothing at the start: it is made when it is first shown, or
// when it must work while hidden. Made later than the window, its controls would come last
// when tabbing; they are put where they would have stood, after the panels before it.
void frmMain::makePanel(Panel panel) {
    QWidget* client = centralWidget();
    QWidget* frame = nullptr;
    switch (panel) {
    case Panel::Einstellungen:
        return;
    case Panel::Special:
        frame = madeOnce(special_, client, session_);
        break;
    case Panel::Sleep:
        frame = madeOnce(sleep_, client, session_);
        break;
    case Panel::Skin:
        frame = madeOnce(skin_, client, session_);
        break;
    }
    if (!frame) return;
    frame->setVisible(false); // renderPanels() shows it when it is open
    const std::array<QWidget*, 4> frames = panelFrames();
    QWidget* before = nullptr;
    for (std::size_t i = static_cast<std::size_t>(panel); i-- > 0 && !before;)
        if (frames[i]) before = lastTabStop(frames[i]);
    for (QWidget* w : tabStops(frame)) {
        if (before) QWidget::setTabOrder(before, w);
        before = w;
    }
}

// The controls inside frame that take the focus by Tab, in the window's order; parts of a
// composite control (a combo box's line edit) go with their control.
QList<QWidget*> frmMain::tabStops(const QWidget* frame) const {
    QList<QWidget*> stops;
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (!frame->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
        if (std::any_of(stops.begin(), stops.end(), [w](const QWidget* s) { return s->isAncestorOf(w); }))
            continue;
        stops.push_back(w);
    }
    return stops;
}

QWidget* frmMain::lastTabStop(const QWidget* frame) const {
    const QList<QWidget*> stops = tabStops(frame);
    return stops.isEmpty() ? nullptr : stops.back();
}

void frmMain::renderPanels() {
    const PanelState& state = session_.panels();
    const std::array<QWidget*, 4> frames = panelFrames();
    std::array<std::size_t, 4> order{0, 1, 2, 3};
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return state.z[a] < state.z[b]; });
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (state.visible[i] && !frames[i]) makePanel(static_cast<Panel>(i));
    const std::array<QWidget*, 4> made = panelFrames();
    int strip = 0;
    for (std::size_t i : order) {
        QWidget* frame = made[i];
        if (!frame) continue;
        frame->setVisible(state.visible[i]);
        frame->raise(); // the highest z ends up in front
        if (state.visible[i]) strip = std::max(strip, frame->height() + kPanelGap);
    }
    // The window grows by the panels' row and shrinks back when they close; the main area keeps
    // the height the user gave it. A maximised window lends the room from the lists instead.
    if (strip != panelStrip_) {
        const int areaHeight = height() - panelStrip_;
        panelStrip_ = strip;
        setMinimumHeight(kHeight + panelStrip_);
        if (!isMaximized() && !isFullScreen()) resize(width(), areaHeight + panelStrip_);
    }
    layoutArea();
}

// The window manager's frame is known only once it has framed the window: a window that the
// title bar then pushes over the screen's edge (the panels' row at a large scale) is centred
// again with its frame, once, and kept on the screen.
void frmMain::keepFrameOnScreen() {
    QRect frame = frameGeometry();
    const QScreen* s = screen();
    if (!s || !framed(this)) return;
    keepOnScreen_ = false;
    const QRect free = s->availableGeometry();
    if (free.contains(frame)) return;
    frame.moveCenter(free.center());
    move(keptOn(frame, free));
}

bool frmMain::event(QEvent* event) {
    if (keepOnScreen_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && framed(this))
        keepFrameOnScreen();
    if (event->type() == QEvent::Paint && startThreads_ > 0) {
        // The children are painted in the same pass; the pool grows back after it.
        QTimer::singleShot(0, this,
                           [n = startThreads_] { QThreadPool::globalInstance()->setMaxThreadCount(n); });
        startThreads_ = 0;
    }
    return QMainWindow::event(event);
}

// While a search dialog is open (it is modal), Qt drops the window's close box; it closes the
// window all the same, after the search.
bool frmMain::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (search_ && isCloseRequest(this, eventType, message)) {
        QTimer::singleShot(0, this, [this] { close(); });
        return true;
    }
    return QMainWindow::nativeEvent(eventType, message, result);
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (bauliste_) layoutArea();
}

void frmMain::layoutArea() {
    const QWidget* client = centralWidget();
    const int areaHeight = std::max(kAreaTop + kAreaHeight, client->height() - panelStrip_);
    topLine_->setGeometry(0, 0, client->width(), 2);
    const int dx = std::max(0, client->width() - kWidth);
    const int dy = std::max(0, areaHeight - kAreaTop - kAreaHeight);
    rest_->setGeometry(0, kAreaTop, kAreaWidth + dx, kAreaHeight + dy);
    const int listDx = dx / kListShare;
    const int gain = BaulisteGroup::kSize.height() + dy;
    bauliste_->place(QRect(0, 0, BaulisteGroup::kSize.width() + listDx, gain));
    palette_->shift(listDx);
    bauzeiten_->place(QRect(624 + listDx, 0, BauzeitenGroup::kSize.width() + dx - listDx, gain));

    // Left to right in the order of the menu; at most the settings and one other are open.
    int left = 0;
    for (QWidget* frame : panelFrames()) {
        if (!frame || !frame->isVisibleTo(this)) continue;
        frame->move(left, areaHeight + kPanelGap / 2);
        left += frame->width() + kPanelGap;
    }
}

namespace {

// The label a picture goes into: a unit's tile, "Images(0)".."Images(3)" for the resources,
// "Images(4)" for the points.
QString pictureLabel(const PictureSlot& slot) {
    switch (slot.kind) {
    case PictureSlot::Kind::Unit:
        return qs(unitLook(slot.unit).imageName);
    case PictureSlot::Kind::Resource:
        return QStringLiteral("Images(%1)").arg(slot.resource);
    case PictureSlot::Kind::Points:
        break;
    }
    return QStringLiteral("Images(4)");
}

} // namespace

void frmMain::renderPictures() {
    qint64 pixelsLeft = budget::kSkinPixels;
    for (const PictureLoad& picture : session_.pictures()) {
        auto* label = findChild<QLabel*>(pictureLabel(picture.slot));
        // A picture that cannot be read, or is over budget, leaves the previous one in place.
        QImage image = readPicture(qs(picture.path), &pixelsLeft);
        // Handed over, the picture's pixels become the pixmap's instead of being copied.
        if (label && !image.isNull()) label->setPixmap(QPixmap::fromImage(std::move(image)));
    }
}

void frmMain::openOptimiseDialog() {
    if (session_.running()) return;
    // A row the user selected in the build list is offered as the entry whose finish counts;
    // the row that merely holds the focus after a load is not a choice.
    int row = -1;
    if (auto* list = findChild<QTreeWidget*>(QStringLiteral("LV_Bauliste"));
        list && list->currentItem() && list->currentItem()->isSelected())
        row = list->indexOfTopLevelItem(list->currentItem());
    auto* dialog = new OptimiseDialog(this, session_, row);
    search_ = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->show();
}

void frmMain::openComposeDialog() {
    if (session_.running()) return;
    auto* dialog = new ComposeDialog(this, session_);
    search_ = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->show();
}

void frmMain::pressDefaultButton() {
    if (sleep_ && sleep_->pressEnter(QApplication::focusWidget())) return;
    if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        focused && isAncestorOf(focused))
        focused->click();
    else
        bauliste_->simulateButton()->click();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The close box and "&Beenden" both end here; the settings and the plan are written once.
    // A search still open ends first, as its Verwerfen would end it; the plan stays as it is.
    if (search_) search_->reject();
    if (!shutDown_) {
        shutDown_ = true;
        // A download still running ends now, so that the process ends with the window and the
        // skin remembered is the one shown.
        session_.cancelSkinDownload();
        const QSize normal = isMaximized() || isFullScreen() ? normalGeometry().size() : size();
        session_.setWindowPlace(WindowPlace{normal.width(), normal.height() - panelStrip_, isMaximized()});
        session_.shutdown();
    }
    event->accept();
}

// Both windows are made on first use, kept until the end and shown modeless.
void frmMain::openAboutWindow() {
    if (!about_) {
        const Session::BuildSettings& b = session_.buildSettings();
        about_ = new frmAbout(
            qs(session_.folder().readPath("img/icon.ico")), qs(b.programmer1), qs(b.programmer2),
            [this] { session_.openHomepage(); }, this);
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void frmMain::openStartStateDialog() {
    if (session_.running()) return;
    if (!startState_) {
        startState_ = new StartStateDialog(session_, this);
        placeBeside(startState_, this, startState_->sizeHint());
    }
    startState_->load();
    startState_->open(); // window-modal without a nested event loop
}

void frmMain::openDonateWindow() {
    if (!donate_)
        donate_ = new frmDonate([this](const std::string& amount) { session_.openDonation(amount); }, this);
    donate_->show();
    donate_->raise();
    donate_->activateWindow();
}

// Made on first use, so that the start-up does not pay for it; from then on it follows every run.
void frmMain::openTimelineWindow() {
    if (!timeline_) {
        timeline_ = new TimelineWindow(
            session_.platform(), session_.folder(), session_.savesFolder(),
            [this] {
                return TimelineWindow::LastRun{session_.lastPlan(), session_.lastOutcome(),
                                               session_.planFileName()};
            },
            this);
        timeline_->setPlanFileCheck([this](const std::string& path) { return session_.isPlanFile(path); });
        // Beside the main window at first, narrower where there is no room for it (it stays open
        // beside the window); from then on where the user leaves it.
        placeBeside(timeline_, this, timeline_->size(), true);
        connect(timeline_, &TimelineWindow::entrySelected, this, &frmMain::selectEverywhere);
        auto* list = findChild<QTreeWidget*>(QStringLiteral("LV_Bauliste"));
        auto* schedule = findChild<QTreeWidget*>(QStringLiteral("LV_Bauzeiten"));
        connect(list, &QTreeWidget::currentItemChanged, this, [this, list](QTreeWidgetItem* item) {
            if (item) selectEverywhere(list->indexOfTopLevelItem(item));
        });
        connect(schedule, &QTreeWidget::currentItemChanged, this, [this, schedule](QTreeWidgetItem* item) {
            if (item) selectEverywhere(timeline_->entryOfScheduleRow(schedule->indexOfTopLevelItem(item)));
        });
    }
    timeline_->show();
    timeline_->raise();
    timeline_->activateWindow();
}

void frmMain::selectEverywhere(int entry) {
    if (!timeline_ || entry < 0) return;
    timeline_->selectEntry(entry);
    auto select = [](QTreeWidget* view, int row) {
        QTreeWidgetItem* item = view && row >= 0 ? view->topLevelItem(row) : nullptr;
        if (!item || view->currentItem() == item) return;
        const QSignalBlocker block(view);
        view->setCurrentItem(item);
        view->scrollToItem(item);
    };
    select(findChild<QTreeWidget*>(QStringLiteral("LV_Bauliste")), entry);
    select(findChild<QTreeWidget*>(QStringLiteral("LV_Bauzeiten")), timeline_->scheduleRowOf(entry));
}

} // namespace pw::ui
