package net.embervale.test;

/** What the Java test doubles were called with, one line per call, read back by the tests. */
public final class CallLog {
    private static final StringBuilder lines = new StringBuilder();

    private CallLog() {}

    public static synchronized void add(String line) {
        lines.append(line).append('\n');
    }

    /** The lines recorded since the last take(), and forgets them. */
    public static synchronized String take() {
        String all = lines.toString();
        lines.setLength(0);
        return all;
    }

    /** Shows a text argument exactly: null, or the text in brackets with its length. */
    public static String show(String text) {
        return text == null ? "null" : "[" + text + "]" + text.length();
    }
}
