/*
 * Supplies the settings a build can give through macros, builds the donation address from them and
 * checks the program's version against a text on the server. Each default holds only where the
 * build defines no macro of that name. The donation address and the version check take the
 * settings as an argument and keep no state between calls.
 */
#include "app/InfoLinks.h"
#include "sim/Run.h"

#ifndef PLANWERK_SERVER
#define PLANWERK_SERVER "http://planwerk.invalid"
#endif
#ifndef PLANWERK_DONATE_HOST
#define PLANWERK_DONATE_HOST "https://payment.invalid"
#endif
#ifndef PLANWERK_DONATE_ACCOUNT
#define PLANWERK_DONATE_ACCOUNT "spenden@planwerk.invalid"
#endif
#ifndef PLANWERK_DONATE_ACCOUNT_FREE
#define PLANWERK_DONATE_ACCOUNT_FREE "spenden-frei@planwerk.invalid"
#endif
#ifndef PLANWERK_PROGRAMMER_1
#define PLANWERK_PROGRAMMER_1 "Das PlanWerk-Team"
#endif
#ifndef PLANWERK_PROGRAMMER_2
#define PLANWERK_PROGRAMMER_2 "und Mitwirkende"
#endif

namespace pw {

BuildSettings defaultBuildSettings() {
    // The values go in by position and all six are strings, so a changed field order in
    // BuildSettings would still compile and swap them silently.
    return {PLANWERK_SERVER,         PLANWERK_DONATE_HOST,
            PLANWERK_DONATE_ACCOUNT, PLANWERK_DONATE_ACCOUNT_FREE,
            PLANWERK_PROGRAMMER_1,   PLANWERK_PROGRAMMER_2};
}

std::string donationUrl(const BuildSettings& b, const std::string& amount) {
    auto encode = [](const std::string& s) {
        static const char* hex = "0123456789abcdef";
        std::string out;
        // Bytes are read as unsigned: the UTF-8 bytes of an umlaut would otherwise be negative
        // where char is signed, and c >> 4 would index before the table. '@' is 0x40, so it
        // becomes %40.
        for (unsigned char c : s) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    };
    const bool free = amount.empty();
    std::string url = b.donateHost + "/cgi-bin/webscr?cmd=_xclick&business=" +
                      encode(free ? b.donateAccountFree : b.donateAccount) +
                      "&item_name=Spende%20f%c3%bcr%20das%20PlanWerk%2dProjekt";
    // The amount arrives already escaped, such as 1%2e00; passing it through encode would turn its
    // % into %25.
    if (!free) url += "&amount=" + amount;
    url += "&no_shipping=1";
    if (free) url += "&no_note=1";
    url += "&cn=Optionales%20%2d%2d%3eSpenderliste&tax=0&currency_code=EUR&lc=DE&bn=PP%2dDonationsBF&charset="
           "UTF%2d8";
    return url;
}

void checkForUpdate(Platform& platform, const BuildSettings& b, const std::string& version) {
    const std::optional<std::string> fetched = platform.fetchText(b.server + "/planwerkversion.txt");
    if (!fetched) {
        platform.message("Die Versions-Datei konnte nicht geladen werden...", Simulation::kErrorTitle,
                         MsgIcon::Critical);
        return;
    }
    const std::string local = version;
    const std::string tail =
        "\nMöglicherweise habe ich aber auch nur vergessen die Versions-Datei auf dem Server zu "
        "ändern...\n\nHersteller-Homepage aufrufen ?";
    // Equality decides, not order: a local version ahead of the server's also gets the second
    // text.
    const std::string text =
        *fetched == local
            ? "Deine Version (v" + local + ") scheint die aktuelle zu sein!" + tail
            : "Deine Version (v" + local + ") scheint NICHT die aktuelle (v" + *fetched + ")zu sein!" + tail;
    if (platform.askYesNo(text, "Version-Check...", MsgIcon::Information))
        platform.openUrl(b.server + "/modules.php?name=Downloads&d_op=viewdownload&cid=9");
}

} // namespace pw
