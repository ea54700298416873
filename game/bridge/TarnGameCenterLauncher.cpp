/*
 * Sends scores and leaderboard requests either to the registered host or to Java. forJava returns
 * false once it has dealt with the host case, so each method returns early and reaches its JNI
 * call only with Java attached.
 */
#include "bridge/TarnGameCenterLauncher.h"

#include "bridge/HostBridge.h"

using eng::JniHelper;

void TarnGameCenterLauncher::postScore(int64_t score, const std::string& leaderboardId) {
    if (!hostbridge::forJava("postScore",
                             [&](HostKit& host) { host.postScore(score, leaderboardId); }))
        return;
    JniHelper::callStaticVoidMethod(kClassPath, "postScore", "(JLjava/lang/String;)V",
                                    {score, leaderboardId});
}

// Pairs hold the board first but the Java method takes the score first, so the loop swaps them. An
// empty list makes no Java call.
void TarnGameCenterLauncher::postScores(
    const std::vector<std::pair<std::string, int64_t>>& scores) {
    if (!hostbridge::forJava("postScore", [&](HostKit& host) { host.postScores(scores); }))
        return;
    // The Java kit posts to remote boards one call at a time.
    for (const auto& [board, score] : scores)
        JniHelper::callStaticVoidMethod(kClassPath, "postScore", "(JLjava/lang/String;)V",
                                        {score, board});
}

void TarnGameCenterLauncher::showScore(const std::string& leaderboardId) {
    if (!hostbridge::forJava("showScore", [&](HostKit& host) { host.showScore(leaderboardId); }))
        return;
    JniHelper::callStaticVoidMethod(kClassPath, "showScore", "(Ljava/lang/String;)V",
                                    {leaderboardId});
}
