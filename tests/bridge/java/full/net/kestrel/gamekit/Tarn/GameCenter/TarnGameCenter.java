package net.kestrel.gamekit.Tarn.GameCenter;

import net.embervale.test.CallLog;

/** Test double of the leaderboard kit. */
public final class TarnGameCenter {
    private TarnGameCenter() {}

    public static void postScore(long score, String leaderboardId) {
        CallLog.add("postScore " + score + " " + CallLog.show(leaderboardId));
    }

    public static void showScore(String leaderboardId) {
        CallLog.add("showScore " + CallLog.show(leaderboardId));
    }
}
