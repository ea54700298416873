package net.kestrel.gamekit.Tarn.AdKit;

import net.embervale.test.CallLog;

/** An older ad kit: only openURL; the other ad methods are missing. */
public final class TarnAdKit {
    private TarnAdKit() {}

    public static void openURL(String url) {
        CallLog.add("openURL " + CallLog.show(url));
    }

    /** The right name with another signature: must not be called. */
    public static void showInterstitial(String flag) {
        CallLog.add("showInterstitial(String) " + flag);
    }
}
