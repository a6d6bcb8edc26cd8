#pragma once
// The skin panel's logic: the option the user chose, the list of local skins, the pictures a
// skin gives the window, and the download of a web skin into its local copy. It speaks to the
// user only through the platform; the session forwards the window's calls to it and tells the
// view what changed.
#include "app/Changes.h"
#include "app/Platform.h"
#include "app/ProgramFolder.h"
#include "model/UnitTable.h"
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pw {

enum class SkinOption : std::uint8_t { Standard, Lokal, Web };

struct SkinInputs {
    SkinOption option = SkinOption::Standard;
    std::string LBL_Skin = " Standard-Skin benutzen ";
    bool skinsVisible = false; // Comb_Skins
    bool pfadVisible = false;  // txt_Pfad
    bool pfadEnabled = false;
    std::vector<std::string> skins;
    std::string combText; // the selected / typed local skin
    std::string txt_Pfad = "http://";
    bool downloading = false;
};

// Which picture of the window a file is for: a unit's tile, one of the four resource icons
// (0 metal, 1 crystal, 2 deuterium, 3 energy) or the points icon.
struct PictureSlot {
    enum class Kind : std::uint8_t { Unit, Resource, Points };
    Kind kind = Kind::Points;
    UnitId unit{};             // Kind::Unit
    std::uint8_t resource = 0; // Kind::Resource

    static constexpr PictureSlot ofUnit(UnitId id) { return {Kind::Unit, id, 0}; }
    static constexpr PictureSlot ofResource(std::uint8_t index) { return {Kind::Resource, UnitId{}, index}; }
    static constexpr PictureSlot points() { return {}; }
    friend bool operator==(const PictureSlot&, const PictureSlot&) = default;
};

// A picture the view is asked to show; a file that is missing or unreadable keeps the
// control's previous picture.
struct PictureLoad {
    PictureSlot slot;
    std::string path;
};

class SkinChooser {
  public:
    // The local copy of a web skin, below the skin folder.
    static constexpr const char* kWebCopy = "temp_webskin";

    SkinChooser(ProgramFolder folder, Platform& platform) : folder_(std::move(folder)), platform_(platform) {}

    // Called when a web download starts, so that the view can disable the skin controls while
    // the download lets window events through.
    void setDownloadStarted(std::function<void()> shown) { downloadStarted_ = std::move(shown); }

    const SkinInputs& inputs() const { return in_; }
    const std::vector<PictureLoad>& pictures() const { return pictures_; }

    // Each call returns what the view must show again (Change bits).
    unsigned select(SkinOption option);
    unsigned setChoice(const std::string& text);  // Comb_Skins
    unsigned setAddress(const std::string& text); // txt_Pfad
    // Cmd_ApplySkin: loads (or, for the web option, downloads) the chosen skin.
    unsigned apply();
    unsigned refreshList();
    // "Abbrechen" of the download's progress box, and the window closing: the download ends after
    // the file in flight (which is given up at once) and the skin shown before it stays, with its
    // option, so that it is also the one remembered.
    unsigned cancelDownload();
    // The pictures of a skin: the standard one, a local folder by name, or a web skin fetched
    // into its local copy.
    unsigned load(SkinOption option, const std::string& path);
    // The start-up with the remembered option (none when the stored one is unknown) and paths:
    // a web skin is not fetched again, its local copy is loaded.
    unsigned start(std::optional<SkinOption> option, const std::string& path, const std::string& webAddress);
    // The skin folder to remember with the option: "~" for the standard skin.
    std::string rememberedPath() const;

  private:
    enum class Fetched : std::uint8_t { Kept, Skipped, Aborted, Cancelled };
    void loadPictures(std::optional<SkinOption> option, const std::string& path);
    bool downloadWebSkin(const std::string& address);
    Fetched fetch(const std::string& address, const std::string& remote, const std::string& localFile);
    void keepApplied(SkinOption option, const std::string& path);

    const ProgramFolder folder_;
    Platform& platform_;
    std::function<void()> downloadStarted_;
    SkinInputs in_;
    std::vector<PictureLoad> pictures_;
    bool cancelled_ = false;
    // The option and local skin of the pictures shown, to return to when a download is cancelled.
    SkinOption appliedOption_ = SkinOption::Standard;
    std::string appliedChoice_;
};

} // namespace pw
