#pragma once
// The Info menu's links: the settings the build gives (server address, payment accounts, names),
// the donation page's address and the version check against the server's version file.
#include "app/Platform.h"
#include <string>

namespace pw {

struct BuildSettings {
    std::string server, donateHost, donateAccount, donateAccountFree, programmer1, programmer2;
};

BuildSettings defaultBuildSettings();

// "0%2e50", "1%2e00", "2%2e00", "5%2e00", "10%2e00"; empty for the free amount.
std::string donationUrl(const BuildSettings& build, const std::string& amount);

// "&Update-Check": compares `version` with the server's and offers the download page.
void checkForUpdate(Platform& platform, const BuildSettings& build, const std::string& version);

} // namespace pw
