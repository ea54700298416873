package net.kestrel.gamekit.Tarn.Utility;

import net.embervale.test.CallLog;

/** A utility kit whose version method has another signature. */
public final class TarnUtility {
    private TarnUtility() {}

    public static int getAppVersion() {
        CallLog.add("getAppVersion(int)");
        return 3;
    }
}
