package net.kestrel.gamekit.Tarn.Utility;

import net.embervale.test.CallLog;

/** Test double of the utility kit. */
public final class TarnUtility {
    private TarnUtility() {}

    public static String getAppVersion() {
        CallLog.add("getAppVersion");
        return "9.8.7-host";
    }
}
