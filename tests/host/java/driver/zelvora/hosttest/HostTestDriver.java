package zelvora.hosttest;

import java.io.IOException;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

/**
 * Drives the game's host calls inside a real Java VM.
 *
 * <p>Usage: HostTestDriver full|lacking HOST_CLASSES LIBZELVORA TEST_HOOKS. The host classes are
 * loaded through their own class loader, which the system class loader cannot see into, as an
 * application's classes are on a device; loading the activity class loads the game's library.
 * The test hooks library calls the game's wrappers and reads the game state.
 */
public final class HostTestDriver {
    /**
     * Calls the game's wrapper `name` with `number` and `text` as its arguments where it takes
     * any; answers its boolean (0 or 1; 0 for a wrapper without an answer), -1 for an unknown
     * name, 2 when the call left a Java exception pending.
     */
    static native int callWrapper(String name, int number, String text);
    /** The same, on a thread the Java VM did not start. */
    static native int callWrapperOnNativeThread(String name, int number, String text);
    static native boolean openStore(String dir);
    static native void closeStore();
    /** Registers stand-ins for the lucky wheel, the game layer and the currency shop. */
    static native void registerRewardScreens();
    static native void setLuckyVideo(boolean on);
    static native boolean getLuckyVideo();
    static native void setRelive(boolean on);
    /** The rewards the stand-in screens granted since the last take: "wheel", "relive", "shop". */
    static native String takeRewards();
    /** The game's debug log lines since the last take, one per line. */
    static native String takeLog();

    private static int checks;
    private static int failures;

    private HostTestDriver() {}

    private static void check(boolean ok, String what) {
        checks++;
        if (!ok) {
            failures++;
            System.err.println("FAIL: " + what);
        }
    }

    private static void expect(String wrapper, int answer, int got, String... hostCalls) {
        check(got != 2, wrapper + " leaves no Java exception pending");
        check(got == answer, wrapper + " answers " + answer + ", got " + got);
        List<String> seen = HostRecorder.take();
        check(seen.equals(List.of(hostCalls)),
                wrapper + " reaches " + List.of(hostCalls) + ", got " + seen);
    }

    private static void call(String wrapper, int number, String text, int answer,
            String... hostCalls) {
        expect(wrapper, answer, callWrapper(wrapper, number, text), hostCalls);
    }

    private static void callOnNativeThread(String wrapper, int number, String text, int answer,
            String... hostCalls) {
        expect(wrapper + " on a native thread", answer,
                callWrapperOnNativeThread(wrapper, number, text), hostCalls);
    }

    private static int count(String text, String needle) {
        int n = 0;
        for (int at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + 1)) n++;
        return n;
    }

    /** Every wrapper reaches its method with its arguments in order, from any thread. */
    private static void fullHost() {
        HostRecorder.selfAd = true;
        HostRecorder.videoAvailable = true;
        // A path outside ASCII, with a character beyond the basic plane, arrives unchanged.
        String path = "/sdcard/Zelvora/星 🌟 shot.png";
        call("showIntersAd", 0, "", 1, "showInterAd()");
        call("isShowSelfAd", 0, "", 1, "isShowSelfAd()");
        call("showSelfAd", 0, "", 0, "showSelfAd()");
        call("showAwardRedeo", 0, "", 0, "playVideoAd()");
        call("hasAwardRedeo", 0, "", 1, "hasVideoAd()");
        call("showLeader", 7, "", 0, "showLeader(7)");
        call("share", 42, path, 0, "share(" + path + ",42)");
        call("shareTip", 0, "", 0, "shareTip()");
        for (String silent : List.of("showInlineAd", "hideInlineAd", "clearInlineAd", "setAccount",
                     "onBegin", "onComplete", "onFailed")) {
            call(silent, 3, "", 0);
        }
        HostRecorder.selfAd = false;
        HostRecorder.videoAvailable = false;
        call("isShowSelfAd", 0, "", 0, "isShowSelfAd()");
        call("hasAwardRedeo", 0, "", 0, "hasVideoAd()");
        String log = takeLog();
        check(log.isEmpty(), "a complete host logs nothing, got: " + log);

        // Only the activity's class loader knows the host classes here. The threads are
        // attached for their calls and detached when they end.
        int threads = Thread.getAllStackTraces().size();
        HostRecorder.videoAvailable = true;
        callOnNativeThread("hasAwardRedeo", 0, "", 1, "hasVideoAd()");
        callOnNativeThread("share", 5, "a.png", 0, "share(a.png,5)");
        callOnNativeThread("showIntersAd", 0, "", 1, "showInterAd()");
        int left = Thread.getAllStackTraces().size();
        check(left == threads, "native threads leave no Java thread behind: " + threads + " before, "
                + left + " after");

        HostRecorder.videoQueryThrows = true;
        call("hasAwardRedeo", 0, "", 0, "hasVideoAd()");
        HostRecorder.videoQueryThrows = false;
        log = takeLog();
        check(count(log, "IllegalStateException: video service gone") == 1,
                "a host method that throws is logged, got: " + log);
        call("hasAwardRedeo", 0, "", 1, "hasVideoAd()");
    }

    /** Missing classes and methods skip their calls; queries then answer false. */
    private static void lackingHost() {
        HostRecorder.videoAvailable = true;
        call("hasAwardRedeo", 0, "", 0);
        call("hasAwardRedeo", 0, "", 0);
        callOnNativeThread("hasAwardRedeo", 0, "", 0);
        call("isShowSelfAd", 0, "", 0);
        call("share", 42, "shot.png", 0);
        call("shareTip", 0, "", 0);
        // The rest of the host still works.
        call("showIntersAd", 0, "", 1, "showInterAd()");
        call("showLeader", -1, "", 0, "showLeader(-1)");
        String log = takeLog();
        check(count(log, "com/vantorix/jorvellan/AppActivity.hasVideoAd()Z not found") == 1,
                "a missing method is logged once, got: " + log);
        check(count(log, "com/vantorix/jorvellan/AppActivity.isShowSelfAd()Z not found") == 1,
                "a method of another signature counts as missing, got: " + log);
        check(count(log, "class vanto/games/zinnober/AppActivity not found") == 1,
                "a missing class is logged once, got: " + log);
    }

    /**
     * The host's closeVideo grants exactly one reward for a video the game asked for: the wheel
     * first, then relive, then the shop; a second closeVideo, or one for no video, grants nothing.
     */
    private static void rewards(Class<?> activity) throws ReflectiveOperationException {
        registerRewardScreens();
        Method closeVideo = activity.getMethod("closeVideo");
        Object[][] cases = {
            // lucky-video flag, relive flag, the reward
            {true, true, "wheel"},
            {true, false, "wheel"},
            {false, true, "relive"},
            {false, false, "shop"},
        };
        for (Object[] c : cases) {
            boolean lucky = (Boolean) c[0];
            boolean relive = (Boolean) c[1];
            setLuckyVideo(lucky);
            // The game asks for the video first, as its screens do.
            callWrapper("showAwardRedeo", 0, "");
            setRelive(relive);
            HostRecorder.take();
            takeRewards();
            closeVideo.invoke(null);
            String what = "closeVideo with lucky video " + lucky + " and relive " + relive;
            String granted = takeRewards();
            check(granted.equals(c[2]), what + " grants " + c[2] + ", got [" + granted + "]");
            check(!getLuckyVideo(), what + " leaves the lucky-video flag cleared");
            closeVideo.invoke(null);
            granted = takeRewards();
            check(granted.isEmpty(), what + ", reported twice, grants once, got [" + granted + "]");
        }
        setRelive(false);
        closeVideo.invoke(null);
        String unasked = takeRewards();
        check(unasked.isEmpty(), "closeVideo for no video grants nothing, got [" + unasked + "]");
        check(HostRecorder.take().isEmpty(), "a watched video calls nothing in the host");
    }

    private static void removeAll(Path dir) throws IOException {
        try (Stream<Path> paths = Files.walk(dir)) {
            for (Path p : (Iterable<Path>) paths.sorted(Comparator.reverseOrder())::iterator) {
                Files.deleteIfExists(p);
            }
        }
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 4 || !(args[0].equals("full") || args[0].equals("lacking"))) {
            System.err.println(
                    "usage: HostTestDriver full|lacking HOST_CLASSES LIBZELVORA TEST_HOOKS");
            System.exit(2);
        }
        System.setProperty("zelvora.library", args[2]);
        URLClassLoader hostLoader = new URLClassLoader(
                new URL[] {Paths.get(args[1]).toUri().toURL()}, HostTestDriver.class.getClassLoader());
        Class<?> activity = Class.forName("com.vantorix.jorvellan.AppActivity", true, hostLoader);
        check(activity.getClassLoader() == hostLoader, "the host classes come from their own loader");
        System.load(args[3]);

        Path data = Files.createTempDirectory("zelvora-host-test");
        try {
            check(openStore(data.toString()), "the settings store opens");
            takeLog();
            if (args[0].equals("full")) {
                fullHost();
            } else {
                lackingHost();
            }
            rewards(activity);
            // One line for each closeVideo of no video asked for: the four second reports and the
            // one for nothing.
            String log = takeLog();
            check(count(log, "video: the host reports a rewarded video the game did not ask for")
                            == 5 && log.split("\n").length == 5,
                    "granting rewards logs only the closeVideos that pay nothing, got: " + log);
        } finally {
            closeStore();
            removeAll(data);
        }
        System.out.println(args[0] + ": " + (checks - failures) + " of " + checks + " checks passed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
