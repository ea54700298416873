#pragma once
// The desktop's stand-ins for the phone's host kits, registered with the game's launchers at
// start (they use it when no JavaVM is attached). Files go to the engine's writable directory.
// Every call returns at once.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/bridge/HostKit.h"

namespace embervale::desktop {

class DesktopHost : public HostKit {
  public:
    /// Opens an http, https, mailto or market link with xdg-open (no shell); others are refused.
    void openUrl(const std::string& url) override;

    /// Adverts do not exist on the desktop; these only note the call in the debug log.
    void showInterstitial(int flag) override;
    void showBanner(float a, float b, int hide) override;
    /// The back key's exit advert: on the desktop the program's quit prompt, when one is set.
    void showExitAd() override;
    /// What showExitAd does instead of an advert (the program sets its quit prompt); empty:
    /// nothing but a debug line.
    void setExitAdHandler(std::function<void()> handler) { exitAdHandler_ = std::move(handler); }

    /// Records the score in the local leaderboard file.
    void postScore(int64_t score, const std::string& board) override;
    void postScores(const std::vector<std::pair<std::string, int64_t>>& scores) override;
    /// Writes the board to the log.
    void showScore(const std::string& board) override;
    /// The board's lines as showScore logs them (a screen may show them).
    static std::vector<std::string> scoreLines(const std::string& board);

    /// A share: text, link and screenshot path go to the log, text and link to the clipboard.
    void share(const std::string& text, const std::string& url, int kind,
               const std::string& screenshotPath) override;

    /// Appends the event to the analytics log file.
    void trackLog(const std::string& category, const std::string& a, const std::string& b,
                  const std::string& c) override;

  private:
    std::function<void()> exitAdHandler_;
};

}  // namespace embervale::desktop
