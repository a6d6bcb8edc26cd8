/*
 * Turns the chosen skin option into a list of picture files, fetching a web skin into a local
 * folder first. The panel's inputs change at once, but the pictures change only through apply(),
 * load() or start(). The option and choice last applied are kept beside the inputs, so that a
 * cancelled download can put them back. A download runs inside load() and processes events between
 * files; cancelDownload() comes in that way and sets a flag that fetch() checks. The public
 * methods mostly answer with change flags, which the caller passes on to its view.
 */
#include "app/SkinChooser.h"
#include "util/Budgets.h"
#include "util/FileRead.h"
#include "util/Nuetzliches.h"
#include "util/PictureCheck.h"
#include <algorithm>
#include <filesystem>

namespace pw {
namespace {

// The file number of each unit's picture in a skin's "gebaeude" folder, in the order the
// pictures are loaded.
struct UnitPicture {
    // The file name without its ending: 14 stands for "/gebaeude/14.gif".
    int number;
    UnitId unit;
};
// Holds the same numbers as kWebSkinOrder. One added only here would never be downloaded for a web
// skin, one added only there would be fetched but not shown.
constexpr UnitPicture kUnitPictures[] = {
    {3, UnitId::DeuteriumMine},        {2, UnitId::KristallMine},
    {1, UnitId::MetallMine},           {14, UnitId::RoboterFabrik},
    {4, UnitId::SolarKraftWerk},       {21, UnitId::RaumschiffWerft},
    {31, UnitId::Forschungslabor},     {401, UnitId::Raketenwerfer},
    {402, UnitId::LeichterLaser},      {403, UnitId::SchwererLaser},
    {212, UnitId::Solarsatellit},      {210, UnitId::Spionagesonde},
    {204, UnitId::LeichterJaeger},     {113, UnitId::Energietechnik},
    {110, UnitId::Schildtechnik},      {115, UnitId::Verbrennungstriebwerktechnik},
    {120, UnitId::Lasertechnik},       {106, UnitId::SpionageTechnik},
    {202, UnitId::KleinerTransporter}, {407, UnitId::KleineSchildkuppel},
};
// The order in which a web skin's unit pictures are fetched.
constexpr int kWebSkinOrder[] = {1,   2,   3,   4,   14,  21,  31,  401, 402, 403,
                                 212, 210, 204, 113, 110, 115, 120, 106, 202, 407};
// The position is the resource's slot number in loadPictures, so the order matters here; in
// kWebResourceOrder it only decides which file is fetched first.
constexpr const char* kResourceFiles[] = {"metall", "kristall", "deuterium", "energie"};
constexpr const char* kWebResourceOrder[] = {"kristall", "metall", "deuterium", "energie"};

// A skin is named by one folder below the skin folder, never by a path.
bool isPlainFolderName(const std::string& name) {
    // The name is appended to "img/skins/", so "blau" passes while "..", "a/b" and "a\b" are
    // refused: they could lead to another folder.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

void deleteFileQuietly(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// A downloaded picture is kept only when it is a GIF within the pictures' budget, checked as a
// skin's pictures are checked at every start; anything else counts as not downloaded.
bool keepDownloadedPicture(const std::string& path) {
    // A file that cannot be read within the limit is deleted as well, so loadPictures cannot find
    // it later.
    const FileRead read = readRegularFile(path, budget::kPictureFileBytes);
    if (read.ok() && pictureWithinBudget(read.bytes, PictureFormat::Gif, budget::kPictureSide)) return true;
    deleteFileQuietly(path);
    return false;
}

} // namespace

// Sets up the panel's controls for an option and loads nothing. start() and cancelDownload() use
// it too, to bring the controls in line with a stored option.
unsigned SkinChooser::select(SkinOption option) {
    in_.option = option;
    switch (option) {
    case SkinOption::Standard:
        in_.LBL_Skin = " Standard-Skin benutzen. ";
        in_.pfadEnabled = false;
        in_.pfadVisible = false;
        in_.skinsVisible = false;
        break;
    case SkinOption::Lokal:
        in_.LBL_Skin = " Skin-Unterordner wählen: ";
        in_.pfadEnabled = true;
        in_.pfadVisible = false;
        in_.skinsVisible = true;
        break;
    case SkinOption::Web:
        in_.LBL_Skin = " Web-Verzeichnis: ";
        in_.pfadEnabled = true;
        in_.pfadVisible = true;
        in_.skinsVisible = false;
        break;
    }
    return ChangedSkinPanel;
}

unsigned SkinChooser::setChoice(const std::string& text) {
    in_.combText = text;
    return ChangedSkinPanel;
}

unsigned SkinChooser::setAddress(const std::string& text) {
    in_.txt_Pfad = text;
    return ChangedSkinPanel;
}

unsigned SkinChooser::apply() {
    unsigned changes = ChangedSkinPanel;
    switch (in_.option) {
    case SkinOption::Standard:
        changes |= load(SkinOption::Standard, "");
        break;
    case SkinOption::Lokal:
        changes |= load(SkinOption::Lokal, in_.combText);
        break;
    case SkinOption::Web:
        changes |= load(SkinOption::Web, in_.txt_Pfad);
        // The fetched names begin with their own slash, so the address is kept without one:
        // "host/skin/" becomes "host/skin". The empty check comes first because back() needs a
        // character.
        if (!in_.txt_Pfad.empty() && in_.txt_Pfad.back() == '/') in_.txt_Pfad.pop_back();
        break;
    }
    return changes;
}

unsigned SkinChooser::refreshList() {
    in_.skins.clear();
    std::vector<std::string> names = ListSubfolders(folder_.programPath("img/skins"));
    // An empty user folder would turn the path into "/img/skins" at the root. A skin present in
    // both places is listed once, at its position among the program's folders.
    if (!folder_.userDir().empty()) {
        for (const std::string& n : ListSubfolders(folder_.userDir() + "/img/skins"))
            if (!n.empty() && std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    }
    for (const std::string& n : names)
        if (n != kWebCopy && n != "standard") in_.skins.push_back(n);
    // The former choice is not kept: the first skin is preselected, or an empty text when there is
    // none.
    in_.combText = in_.skins.empty() ? std::string() : in_.skins.front();
    return ChangedSkinPanel;
}

unsigned SkinChooser::load(SkinOption option, const std::string& path) {
    if (option == SkinOption::Web) {
        // downloadWebSkin records what was applied itself, since that depends on how the download
        // ended; keepApplied here would overwrite it.
        downloadWebSkin(path);
        return ChangedSkinPanel | ChangedPictures;
    }
    loadPictures(option, path);
    keepApplied(option, path);
    return ChangedPictures;
}

unsigned SkinChooser::start(std::optional<SkinOption> option, const std::string& path,
                            const std::string& webAddress) {
    in_.txt_Pfad = webAddress;
    if (option) select(*option);
    // The web option's local copy is a local skin.
    loadPictures(option == SkinOption::Web ? SkinOption::Lokal : option, path);
    keepApplied(option.value_or(SkinOption::Standard), path);
    return ChangedSkinPanel | ChangedPictures;
}

// The counterpart of start(): shutdown() stores this text, and it comes back as the path. "~" is
// only a marker, as the standard skin ignores its path.
std::string SkinChooser::rememberedPath() const {
    switch (in_.option) {
    case SkinOption::Standard:
        return "~";
    case SkinOption::Lokal:
        return in_.combText;
    case SkinOption::Web:
        break;
    }
    return kWebCopy;
}

// Without a known option only the points icon is loaded.
void SkinChooser::loadPictures(std::optional<SkinOption> option, const std::string& path) {
    pictures_.clear();
    auto queue = [&](PictureSlot slot, const std::string& file) {
        // A missing file leaves its slot out of the list, so an incomplete skin still loads the
        // pictures it has.
        if (FileExists(file)) pictures_.push_back({slot, file});
    };
    queue(PictureSlot::points(), folder_.readPath("img/summe.gif"));
    std::string base;
    if (option == SkinOption::Standard) {
        base = folder_.folder("img/skins/standard");
    } else if (option == SkinOption::Lokal) {
        if (isPlainFolderName(path)) base = folder_.folder("img/skins/" + path);
    }
    // Reached with an empty base when there is no option or the folder name was refused; the
    // points icon is already queued by then.
    if (base.empty()) return;
    for (std::uint8_t i = 0; i < 4; ++i)
        queue(PictureSlot::ofResource(i), base + "/images/" + kResourceFiles[i] + ".gif");
    for (const UnitPicture& p : kUnitPictures)
        queue(PictureSlot::ofUnit(p.unit), base + "/gebaeude/" + std::to_string(p.number) + ".gif");
}

SkinChooser::Fetched SkinChooser::fetch(const std::string& address, const std::string& remote,
                                        const std::string& localFile) {
    platform_.processEvents();
    if (cancelled_) return Fetched::Cancelled;
    deleteFileQuietly(localFile); // no old copy may survive a failed download
    platform_.download(address + remote, localFile);
    // Asked before looking at the file, so a cancelled download does not raise the error question.
    if (cancelled_) return Fetched::Cancelled;
    if (FileExists(localFile) && keepDownloadedPicture(localFile)) return Fetched::Kept;
    const std::string text =
        "\"" + remote + "\" konnte nicht von der angegebenen URL geladen werden...\n\nVorgang abbrechen ?";
    // Yes gives up the whole skin, no skips this one file. The question may stay open for a while,
    // so the flag is read once more afterwards.
    if (platform_.askYesNo(text, "Download-Fehler...", MsgIcon::Exclamation)) return Fetched::Aborted;
    return cancelled_ ? Fetched::Cancelled : Fetched::Skipped;
}

bool SkinChooser::downloadWebSkin(const std::string& address) {
    platform_.message("Der folgende Vorgang kann einige Sekunden dauern, je nach Internet-Anbindung...",
                      "Fortsetzen...", MsgIcon::Information);
    // Must be cleared before the first fetch, or a cancel from an earlier download would end this
    // one at once.
    cancelled_ = false;
    in_.downloading = true;
    if (downloadStarted_) downloadStarted_();
    const std::string local = folder_.writePath(std::string("img/skins/") + kWebCopy + "/gebaeude/1.gif");
    std::error_code ec;
    // Two steps up from ".../gebaeude/1.gif" is the skin's own folder. Each name below is appended
    // both to it and to the web address.
    const std::string localBase = std::filesystem::path(local).parent_path().parent_path().string();
    std::filesystem::create_directories(localBase + "/gebaeude", ec);
    std::filesystem::create_directories(localBase + "/images", ec);

    std::vector<std::string> names;
    for (int number : kWebSkinOrder)
        names.push_back("/gebaeude/" + std::to_string(number) + ".gif");
    for (const char* res : kWebResourceOrder)
        names.push_back(std::string("/images/") + res + ".gif");
    Fetched last = Fetched::Kept;
    for (const std::string& name : names) {
        last = fetch(address, name, localBase + name);
        // A skipped file does not end the loop, so a skin with gaps still counts as completed.
        if (last == Fetched::Aborted || last == Fetched::Cancelled) break;
    }
    in_.downloading = false;
    if (last == Fetched::Cancelled) return false; // the pictures shown stay

    const bool completed = last != Fetched::Aborted;
    if (completed)
        loadPictures(SkinOption::Lokal, kWebCopy);
    else
        loadPictures(SkinOption::Standard, "");
    // A downloaded skin is shown from its local copy; one given up is the standard skin.
    appliedOption_ = completed ? SkinOption::Web : SkinOption::Standard;
    appliedChoice_ = in_.combText;
    return completed;
}

unsigned SkinChooser::cancelDownload() {
    if (!in_.downloading) return 0;
    // Set before the platform is told to stop, so that fetch() already finds it when the download
    // returns.
    cancelled_ = true;
    // At once, not when the download returns: a closing window saves the option before that.
    select(appliedOption_);
    in_.combText = appliedChoice_;
    platform_.cancelDownloads();
    return ChangedSkinPanel;
}

void SkinChooser::keepApplied(SkinOption option, const std::string& path) {
    appliedOption_ = option;
    // Only a local skin has its folder in path; for the others the text in the choice box is kept,
    // so a later cancel restores it unchanged.
    appliedChoice_ = option == SkinOption::Lokal ? path : in_.combText;
}

} // namespace pw
