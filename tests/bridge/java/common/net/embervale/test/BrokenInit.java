package net.embervale.test;

/** A class whose static initialiser throws. */
public final class BrokenInit {
    static final int VALUE = compute();

    private BrokenInit() {}

    private static int compute() {
        throw new IllegalStateException("initialiser failed");
    }

    public static void run() {
        CallLog.add("run " + VALUE);
    }
}
