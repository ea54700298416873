package net.kestrel.gamekit.Tarn.AdKit;

import net.embervale.test.CallLog;

/** Test double of the host's ad kit: records every call. */
public final class TarnAdKit {
    private TarnAdKit() {}

    public static void openURL(String url) {
        CallLog.add("openURL " + CallLog.show(url));
    }

    public static void showInterstitial(int flag) {
        CallLog.add("showInterstitial " + flag);
    }

    public static void showAstForiPhoneAtHeight(float a, float b, int hide) {
        CallLog.add("showAstForiPhoneAtHeight " + a + " " + b + " " + hide);
    }

    public static void showExitAd() {
        CallLog.add("showExitAd");
    }
}
