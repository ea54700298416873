#include "app/GameSettings.h"

GameSettings& GameSettings::getInstance() {
    static GameSettings settings;
    return settings;
}

void GameSettings::resetToDefaults() {
    // The defaults point at the local reference server and placeholder pages; a real release
    // sets every one of them in config.toml.
    apiRootUrl_ = "http://127.0.0.1:8787/";
    // Development key of the local reference server (50 letters and digits). Deployments set
    // their own in config.toml.
    apiKey_ = "EmbervaleLocalDevelopmentKey0123456789abcdefghijkl";
    webPageUrl_ = "https://embervale.example";
    shareLinkBase_ = "https://embervale.example/Embervale/";
    recommendAppsUrl_ = "https://embervale.example/apps/";
    googlePlayPageFormat_ = "https://play.google.com/store/apps/details?id=%s";
    reviewUrlAndroid_ = "https://play.google.com/store/apps/details?id=net.kestrel.embervale";
    reviewUrlIos_ = "itms-apps://itunes.apple.com/app/id000000000?action=write-review";
    supportMail_ = "support@embervale.example";
    lineShareText_ =
        "\xE4\xB8\x80\xE7\xB7\x92\xE3\x81\xAB\xE9\x81\x8A\xE3\x81\xBC\xE3\x81\x86\xEF\xBC\x81"
        "  https://embervale.example/Embervale/?la=ja";
    leaderboardDistance_ = "embervale.distance";
    leaderboardMonsters_ = "embervale.monsters";
    leaderboardClears_ = "embervale.clears";
    installedApps_.clear();
    windowScale_ = 2;
}

std::string GameSettings::googlePlayPageFor(const std::string& appId) const {
    std::string page = googlePlayPageFormat_;
    const auto at = page.find("%s");
    if (at == std::string::npos) return page + appId;
    page.replace(at, 2, appId);
    return page;
}
