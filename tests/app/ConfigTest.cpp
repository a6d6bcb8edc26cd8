// config.cfg as one object: read once, kept in memory, written back in one replacement that
// keeps what the program does not know.
#include "app/Config.h"
#include "app/SkinChooser.h"
#include "support/TempDir.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace pw {
namespace {

class ConfigTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    ProgramFolder folder{dir.path().string()};
};

TEST_F(ConfigTest, ReadOnceAndWrittenBackKeepingWhatItDoesNotKnow) {
    dir.write("config.cfg", "; mine\n[Skinsettings]\nMode=2\nPath=dunkel\n[Eigenes]\nA=1\n");
    Config config(folder);
    EXPECT_EQ(config.skinOption(), SkinOption::Lokal);
    dir.write("config.cfg", "[Skinsettings]\r\nMode=3\r\n"); // changed behind the program's back
    EXPECT_EQ(config.skinOption(), SkinOption::Lokal);
    EXPECT_EQ(config.skinPath(), "dunkel");

    config.setSkin(SkinOption::Web, "temp_webskin", "http://127.0.0.1/skin");
    config.setAlarms(true, false);
    EXPECT_EQ(dir.read("config.cfg"), "[Skinsettings]\r\nMode=3\r\n"); // nothing written before save
    config.save();
    EXPECT_EQ(dir.read("config.cfg"),
              "; mine\r\n[Skinsettings]\r\nMode=3\r\nPath=temp_webskin\r\n"
              "WebPath=http://127.0.0.1/skin\r\n[Eigenes]\r\nA=1\r\n[Soundsettings]\r\n"
              "Baulistenwecker=1\r\nSchlafzeitenwecker=0\r\n");
}

TEST_F(ConfigTest, StartUpAnswersReachTheDiskAtOnce) {
    Config config(folder);
    EXPECT_TRUE(config.firstStart());
    config.markFirstStartDone();
    config.rememberRecover(false);
    EXPECT_EQ(dir.read("config.cfg"), "[Settings]\r\nFirststart=0\r\n[StartSettings]\r\nRecover=0\r\n");
    EXPECT_FALSE(config.firstStart());
    EXPECT_EQ(config.recover(), "0");
}

TEST_F(ConfigTest, UnknownModesAndNumbersFallBack) {
    dir.write("config.cfg", "[Skinsettings]\r\nMode=7\r\n[Soundsettings]\r\nBaulistenwecker=ja\r\n"
                            "Schlafzeitenwecker= 2 \r\n");
    Config config(folder);
    EXPECT_EQ(config.skinOption(), std::nullopt);
    EXPECT_FALSE(config.baulistenwecker());
    EXPECT_TRUE(config.schlafzeitenwecker());
    EXPECT_EQ(config.webAddress(), "http://");
    EXPECT_EQ(config.alertSound("/p/mfx/alert.wav"), "/p/mfx/alert.wav");
}

TEST_F(ConfigTest, AFileThatCannotBeReadIsNotReplaced) {
    std::filesystem::create_directories(dir.file("config.cfg")); // there, but no file to read
    Config config(folder);
    config.markFirstStartDone();
    config.setAlarms(true, true);
    config.save();
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("config.cfg")));
}

// An installation for all users: the program folder's copy is read until the user's own copy
// exists; from then on the user's copy is read and written.
TEST_F(ConfigTest, PerUserCopyTakesOverOnceWritten) {
    test::TempDir user;
    dir.write("config.cfg", "[StartSettings]\r\nRecover=0\r\nAlwaysDoSo=1\r\n");
    Config config(ProgramFolder(dir.path().string(), user.path().string()));
    EXPECT_EQ(config.alwaysDoSo(), "1");
    config.markFirstStartDone();
    EXPECT_EQ(config.alwaysDoSo(), "0");
    EXPECT_EQ(user.read("config.cfg"), "[Settings]\r\nFirststart=0\r\n");
    EXPECT_EQ(dir.read("config.cfg"), "[StartSettings]\r\nRecover=0\r\nAlwaysDoSo=1\r\n");
}

} // namespace
} // namespace pw
