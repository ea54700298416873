/*
 * Passes scores and leaderboard requests to the registered host or, with Java attached, to the
 * static Java methods. The false result of forJava means the call is already dealt with, so the
 * method returns.
 */
#include "bridge/TarnGameCenterLauncher.h"

#include "bridge/HostBridge.h"

using eng::JniHelper;

void TarnGameCenterLauncher::postScore(int64_t score, const std::string& leaderboardId) {
    if (!hostbridge::forJava("postScore",
                             [&](HostKit& host) { host.postScore(score, leaderboardId); }))
        return;
    // J in the signature is Java's 64-bit long, so the int64_t score is not narrowed.
    JniHelper::callStaticVoidMethod(kClassPath, "postScore", "(JLjava/lang/String;)V",
                                    {score, leaderboardId});
}

void TarnGameCenterLauncher::showScore(const std::string& leaderboardId) {
    if (!hostbridge::forJava("showScore", [&](HostKit& host) { host.showScore(leaderboardId); }))
        return;
    JniHelper::callStaticVoidMethod(kClassPath, "showScore", "(Ljava/lang/String;)V",
                                    {leaderboardId});
}
