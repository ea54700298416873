/*
 * Answers whether an app is installed and opens store pages, asking Java when it is attached and
 * the registered settings otherwise. Store addresses come from those settings on every platform.
 */
#include "bridge/TarnApp2AppLauncher.h"

#include <algorithm>

#include "bridge/HostBridge.h"
#include "bridge/TarnAdLauncher.h"
#include "engine/net/UrlEncoding.h"

using eng::JniHelper;

namespace {
// Kept inside a function so that it can be used even while other static objects are being built.
// The pointer is not owned, so the settings must outlive its use.
const App2AppStoreSettings*& storeSettings() {
    static const App2AppStoreSettings* settings = nullptr;
    return settings;
}
}  // namespace

void TarnApp2AppLauncher::setStoreSettings(const App2AppStoreSettings* settings) {
    storeSettings() = settings;
}

bool TarnApp2AppLauncher::isInstalled(const std::string& packageName) {
    if (!hostbridge::hasJava()) {
        if (!storeSettings()) return false;
        const auto& installed = storeSettings()->getInstalledApps();
        return std::find(installed.begin(), installed.end(), packageName) != installed.end();
    }
    return JniHelper::callStaticBooleanMethod(kClassPath, "isInstalled", "(Ljava/lang/String;)Z",
                                              {packageName})
        .value;
}

std::string TarnApp2AppLauncher::storePageUrl(const std::string& appId) {
    if (!storeSettings()) return "";
    // Encoding happens here, so callers pass the raw id; encoding it beforehand would double the
    // percent signs.
    return storeSettings()->googlePlayPageFor(eng::url::percentEncode(appId));
}

void TarnApp2AppLauncher::openAppStore(const std::string& appId) {
    TarnAdLauncher::openURL(storePageUrl(appId));
}
