/*
 * Answers the game's requests for links, adverts, scores, shares and event logging with what a
 * desktop has: helper programs, files under the writable directory and on-screen notices. Methods
 * that keep something ask dataDir() first and give up when it is empty, so the writable directory
 * has to be set before they can store anything. Links go through UrlOpener and, once an opener has
 * started, a per-frame hook that checks how it ended; both failure paths meet in cannotOpen().
 * Player-facing wording comes from text(), which asks the callback set with setTexts() and falls
 * back to the table here.
 */
#include "desktop/host/DesktopHost.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>

#include "desktop/host/AnalyticsLog.h"
#include "desktop/host/ChildProcess.h"
#include "desktop/host/Clipboard.h"
#include "desktop/host/LocalLeaderboard.h"
#include "desktop/host/UrlOpener.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/ui/Notice.h"

namespace embervale::desktop {
namespace {

struct BuiltInText {
    const char* key;
    const char* text;
};
const BuiltInText kBuiltInTexts[] = {
    {"NOTICE_SHARE_SAVED", "Share saved: %s"},
    {"NOTICE_SHARE_FAILED", "The share could not be saved."},
    {"NOTICE_LINK_COPIED", "The link could not be opened; it is on the clipboard: %s"},
    {"NOTICE_LINK_FAILED", "The link could not be opened: %s"},
    {"NOTICE_NO_ADVERTS", "Recommended apps are shown on phones only."},
    {"NOTICE_CLOSE", "Tap to close"},
    {"NOTICE_NO_SCORES", "No scores yet"},
};

// "<shares>/share-YYYYMMDD-HHMMSS" (UTC) with "-2", "-3", ... when a file of that name is there.
std::string freeShareBase(const std::string& shares) {
    const time_t now = eng::platform::time();
    struct tm parts {};
    char stamp[32] = "unknown";
    if (gmtime_r(&now, &parts)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    struct stat st {};
    // Tries the plain name, then the suffixes 2 to 999; if all are taken the result is empty and
    // share() reports the failure.
    for (int n = 1; n < 1000; ++n) {
        std::string base = shares + "share-" + stamp;
        if (n > 1) base.append("-").append(std::to_string(n));
        // Both names must be free so that the picture and text of one share carry the same base: a
        // lone .txt from an earlier share in the same second pushes both new files to "-2".
        // lstat() does not follow links, so a dangling link counts as taken as well.
        if (::lstat((base + ".jpg").c_str(), &st) != 0 &&
            ::lstat((base + ".txt").c_str(), &st) != 0)
            return base;
    }
    return {};
}

// The writable directory, or empty (logged) when none is set yet.
std::string dataDir(const char* what) {
    const std::string& dir = eng::FileUtils::getInstance()->getWritablePath();
    if (dir.empty()) ENG_LOGW("%s: no writable directory is set; nothing is kept", what);
    return dir;
}

}  // namespace

std::string DesktopHost::text(const std::string& key, const std::string& value) const {
    std::string out = texts_ ? texts_(key) : std::string();
    if (out.empty()) {
        for (const BuiltInText& t : kBuiltInTexts) {
            if (key == t.key) out = t.text;
        }
    }
    // Just the first "%s" is replaced and the inserted value is not scanned again, so a link that
    // itself holds "%s" appears unchanged. "Share saved: %s" with "a.jpg" gives "Share saved:
    // a.jpg".
    if (const size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, value);
    return out;
}

void DesktopHost::openUrl(const std::string& url) {
    // A refused link stops here, without the clipboard copy or the notice that a failed opener
    // gets.
    if (!UrlOpener::isAllowed(url)) {
        UrlOpener::open(url);  // logs the refusal
        return;
    }
    const pid_t pid = UrlOpener::open(url);
    if (pid < 0) {
        cannotOpen(url);
        return;
    }
    watchOpener(pid, url);
}

// The opener hands the link to a browser and ends: a failure shows in its exit status (xdg-open
// ends with 3 or 4 when no browser takes the link). It is looked at once a frame, not waited
// for, for a while of real time (a headless run's game time runs far ahead of the opener).
void DesktopHost::watchOpener(pid_t pid, const std::string& url) {
    eng::Director* director = eng::Director::getInstance();
    // The hook needs its own id to remove itself, but the id is known only once
    // addFrameStartHook() has returned; the shared int is captured now and filled in by that
    // assignment.
    auto id = std::make_shared<int>(0);
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kOpenerWatchSeconds);
    *id = director->addFrameStartHook([this, pid, url, id, until] {
        const std::optional<int> status = ChildProcess::exitStatus(pid);
        // An opener still running before the deadline is looked at again next frame. One still
        // running at the deadline has no status, so the watch ends without a notice.
        if (!status && std::chrono::steady_clock::now() < until) return;
        eng::Director::getInstance()->removeFrameStartHook(*id);
        // A death by signal arrives as -1 and so counts as a failure too.
        if (status && *status != 0) {
            ENG_LOGW("openURL: the opener %s ended with status %d for %s",
                     UrlOpener::getProgram().c_str(), *status, url.c_str());
            cannotOpen(url);
        }
    });
}

void DesktopHost::cannotOpen(const std::string& url) {
    const bool copied = Clipboard::copy(url);
    eng::Notice::show(text(copied ? "NOTICE_LINK_COPIED" : "NOTICE_LINK_FAILED", url));
}

void DesktopHost::showInterstitial(int flag) {
    ENG_LOGD("showInterstitial %d: no adverts on the desktop", flag);
    eng::Notice::show(text("NOTICE_NO_ADVERTS"));
}

void DesktopHost::showBanner(float a, float b, int hide) {
    ENG_LOGD("showAstForiPhoneAtHeight %.0f %.0f %d: no adverts on the desktop", a, b, hide);
}

void DesktopHost::showExitAd() {
    if (exitAdHandler_) {
        exitAdHandler_();
        return;
    }
    ENG_LOGD("showExitAd: no adverts on the desktop");
}

void DesktopHost::postScore(int64_t score, const std::string& board) {
    const std::string dir = dataDir("postScore");
    if (dir.empty()) return;
    if (LocalLeaderboard(dir).post(board, score, eng::platform::time()))
        ENG_LOGI("postScore %lld to leaderboard %s", static_cast<long long>(score), board.c_str());
}

void DesktopHost::postScores(const std::vector<std::pair<std::string, int64_t>>& scores) {
    const std::string dir = dataDir("postScore");
    if (dir.empty()) return;
    // The scores are logged after the save, so a batch whose write failed leaves no "postScore"
    // lines.
    if (!LocalLeaderboard(dir).postAll(scores, eng::platform::time())) return;
    for (const auto& [board, score] : scores)
        ENG_LOGI("postScore %lld to leaderboard %s", static_cast<long long>(score), board.c_str());
}

std::vector<std::string> DesktopHost::scoreLines(const std::string& board) {
    const std::string dir = dataDir("showScore");
    if (dir.empty()) return {};
    return LocalLeaderboard(dir).format(board);
}

void DesktopHost::showScore(const std::string& board) {
    std::vector<std::string> lines = scoreLines(board);
    for (const std::string& line : lines) ENG_LOGI("%s", line.c_str());
    // Empty only without a writable directory: format() gives at least its title line, even for an
    // unknown board.
    if (lines.empty()) return;
    // On the screen: the board's title instead of its id, and its scores.
    const std::string title = boardTitles_ ? boardTitles_(board) : std::string();
    lines[0] = title.empty() ? board : title;
    if (lines.size() == 1) lines.push_back(text("NOTICE_NO_SCORES"));
    eng::Notice::showPanel(lines, text("NOTICE_CLOSE"));
}

void DesktopHost::share(const std::string& message, const std::string& url, int kind,
                        const std::string& screenshotPath) {
    ENG_LOGI("Share (%s): %s %s; screenshot %s", kind == 1 ? "tweet" : "post", message.c_str(),
             url.c_str(), screenshotPath.c_str());
    const std::string post = url.empty() ? message : message + " " + url;
    // Done before anything is saved, so the text is offered to the clipboard even when the folder
    // or the files cannot be made.
    Clipboard::copy(post);
    // Cleared first so that lastSharePaths() does not return the previous share's files after an
    // early return below.
    lastShare_ = {};
    // A share that cannot be saved says so too (the log says why), or the button does nothing.
    const auto notSaved = [this] { eng::Notice::show(text("NOTICE_SHARE_FAILED")); };
    const std::string dir = dataDir("share");
    if (dir.empty()) return notSaved();
    const std::string shares = dir + kSharesDir;
    const std::string folder = shares.substr(0, shares.size() - 1);
    struct stat st {};
    const char* why = nullptr;
    // EEXIST is the normal case once the folder has been made, but a plain file called "shares"
    // gives it too, so the stat() that follows checks that a directory is really there.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        why = std::strerror(errno);
    } else if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        why = "a file of that name is in the way";
    }
    if (why) {
        ENG_LOGW("Share: cannot make %s: %s; the share is not saved", shares.c_str(), why);
        return notSaved();
    }
    const std::string base = freeShareBase(shares);
    if (base.empty()) {
        ENG_LOGW("Share: no free file name in %s; the share is not saved", shares.c_str());
        return notSaved();
    }
    // The text goes first and does not depend on the picture; when either file fails, the other is
    // still tried.
    if (eng::FileUtils::writeFileAtomically(base + ".txt", post + "\n")) {
        lastShare_.second = base + ".txt";
    } else {
        ENG_LOGW("Share: cannot write %s.txt: %s", base.c_str(), std::strerror(errno));
    }
    // The picture is a file of the data directory, not an asset: read it as it is named, once
    // its write (begun just before the share) is done.
    std::optional<std::string> picture;
    // A false answer leaves the picture unset, so a partly written file is not read, and the "only
    // the text" warning below follows this one.
    if (pictureWait_ && !pictureWait_()) {
        ENG_LOGW("Share: the picture %s was not written", screenshotPath.c_str());
    } else if (std::ifstream in(screenshotPath, std::ios::binary); in) {
        picture.emplace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    if (!picture || picture->empty()) {
        ENG_LOGW("Share: no picture at %s; only the text is saved", screenshotPath.c_str());
    } else if (eng::FileUtils::writeFileAtomically(base + ".jpg", *picture)) {
        lastShare_.first = base + ".jpg";
    } else {
        ENG_LOGW("Share: cannot write %s.jpg: %s", base.c_str(), std::strerror(errno));
    }
    // One saved file is enough for success; the notice then names the picture if there is one,
    // else the text file.
    if (lastShare_.first.empty() && lastShare_.second.empty()) return notSaved();
    ENG_LOGI("Share saved: %s",
             (lastShare_.first.empty() ? lastShare_.second : lastShare_.first).c_str());
    eng::Notice::show(text("NOTICE_SHARE_SAVED",
                           lastShare_.first.empty() ? lastShare_.second : lastShare_.first));
}

void DesktopHost::trackLog(const std::string& category, const std::string& a, const std::string& b,
                           const std::string& c) {
    const std::string dir = dataDir("trackLog");
    if (dir.empty()) return;
    AnalyticsLog(dir).append(eng::platform::time(), category, a, b, c);
}

}  // namespace embervale::desktop
