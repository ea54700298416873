package net.kestrel.gamekit.Tarn.Tracker;

import net.embervale.test.CallLog;

/** Test double of the analytics kit. */
public final class TarnTracker {
    private TarnTracker() {}

    public static void trackLog(String category, String a, String b, String c) {
        CallLog.add("trackLog " + CallLog.show(category) + " " + CallLog.show(a) + " " + CallLog.show(b) + " "
                + CallLog.show(c));
    }
}
