package android.util;

import java.util.ArrayList;
import java.util.List;

/** The phone's system log, as much of it as the game uses: each line kept as "I tag: text". */
public final class Log {
    private static final List<String> lines = new ArrayList<>();

    private Log() {}

    /** The lines since the last take, one a line. */
    public static synchronized String takeLines() {
        String text = String.join("\n", lines);
        lines.clear();
        return text;
    }

    public static synchronized int i(String tag, String text) {
        lines.add("I " + tag + ": " + text);
        return text.length();
    }

    public static synchronized int w(String tag, String text) {
        lines.add("W " + tag + ": " + text);
        return text.length();
    }
}
