/*
 * Answers whether another app is installed and opens its store page. The check goes to Java or to
 * the settings list, while the page goes through TarnAdLauncher, which picks the receiver itself.
 */
#include "bridge/TarnApp2AppLauncher.h"

#include <algorithm>

#include "app/GameSettings.h"
#include "bridge/HostBridge.h"
#include "bridge/TarnAdLauncher.h"
#include "engine/net/UrlEncoding.h"

using eng::JniHelper;

bool TarnApp2AppLauncher::isInstalled(const std::string& packageName) {
    if (!hostbridge::hasJava()) {
        // The package name must equal a list entry exactly, including case.
        const auto& installed = GameSettings::getInstance().getInstalledApps();
        return std::find(installed.begin(), installed.end(), packageName) != installed.end();
    }
    return JniHelper::callStaticBooleanMethod(kClassPath, "isInstalled", "(Ljava/lang/String;)Z",
                                              {packageName})
        .value;
}

std::string TarnApp2AppLauncher::storePageUrl(const std::string& appId) {
    // Encoding comes before the id is put into the address; an id "a&b" goes in as "a%26b".
    return GameSettings::getInstance().googlePlayPageFor(eng::url::percentEncode(appId));
}

void TarnApp2AppLauncher::openAppStore(const std::string& appId) {
    TarnAdLauncher::openURL(storePageUrl(appId));
}
