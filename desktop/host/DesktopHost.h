#pragma once
// The desktop's stand-ins for the phone's host kits, registered with the game's launchers at
// start (they use it when no JavaVM is attached). Files go to the engine's writable directory.
// Every call returns at once. What a phone would show in another app (a share sheet, a
// leaderboard, a browser) the desktop answers on the game's own screen with the engine's
// notice: a short toast, or for a leaderboard a panel that a tap or the back key closes.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/bridge/HostKit.h"

namespace embervale::desktop {

class DesktopHost : public HostKit {
  public:
    /// The folder of the data directory shares are saved in.
    static constexpr const char* kSharesDir = "shares/";
    /// How long, in real time, a link opener is watched for a failure (then it is taken to have
    /// opened the link).
    static constexpr double kOpenerWatchSeconds = 10.0;

    /// Opens an http, https, mailto or market link with xdg-open (no shell); others are refused.
    /// When the opener cannot start or ends in failure (no browser), the link goes to the
    /// clipboard and a notice says so.
    void openUrl(const std::string& url) override;

    /// Full-screen adverts do not exist on the desktop: a notice says so (the recommended-apps
    /// buttons show one on a phone).
    void showInterstitial(int flag) override;
    /// The banner is only noted in the debug log.
    void showBanner(float a, float b, int hide) override;
    /// The back key's exit advert: on the desktop the program's quit prompt, when one is set.
    void showExitAd() override;
    /// What showExitAd does instead of an advert (the program sets its quit prompt); empty:
    /// nothing but a debug line.
    void setExitAdHandler(std::function<void()> handler) { exitAdHandler_ = std::move(handler); }

    /// Records the score in the local leaderboard file.
    void postScore(int64_t score, const std::string& board) override;
    void postScores(const std::vector<std::pair<std::string, int64_t>>& scores) override;
    /// Shows the board's best scores in a panel over the screen (and writes them to the log).
    void showScore(const std::string& board) override;
    /// The board's lines as showScore logs them (a screen may show them).
    static std::vector<std::string> scoreLines(const std::string& board);

    /// A share: the picture and the text (with the link) are saved as
    /// "shares/share-<YYYYMMDD-HHMMSS>.jpg" and ".txt" in the data directory (UTC; "-2", "-3",
    /// ... when taken), a notice says where, the text and link also go to the clipboard and the
    /// log. Returns nothing; `lastSharePaths` tells what was written.
    void share(const std::string& text, const std::string& url, int kind,
               const std::string& screenshotPath) override;
    /// The picture and text files the last share wrote (empty where nothing was written).
    const std::pair<std::string, std::string>& lastSharePaths() const { return lastShare_; }

    /// Appends the event to the analytics log file.
    void trackLog(const std::string& category, const std::string& a, const std::string& b,
                  const std::string& c) override;

    /// Where the player-facing texts come from: key → text in the game's language. An empty
    /// answer (or none set) shows the English built-in. Keys: "NOTICE_SHARE_SAVED",
    /// "NOTICE_SHARE_FAILED", "NOTICE_LINK_COPIED", "NOTICE_LINK_FAILED", "NOTICE_NO_ADVERTS",
    /// "NOTICE_CLOSE", "NOTICE_NO_SCORES" ("%s" stands for a path or a link).
    void setTexts(std::function<std::string(const std::string& key)> texts) {
        texts_ = std::move(texts);
    }
    /// The title a board's panel shows instead of its id (an empty answer: the id).
    void setBoardTitles(std::function<std::string(const std::string& board)> titles) {
        boardTitles_ = std::move(titles);
    }
    /// Waits until the share's picture is written in full (it may still be on its way when
    /// share is called); false when its write failed. None set: the file is read as it is.
    void setPictureWait(std::function<bool()> wait) { pictureWait_ = std::move(wait); }
    /// The text for `key` with "%s" replaced by `value`.
    std::string text(const std::string& key, const std::string& value = "") const;

  private:
    void watchOpener(pid_t pid, const std::string& url);
    void cannotOpen(const std::string& url);

    std::function<void()> exitAdHandler_;
    std::function<std::string(const std::string&)> texts_;
    std::function<std::string(const std::string&)> boardTitles_;
    std::function<bool()> pictureWait_;
    std::pair<std::string, std::string> lastShare_;
};

}  // namespace embervale::desktop
