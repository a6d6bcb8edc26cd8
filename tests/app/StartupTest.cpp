// Start-up and shutdown on a temporary program folder: the first start, the recovery
// questions and their remembered answers, the skin choice, and what the shutdown writes.
#include "persist/Ini.h"
#include "support/SessionFixture.h"
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace pw {
namespace {

using test::planBytes;

// Runs the session's start and shutdown against files laid out beforehand, then checks what was
// loaded, asked and written. Without Firststart=0 in config.cfg a start loads the starter plan; an
// autosave leads to the recovery questions unless AlwaysDoSo is 1. A test therefore writes
// config.cfg before the start that should read it, and restart() puts a new session on the same
// folder to stand for the next program start. The answers are queued in the platform in the order
// the questions come.
class Startup : public ::testing::Test, public test::SessionFixture {
  protected:
    std::string config(const char* section, const char* key) {
        return ReadINI(section, key, path("config.cfg"), "<none>");
    }
    std::vector<std::string> questions() const {
        std::vector<std::string> out;
        for (const auto& c : platform.of("question"))
            out.push_back(c.text);
        return out;
    }
    void writeConfig(const std::string& text) { write("config.cfg", text); }
    static constexpr const char* kAskRecover = "Möchtest du die letzte Bauliste wiederherstellen?";
    static constexpr const char* kAskAlways = "Bei jedem Start so verfahren?";
};

TEST_F(Startup, FirstStartLoadsAndDeletesTheStarterPlan) {
    write("saves/basic.pwf", planBytes({"GM", "GS"}));
    Session& s = session();
    s.startup();
    EXPECT_EQ(s.buildList().size(), 2u);
    EXPECT_EQ(s.schedule().lines.size(), 2u);
    EXPECT_EQ(s.title(), "PlanWerk  |  Sternreich Aufbau-Simulator      ( basic.pwf )");
    // The starter plan is used once: the file is gone, and Firststart=0 keeps the next start from
    // counting as the first.
    EXPECT_FALSE(std::filesystem::exists(path("saves/basic.pwf")));
    EXPECT_EQ(config("Settings", "Firststart"), "0");
    EXPECT_TRUE(questions().empty()); // no autosave yet
}

TEST_F(Startup, FirstStartWithoutStarterPlanStillMarksItDone) {
    Session& s = session();
    s.startup();
    EXPECT_TRUE(s.buildList().empty());
    // Stored although nothing was loaded, and the missing plan raises no message box.
    EXPECT_EQ(config("Settings", "Firststart"), "0");
    EXPECT_TRUE(platform.of("message").empty());
}

struct RecoveryCase {
    bool restore, always;
    bool loaded;
    const char* recover;
    const char* alwaysKey;
};

// Startup already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class Recovery : public Startup, public ::testing::WithParamInterface<RecoveryCase> {};

// The second question comes even after a No to the first. Recover is stored for either answer,
// AlwaysDoSo only after a Yes.
TEST_P(Recovery, BothQuestionsAreAskedAndRemembered) {
    const RecoveryCase c = GetParam();
    write("saves/autosave.pwf", planBytes({"GM"}));
    writeConfig("[Settings]\r\nFirststart=0\r\n");
    platform.answers = {c.restore, c.always};
    Session& s = session();
    s.startup();
    EXPECT_EQ(questions(), (std::vector<std::string>{kAskRecover, kAskAlways}));
    for (const auto& q : platform.of("question"))
        EXPECT_EQ(q.title, "Wiederherstellen...");
    EXPECT_EQ(s.buildList().size(), c.loaded ? 1u : 0u);
    // The settings panel is open exactly when no plan was restored.
    EXPECT_EQ(s.panels().isVisible(Panel::Einstellungen), !c.loaded);
    EXPECT_EQ(config("StartSettings", "Recover"), c.recover);
    EXPECT_EQ(config("StartSettings", "AlwaysDoSo"), c.alwaysKey);
}

// These are the four pairs of answers. No and Yes, for example, gives an empty list with Recover=0
// and AlwaysDoSo=1.
INSTANTIATE_TEST_SUITE_P(Answers, Recovery,
                         ::testing::Values(RecoveryCase{true, true, true, "1", "1"},
                                           RecoveryCase{true, false, true, "1", "<none>"},
                                           RecoveryCase{false, true, false, "0", "1"},
                                           RecoveryCase{false, false, false, "0", "<none>"}));

// With AlwaysDoSo=1 the stored Recover decides alone: 1 loads the autosave and 0 starts empty,
// though the file is there both times.
TEST_F(Startup, RememberedDecisionsAskNothing) {
    write("saves/autosave.pwf", planBytes({"GM"}));
    writeConfig("[Settings]\r\nFirststart=0\r\n[StartSettings]\r\nRecover=1\r\nAlwaysDoSo=1\r\n");
    session().startup();
    EXPECT_TRUE(questions().empty());
    EXPECT_EQ(session().buildList().size(), 1u);
    EXPECT_FALSE(session().panels().isVisible(Panel::Einstellungen));

    writeConfig("[Settings]\r\nFirststart=0\r\n[StartSettings]\r\nRecover=0\r\nAlwaysDoSo=1\r\n");
    // A new session is needed because the configuration is read once and then kept in memory, so
    // the old one would not see the rewritten file.
    restart().startup();
    EXPECT_TRUE(questions().empty());
    EXPECT_TRUE(session().buildList().empty());
}

TEST_F(Startup, NoAndYesMakeEveryLaterStartEmptyWithoutAsking) {
    write("saves/autosave.pwf", planBytes({"GM"}));
    writeConfig("[Settings]\r\nFirststart=0\r\n");
    platform.answers = {false, true};
    session().startup();
    // The shutdown writes config.cfg too, and must carry the two stored answers along.
    session().shutdown();
    restart().startup();
    EXPECT_TRUE(questions().empty());
    EXPECT_TRUE(session().buildList().empty());
}

TEST_F(Startup, WebSkinStartsFromItsLocalCopyWithoutDownload) {
    write("img/skins/temp_webskin/gebaeude/1.gif", "GIF89a");
    write("img/skins/temp_webskin/images/metall.gif", "GIF89a");
    // The key is spelled Webpath here but WebPath where the program writes it; the address is
    // found all the same.
    writeConfig("[Settings]\r\nFirststart=0\r\n[Skinsettings]\r\nMode=3\r\nPath=temp_webskin\r\nWebpath=http:"
                "//127.0.0.1:9/skin\r\n");
    Session& s = session();
    s.startup();
    EXPECT_TRUE(platform.of("download").empty());
    EXPECT_TRUE(platform.of("message").empty());
    EXPECT_EQ(s.skin().option, SkinOption::Web);
    EXPECT_EQ(s.skin().txt_Pfad, "http://127.0.0.1:9/skin");
    std::vector<PictureSlot> slots;
    for (const auto& p : s.pictures()) {
        EXPECT_NE(p.path.find("img/skins/temp_webskin/"), std::string::npos) << p.path;
        slots.push_back(p.slot);
    }
    // Pictures are listed for files that exist, hence two slots. The resource comes before the
    // unit, although the files were written the other way round.
    EXPECT_EQ(slots, (std::vector<PictureSlot>{PictureSlot::ofResource(0),
                                               PictureSlot::ofUnit(UnitId::MetallMine)}));
}

// The view decodes the skin's pictures at every notice of them: the start gives one, before the
// window is shown, together with everything else.
TEST_F(Startup, TheViewHearsOfThePicturesOnceBeforeItIsShown) {
    // Keeps the bits of each notice in order of arrival, so the test can tell how many concerned
    // pictures, both when the window is shown and at the end.
    struct Heard : SessionView {
        std::vector<unsigned> notices;
        // Stays -1 if showWindow() is never called, which differs from a window shown before any
        // picture notice.
        int picturesWhenShown = -1;
        void sessionChanged(unsigned changes) override { notices.push_back(changes); }
        void showWindow() override { picturesWhenShown = pictures(); }
        // A notice can carry several change bits at once; it counts once if the picture bit is
        // among them.
        int pictures() const {
            return static_cast<int>(std::count_if(notices.begin(), notices.end(),
                                                  [](unsigned c) { return c & ChangedPictures; }));
        }
    } view;
    write("img/skins/standard/gebaeude/1.gif", "GIF89a");
    writeConfig("[Settings]\r\nFirststart=0\r\n");
    Session& s = session();
    s.setView(&view);
    s.startup();
    EXPECT_EQ(view.picturesWhenShown, 1);
    EXPECT_EQ(view.pictures(), 1);
    EXPECT_FALSE(s.pictures().empty());
    // The session belongs to the fixture and outlives this local view, so it must let go of the
    // pointer before the view is destroyed.
    s.setView(nullptr);
}

TEST_F(Startup, LocalSkinMustBeAFolderNameNotAPath) {
    write("img/skins/mine/gebaeude/1.gif", "GIF89a");
    write("elsewhere/gebaeude/1.gif", "GIF89a");
    Session& s = session();
    s.LoadSkin(SkinOption::Lokal, "mine");
    ASSERT_EQ(s.pictures().size(), 1u);
    // Seen from img/skins, this path leads to the elsewhere folder written above, which does hold
    // a picture. The empty list thus comes from refusing the name, not from a missing file, and
    // the picture of "mine" does not stay either.
    s.LoadSkin(SkinOption::Lokal, "../../elsewhere");
    EXPECT_TRUE(s.pictures().empty());
}

TEST_F(Startup, SkinListNeverNamesStandardOrTheWebCopy) {
    write("img/skins/standard/images/metall.gif", "x");
    write("img/skins/temp_webskin/images/metall.gif", "x");
    write("img/skins/dunkel/images/metall.gif", "x");
    Session& s = session();
    s.RefreshSkinList();
    // Three folders are on disk, but two of them belong to the Standard and Web options. The one
    // name left is also the one selected.
    EXPECT_EQ(s.skin().skins, std::vector<std::string>{"dunkel"});
    EXPECT_EQ(s.skin().combText, "dunkel");
}

TEST_F(Startup, ShutdownWritesTheSettingsAndAnEmptyAutosave) {
    Session& s = session();
    s.startup();
    s.setBauWeckfunktion(true);
    // Selecting the option is enough for it to be remembered; the test neither applies the skin
    // nor downloads anything.
    s.selectSkinOption(SkinOption::Web);
    s.setSkinAddress("http://127.0.0.1/skin");
    s.shutdown();
    EXPECT_EQ(config("Skinsettings", "Mode"), "3");
    EXPECT_EQ(config("Skinsettings", "Path"), "temp_webskin");
    EXPECT_EQ(config("Skinsettings", "WebPath"), "http://127.0.0.1/skin");
    EXPECT_EQ(config("Soundsettings", "Baulistenwecker"), "1");
    EXPECT_EQ(config("Soundsettings", "Schlafzeitenwecker"), "0");
    // An empty list is still saved, as a plan with no entries.
    EXPECT_EQ(ReadINI("Bauliste", "ItemCount", path("saves/autosave.pwf")), "0");

    // The next start restores the alarm switch and the web option.
    restart().startup();
    EXPECT_TRUE(session().alarms().bauWeckfunktion);
    EXPECT_EQ(session().skin().option, SkinOption::Web);
}

TEST_F(Startup, UnreadableConfigValuesFallBackToTheirDefaults) {
    // Neither "abc" nor "ja" is a number, so the skin falls back to Standard and the alarm to off.
    writeConfig("[Settings]\r\nFirststart=0\r\n[Skinsettings]\r\nMode=abc\r\n[Soundsettings]"
                "\r\nBaulistenwecker=ja\r\n");
    Session& s = session();
    s.startup();
    EXPECT_EQ(s.skin().option, SkinOption::Standard);
    EXPECT_FALSE(s.alarms().bauWeckfunktion);
}

} // namespace
} // namespace pw

namespace pw {
namespace {

// An installation for all users: the program folder is only read, everything written goes to
// the per-user folder, which is also read first.
TEST(PerUserFolder, WritesGoToTheUserFolderAndAreReadFromThere) {
    test::TempDir program, user;
    std::filesystem::create_directories(program.path() / "saves");
    // The temporary stream closes at the end of this statement, so the plan is complete on disk
    // before the session looks for it.
    std::ofstream(program.file("saves/basic.pwf"), std::ios::binary) << test::planBytes({"GM"});
    RecordingPlatform platform;
    {
        Session s(ProgramFolder(program.path().string(), user.path().string()), platform);
        s.startup();
        // The starter plan is found in the program folder, as the user's folder holds none.
        EXPECT_EQ(s.buildList().size(), 1u);
        EXPECT_EQ(s.savesFolder(), user.file("saves"));
        s.shutdown();
    }
    EXPECT_FALSE(std::filesystem::exists(program.file("config.cfg")));
    EXPECT_FALSE(std::filesystem::exists(program.file("saves/autosave.pwf")));
    EXPECT_EQ(ReadINI("Settings", "Firststart", user.file("config.cfg")), "0");
    // GM is the starter plan's entry, still in the list at shutdown.
    EXPECT_EQ(ReadINI("Bauliste", "Item_001", user.file("saves/autosave.pwf")), "GM");

    // The next start finds the user's autosave and asks about it.
    platform.calls.clear();
    // The first start found no autosave and so stored no decision, which leaves both questions to
    // be asked now.
    Session again(ProgramFolder(program.path().string(), user.path().string()), platform);
    again.startup();
    EXPECT_EQ(platform.of("question").size(), 2u);
}

// An installed copy keeps its shipped files even for a user who may write there (root): its
// settings and plans go to the per-user folder, and the starter plan stays for the next user.
TEST(PerUserFolder, InstalledCopyAlwaysWritesToTheUserFolder) {
    test::TempDir program, data;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. From here on, old only tells
    // whether the variable was set at all.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    EXPECT_EQ(ProgramFolder::defaultUserDir(program.path().string()), ""); // a writable copied folder
    // The marker is the only thing that changes between the two defaultUserDir() calls, so its
    // presence alone moves the result to a folder under XDG_DATA_HOME.
    std::ofstream(program.file(ProgramFolder::kInstalledMarker)) << "";
    const std::string user = ProgramFolder::defaultUserDir(program.path().string());
    EXPECT_EQ(user, data.file("PlanWerk"));

    std::filesystem::create_directories(program.path() / "saves");
    std::ofstream(program.file("saves/basic.pwf"), std::ios::binary) << test::planBytes({"GM"});
    RecordingPlatform platform;
    {
        Session s(ProgramFolder(program.path().string(), user), platform);
        s.startup();
        EXPECT_EQ(s.buildList().size(), 1u);
        s.shutdown();
    }
    // Unlike in a copied folder, the first start leaves the starter plan in place. Firststart=0 in
    // the user's own config.cfg is what ends the first start for this user.
    EXPECT_TRUE(std::filesystem::exists(program.file("saves/basic.pwf")));
    EXPECT_FALSE(std::filesystem::exists(program.file("config.cfg")));
    EXPECT_EQ(ReadINI("Settings", "Firststart", data.file("PlanWerk/config.cfg")), "0");
    // The environment is shared by the whole test process, so the old value is put back, or the
    // variable removed if there was none.
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace pw
