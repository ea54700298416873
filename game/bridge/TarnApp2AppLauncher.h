#pragma once
// The host's installed-app check and store pages (cross-promotion).
#include <string>
#include <vector>

/// What the launcher needs from the game's settings, which sit above the launchers: the apps a
/// desktop host reports as installed and the store page of an app. The settings register
/// themselves (TarnApp2AppLauncher::setStoreSettings) when they are made.
class App2AppStoreSettings {
  public:
    virtual const std::vector<std::string>& getInstalledApps() const = 0;
    /// The store page of `appId` (already percent-encoded).
    virtual std::string googlePlayPageFor(const std::string& appId) const = 0;

  protected:
    ~App2AppStoreSettings() = default;
};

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

    /// Where the desktop's installed apps and the store page address come from; until one is
    /// set, no app counts as installed off the phone and the page address is empty.
    static void setStoreSettings(const App2AppStoreSettings* settings);
};
