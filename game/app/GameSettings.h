#pragma once
// The game's configurable addresses, ids and keys. Built-in defaults; the desktop program fills
// it from config.toml and the command line before the game starts. Game code only reads it.
#include <string>
#include <vector>

#include "bridge/TarnApp2AppLauncher.h"

class GameSettings : public App2AppStoreSettings {
  public:
    static GameSettings& getInstance();

    /// Root URL of the game's API server, ending in "/" (paths are appended to it).
    const std::string& getApiRootUrl() const { return apiRootUrl_; }
    void setApiRootUrl(const std::string& v) { apiRootUrl_ = v; }
    /// The key sent with every API call. A secret: never write it to a log.
    const std::string& getApiKey() const { return apiKey_; }
    void setApiKey(const std::string& v) { apiKey_ = v; }

    /// The game's web page, without a trailing "/" (shares append "/Embervale/?la=xx").
    const std::string& getWebPageUrl() const { return webPageUrl_; }
    void setWebPageUrl(const std::string& v) { webPageUrl_ = v; }
    /// The link shared with invitations: the web page address ending in "/" ("?la=xx" follows).
    const std::string& getShareLinkBase() const { return shareLinkBase_; }
    void setShareLinkBase(const std::string& v) { shareLinkBase_ = v; }
    /// The recommended-apps page ("?la=xx" is appended).
    const std::string& getRecommendAppsUrl() const { return recommendAppsUrl_; }
    void setRecommendAppsUrl(const std::string& v) { recommendAppsUrl_ = v; }

    /// Google Play page of any app: an address with "?id=%s", where %s stands for the app id.
    const std::string& getGooglePlayPageFormat() const { return googlePlayPageFormat_; }
    void setGooglePlayPageFormat(const std::string& v) { googlePlayPageFormat_ = v; }
    /// The Google Play page of an app: the format with its "%s" replaced by `appId` (only the
    /// first "%s" is replaced, a format without one gets the id appended; the text is never used
    /// as a printf format).
    std::string googlePlayPageFor(const std::string& appId) const override;
    /// Store page where players rate this game: Google Play, and the App Store (iPhone/iPad).
    const std::string& getReviewUrlAndroid() const { return reviewUrlAndroid_; }
    void setReviewUrlAndroid(const std::string& v) { reviewUrlAndroid_ = v; }
    const std::string& getReviewUrlIos() const { return reviewUrlIos_; }
    void setReviewUrlIos(const std::string& v) { reviewUrlIos_ = v; }

    /// Address problem reports are mailed to.
    const std::string& getSupportMail() const { return supportMail_; }
    void setSupportMail(const std::string& v) { supportMail_ = v; }
    /// The LINE share text (a Japanese invitation, two blanks, the web page with la=ja).
    const std::string& getLineShareText() const { return lineShareText_; }
    void setLineShareText(const std::string& v) { lineShareText_ = v; }

    /// Leaderboards: best distance, monsters of a run, cleared runs.
    const std::string& getLeaderboardDistance() const { return leaderboardDistance_; }
    void setLeaderboardDistance(const std::string& v) { leaderboardDistance_ = v; }
    const std::string& getLeaderboardMonsters() const { return leaderboardMonsters_; }
    void setLeaderboardMonsters(const std::string& v) { leaderboardMonsters_ = v; }
    const std::string& getLeaderboardClears() const { return leaderboardClears_; }
    void setLeaderboardClears(const std::string& v) { leaderboardClears_ = v; }

    /// Package names the desktop host reports as installed (a phone asks its system instead).
    const std::vector<std::string>& getInstalledApps() const override { return installedApps_; }
    void setInstalledApps(const std::vector<std::string>& v) { installedApps_ = v; }

    /// Desktop window pixels per design unit.
    int getWindowScale() const { return windowScale_; }
    void setWindowScale(int v) { windowScale_ = v; }

    /// Back to the built-in defaults (tests).
    void resetToDefaults();

  private:
    // Registers itself with the store launcher, which reads the installed apps and pages here.
    GameSettings() {
        resetToDefaults();
        TarnApp2AppLauncher::setStoreSettings(this);
    }

    std::string apiRootUrl_;
    std::string apiKey_;
    std::string webPageUrl_;
    std::string shareLinkBase_;
    std::string recommendAppsUrl_;
    std::string googlePlayPageFormat_;
    std::string reviewUrlAndroid_;
    std::string reviewUrlIos_;
    std::string supportMail_;
    std::string lineShareText_;
    std::string leaderboardDistance_;
    std::string leaderboardMonsters_;
    std::string leaderboardClears_;
    std::vector<std::string> installedApps_;
    int windowScale_ = 2;
};
