package net.kestrel.gamekit.Tarn.SocialKit;

import java.io.File;
import net.embervale.test.CallLog;

/** Test double of the sharing kit: records the arguments and whether the screenshot is there. */
public final class TarnSocialKit {
    private TarnSocialKit() {}

    public static void tweet(String text, String url, int kind, String imagePath) {
        File image = new File(imagePath);
        CallLog.add("tweet " + CallLog.show(text) + " " + CallLog.show(url) + " " + kind + " "
                + CallLog.show(imagePath) + " exists=" + (image.isFile() && image.length() > 0));
    }
}
