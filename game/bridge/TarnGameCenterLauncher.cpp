#include "bridge/TarnGameCenterLauncher.h"

#include "bridge/HostBridge.h"
#include "desktop/host/DesktopHost.h"

using embervale::desktop::DesktopHost;
using eng::JniHelper;

void TarnGameCenterLauncher::postScore(int64_t score, const std::string& leaderboardId) {
    if (!hostbridge::hasJava()) return DesktopHost::postScore(score, leaderboardId);
    JniHelper::callStaticVoidMethod(kClassPath, "postScore", "(JLjava/lang/String;)V",
                                    {score, leaderboardId});
}

void TarnGameCenterLauncher::showScore(const std::string& leaderboardId) {
    if (!hostbridge::hasJava()) {
        DesktopHost::showScore(leaderboardId);
        return;
    }
    JniHelper::callStaticVoidMethod(kClassPath, "showScore", "(Ljava/lang/String;)V",
                                    {leaderboardId});
}
