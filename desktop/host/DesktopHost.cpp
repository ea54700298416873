#include "desktop/host/DesktopHost.h"

#include "desktop/host/AnalyticsLog.h"
#include "desktop/host/Clipboard.h"
#include "desktop/host/LocalLeaderboard.h"
#include "desktop/host/UrlOpener.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"

namespace embervale::desktop {
namespace {

// The writable directory, or empty (logged) when none is set yet.
std::string dataDir(const char* what) {
    const std::string& dir = eng::FileUtils::getInstance()->getWritablePath();
    if (dir.empty()) ENG_LOGW("%s: no writable directory is set; nothing is kept", what);
    return dir;
}

}  // namespace

void DesktopHost::openUrl(const std::string& url) { UrlOpener::open(url); }

void DesktopHost::showInterstitial(int flag) {
    ENG_LOGD("showInterstitial %d: no adverts on the desktop", flag);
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
    for (const std::string& line : scoreLines(board)) ENG_LOGI("%s", line.c_str());
}

void DesktopHost::share(const std::string& text, const std::string& url, int kind,
                        const std::string& screenshotPath) {
    ENG_LOGI("Share (%s): %s %s; screenshot %s", kind == 1 ? "tweet" : "post", text.c_str(),
             url.c_str(), screenshotPath.c_str());
    Clipboard::copy(url.empty() ? text : text + " " + url);
}

void DesktopHost::trackLog(const std::string& category, const std::string& a, const std::string& b,
                           const std::string& c) {
    const std::string dir = dataDir("trackLog");
    if (dir.empty()) return;
    AnalyticsLog(dir).append(eng::platform::time(), category, a, b, c);
}

}  // namespace embervale::desktop
