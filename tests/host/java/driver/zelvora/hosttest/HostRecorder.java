package zelvora.hosttest;

import java.util.ArrayList;
import java.util.List;

/** What the test host classes were asked, in order, and what their queries answer. */
public final class HostRecorder {
    private static final List<String> calls = new ArrayList<>();

    /** The answer of hasVideoAd. */
    public static volatile boolean videoAvailable;
    /** The answer of isShowSelfAd. */
    public static volatile boolean selfAd;
    /** hasVideoAd throws instead of answering, as a broken host would. */
    public static volatile boolean videoQueryThrows;

    private HostRecorder() {}

    /** Records one call as "method(arg1,arg2)", arguments in the order the host received them. */
    public static synchronized void record(String method, Object... args) {
        StringBuilder call = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) call.append(',');
            call.append(args[i]);
        }
        calls.add(call.append(')').toString());
    }

    /** The calls recorded since the last take. */
    public static synchronized List<String> take() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }
}
