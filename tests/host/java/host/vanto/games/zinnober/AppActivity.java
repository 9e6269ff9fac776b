package vanto.games.zinnober;

import zelvora.hosttest.HostRecorder;

/** The host's sharing class. */
public class AppActivity {
    public static void share(String path, int score) {
        HostRecorder.record("share", path, score);
    }

    public static void shareTip() {
        HostRecorder.record("shareTip");
    }
}
