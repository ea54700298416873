#include "bridge/TarnApp2AppLauncher.h"

#include <algorithm>
#include <cctype>

#include "app/GameSettings.h"
#include "bridge/HostBridge.h"
#include "bridge/TarnAdLauncher.h"

using eng::JniHelper;

namespace {

// Letters, digits and "-._~" stay; every other byte becomes %XX.
std::string percentEncode(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

}  // namespace

bool TarnApp2AppLauncher::isInstalled(const std::string& packageName) {
    if (!hostbridge::hasJava()) {
        const auto& installed = GameSettings::getInstance().getInstalledApps();
        return std::find(installed.begin(), installed.end(), packageName) != installed.end();
    }
    return JniHelper::callStaticBooleanMethod(kClassPath, "isInstalled", "(Ljava/lang/String;)Z",
                                              {packageName})
        .value;
}

std::string TarnApp2AppLauncher::storePageUrl(const std::string& appId) {
    return GameSettings::getInstance().googlePlayPageFor(percentEncode(appId));
}

void TarnApp2AppLauncher::openAppStore(const std::string& appId) {
    TarnAdLauncher::openURL(storePageUrl(appId));
}
