package net.kestrel.gamekit.Tarn.SocialKit;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import javax.imageio.ImageIO;
import net.embervale.test.CallLog;

/**
 * Test double of the sharing kit: records the arguments, whether the screenshot is there, and
 * what another app would find in it (a whole JPEG: its end marker, its size and the colour at
 * its centre as decoded here).
 */
public final class TarnSocialKit {
    private TarnSocialKit() {}

    public static void tweet(String text, String url, int kind, String imagePath) {
        File image = new File(imagePath);
        CallLog.add("tweet " + CallLog.show(text) + " " + CallLog.show(url) + " " + kind + " "
                + CallLog.show(imagePath) + " exists=" + (image.isFile() && image.length() > 0)
                + " " + picture(image));
    }

    private static String picture(File file) {
        try {
            byte[] bytes = Files.readAllBytes(file.toPath());
            boolean whole = bytes.length > 4 && (bytes[bytes.length - 2] & 0xFF) == 0xFF
                    && (bytes[bytes.length - 1] & 0xFF) == 0xD9;
            BufferedImage decoded = ImageIO.read(file);
            if (decoded == null) return "picture=undecodable";
            int rgb = decoded.getRGB(decoded.getWidth() / 2, decoded.getHeight() / 2);
            return "picture=" + decoded.getWidth() + "x" + decoded.getHeight() + " whole=" + whole
                    + " centre=" + ((rgb >> 16) & 0xFF) + "," + ((rgb >> 8) & 0xFF) + ","
                    + (rgb & 0xFF);
        } catch (IOException e) {
            return "picture=unreadable";
        }
    }
}
