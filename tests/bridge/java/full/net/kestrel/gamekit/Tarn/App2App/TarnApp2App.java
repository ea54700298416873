package net.kestrel.gamekit.Tarn.App2App;

import net.embervale.test.CallLog;

/** Test double of the installed-app check: one app counts as installed. */
public final class TarnApp2App {
    private TarnApp2App() {}

    public static boolean isInstalled(String packageName) {
        CallLog.add("isInstalled " + CallLog.show(packageName));
        return "com.example.installed".equals(packageName);
    }
}
