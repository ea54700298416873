#pragma once
// The desktop's stand-ins for the phone's host kits, used by the game's launchers when no
// JavaVM is attached. Files go to the engine's writable directory. Every call returns at once.
#include <cstdint>
#include <string>
#include <vector>

namespace embervale::desktop {

class DesktopHost {
public:
    /// Opens an http, https, mailto or market link with xdg-open (no shell); others are refused.
    static void openUrl(const std::string& url);

    /// Adverts do not exist on the desktop; these only note the call in the debug log.
    static void showInterstitial(int flag);
    static void showBanner(float a, float b, int hide);
    static void showExitAd();

    /// Records the score in the local leaderboard file.
    static void postScore(int64_t score, const std::string& board);
    /// Writes the board to the log and returns its lines (a screen may show them).
    static std::vector<std::string> showScore(const std::string& board);

    /// A share: text, link and screenshot path go to the log, text and link to the clipboard.
    static void share(const std::string& text, const std::string& url, int kind,
                      const std::string& screenshotPath);

    /// Appends the event to the analytics log file.
    static void trackLog(const std::string& category, const std::string& a, const std::string& b,
                         const std::string& c);
};

}  // namespace embervale::desktop
