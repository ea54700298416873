#pragma once
// The host services the launchers use when no JavaVM is attached. The desktop program
// implements them and registers one at start; a phone build registers none, because there the
// launchers always reach the Java host kits.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class HostKit {
  public:
    virtual ~HostKit() = default;

    /// Opens a link in the host's browser.
    virtual void openUrl(const std::string& url) = 0;
    /// A full-screen advert (`flag` as the game passes it).
    virtual void showInterstitial(int flag) = 0;
    /// The banner at height `a`; `hide` 1 hides it.
    virtual void showBanner(float a, float b, int hide) = 0;
    /// The advert shown when the player leaves with the back key.
    virtual void showExitAd() = 0;
    /// Records a score on a leaderboard.
    virtual void postScore(int64_t score, const std::string& board) = 0;
    /// Records several scores at once (board, score), in order; a host that keeps them in a
    /// file writes it once. By default one postScore each.
    virtual void postScores(const std::vector<std::pair<std::string, int64_t>>& scores) {
        for (const auto& [board, score] : scores) postScore(score, board);
    }
    /// Shows a leaderboard.
    virtual void showScore(const std::string& board) = 0;
    /// Shares a text and a link with the screenshot saved at `screenshotPath`; `kind` 1 for the
    /// game's tweets, 0 for other posts.
    virtual void share(const std::string& text, const std::string& url, int kind,
                       const std::string& screenshotPath) = 0;
    /// One analytics event: a category and three texts.
    virtual void trackLog(const std::string& category, const std::string& a, const std::string& b,
                          const std::string& c) = 0;

    /// Registers the host the launchers call without a JavaVM; null removes it. The host is not
    /// owned and must stay alive while registered. Main thread only.
    static void install(HostKit* host);
    /// The registered host, or null.
    static HostKit* installed();
};
