// The skin panel's logic on its own: the start-up with a remembered option and what is
// remembered for each option. The downloads are tested against a real server in tests/net.
#include "app/SkinChooser.h"
#include "app/RecordingPlatform.h"
#include "support/PictureBytes.h"
#include "support/TempDir.h"
#include <fstream>
#include <gtest/gtest.h>

namespace pw {
namespace {

class SkinChooserTest : public ::testing::Test {
  protected:
    SkinChooserTest() {
        for (const char* f : {"img/summe.gif", "img/skins/standard/images/metall.gif",
                              "img/skins/standard/gebaeude/1.gif", "img/skins/dunkel/gebaeude/14.gif"})
            dir.write(f, "GIF89a");
    }
    std::vector<PictureSlot> slots() const {
        std::vector<PictureSlot> out;
        for (const PictureLoad& p : skins.pictures())
            out.push_back(p.slot);
        return out;
    }
    test::TempDir dir;
    RecordingPlatform platform;
    SkinChooser skins{ProgramFolder(dir.path().string()), platform};
};

TEST_F(SkinChooserTest, StartWithEachRememberedOption) {
    skins.start(SkinOption::Standard, "~", "http://");
    EXPECT_EQ(skins.inputs().LBL_Skin, " Standard-Skin benutzen. ");
    EXPECT_EQ(slots(), (std::vector<PictureSlot>{PictureSlot::points(), PictureSlot::ofResource(0),
                                                 PictureSlot::ofUnit(UnitId::MetallMine)}));

    skins.start(SkinOption::Lokal, "dunkel", "http://");
    EXPECT_EQ(slots(),
              (std::vector<PictureSlot>{PictureSlot::points(), PictureSlot::ofUnit(UnitId::RoboterFabrik)}));

    // The web option starts from a local folder of that name, without a download.
    skins.start(SkinOption::Web, "dunkel", "http://127.0.0.1/skin");
    EXPECT_EQ(skins.inputs().option, SkinOption::Web);
    EXPECT_EQ(skins.inputs().txt_Pfad, "http://127.0.0.1/skin");
    EXPECT_EQ(slots().size(), 2u);
    EXPECT_TRUE(platform.calls.empty());
}

TEST_F(SkinChooserTest, UnknownRememberedModeSelectsNothingAndLoadsOnlyThePointsIcon) {
    skins.start(std::nullopt, "dunkel", "http://");
    EXPECT_EQ(skins.inputs().option, SkinOption::Standard);
    EXPECT_EQ(skins.inputs().LBL_Skin, " Standard-Skin benutzen "); // the design text, untouched
    EXPECT_EQ(slots(), std::vector<PictureSlot>{PictureSlot::points()});
}

TEST_F(SkinChooserTest, RememberedPathOfEachOption) {
    skins.setChoice("dunkel");
    const std::pair<SkinOption, const char*> cases[] = {
        {SkinOption::Standard, "~"}, {SkinOption::Lokal, "dunkel"}, {SkinOption::Web, "temp_webskin"}};
    for (const auto& [option, path] : cases) {
        skins.select(option);
        EXPECT_EQ(skins.rememberedPath(), path);
    }
}

// "Abbrechen" while the third picture downloads: it is given up at once, nothing more is fetched
// or asked, and the local skin shown before stays, with its option and choice, so that it is also
// the one remembered at shutdown.
TEST_F(SkinChooserTest, CancelledDownloadKeepsThePreviousSkin) {
    skins.refreshList();
    skins.select(SkinOption::Lokal);
    skins.setChoice("dunkel");
    skins.apply();
    const std::vector<PictureLoad> before = skins.pictures();
    int downloads = 0;
    platform.onDownload = [&](const std::string&, const std::string& local) {
        if (++downloads == 3) {
            EXPECT_EQ(skins.cancelDownload(), ChangedSkinPanel);
            return; // the file in flight is given up: nothing arrives
        }
        std::ofstream(local, std::ios::binary) << test::gifFile(61, 61, {{61, 61}});
    };
    skins.select(SkinOption::Web);
    skins.setAddress("http://skins.example/neu");
    skins.apply();
    EXPECT_EQ(downloads, 3);
    EXPECT_TRUE(platform.of("question").empty());
    EXPECT_FALSE(skins.inputs().downloading);
    EXPECT_EQ(skins.inputs().option, SkinOption::Lokal);
    EXPECT_EQ(skins.rememberedPath(), "dunkel");
    ASSERT_EQ(skins.pictures().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(skins.pictures()[i].path, before[i].path);
    EXPECT_EQ(skins.cancelDownload(), 0u); // nothing left to cancel
}

} // namespace
} // namespace pw
