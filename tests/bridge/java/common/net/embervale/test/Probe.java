package net.embervale.test;

/** Static methods of every kind the Java bridge can call. */
public final class Probe {
    private Probe() {}

    public static void record(String text, int i, long j, float f) {
        CallLog.add("record " + CallLog.show(text) + " " + i + " " + j + " " + f);
    }

    public static void mixed(double d, boolean z) {
        CallLog.add("mixed " + d + " " + z);
    }

    public static String echo(String text) {
        return text;
    }

    /** The UTF-16 code units of the text, to see exactly what arrived. */
    public static String codeUnits(String text) {
        StringBuilder out = new StringBuilder();
        for (int k = 0; k < text.length(); ++k) {
            if (k > 0) out.append(' ');
            out.append(Integer.toHexString(text.charAt(k)));
        }
        return out.toString();
    }

    public static String nothing() {
        return null;
    }

    public static boolean isEven(int value) {
        return value % 2 == 0;
    }

    public static int length(String text) {
        return text.length();
    }

    public static String fail(String message) {
        throw new IllegalStateException(message);
    }

    private static final java.util.List<java.lang.ref.WeakReference<Object>> tracked = new java.util.ArrayList<>();

    /** Returns a new string and watches it and the argument, to see whether native code lets them go. */
    public static synchronized String track(String text) {
        String result = new String(text + "!");
        tracked.add(new java.lang.ref.WeakReference<>(text));
        tracked.add(new java.lang.ref.WeakReference<>(result));
        return result;
    }

    /** Throws an exception that is watched the same way. */
    public static synchronized boolean trackThrow(String text) {
        RuntimeException thrown = new RuntimeException("tracked " + text);
        tracked.add(new java.lang.ref.WeakReference<>(text));
        tracked.add(new java.lang.ref.WeakReference<>(thrown));
        throw thrown;
    }

    /** How many watched objects are still reachable after collecting garbage. */
    public static synchronized int liveTracked() {
        for (int round = 0; round < 3; ++round) System.gc();
        int live = 0;
        for (java.lang.ref.WeakReference<Object> ref : tracked) {
            if (ref.get() != null) ++live;
        }
        return live;
    }

    public static synchronized int trackedCount() {
        return tracked.size();
    }
}
