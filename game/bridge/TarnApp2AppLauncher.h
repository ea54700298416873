#pragma once
// The host's installed-app check and store pages (cross-promotion).
#include <string>

class TarnApp2AppLauncher {
public:
    static constexpr const char* kClassPath = "net/kestrel/gamekit/Tarn/App2App/TarnApp2App";

    /// True when the app with this package name is installed; false without the host kit.
    /// The desktop answers from the configured list of installed apps.
    static bool isInstalled(const std::string& packageName);
    /// Opens the app's Google Play page (the page address is a setting) through the ad kit.
    static void openAppStore(const std::string& appId);
    /// That page's address for `appId`, the id percent-encoded so it stays one query value.
    static std::string storePageUrl(const std::string& appId);
};
