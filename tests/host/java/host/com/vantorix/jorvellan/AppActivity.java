package com.vantorix.jorvellan;

import zelvora.hosttest.HostRecorder;

/** A host activity with every method the game calls; it loads the game's library as a real host does. */
public class AppActivity {
    static {
        System.load(System.getProperty("zelvora.library"));
    }

    /** The game's reward for a watched video. */
    public static native void closeVideo();

    public static void showInterAd() {
        HostRecorder.record("showInterAd");
    }

    public static boolean isShowSelfAd() {
        HostRecorder.record("isShowSelfAd");
        return HostRecorder.selfAd;
    }

    public static void showSelfAd() {
        HostRecorder.record("showSelfAd");
    }

    public static void playVideoAd() {
        HostRecorder.record("playVideoAd");
    }

    public static boolean hasVideoAd() {
        HostRecorder.record("hasVideoAd");
        if (HostRecorder.videoQueryThrows) throw new IllegalStateException("video service gone");
        return HostRecorder.videoAvailable;
    }

    public static void showLeader(int value) {
        HostRecorder.record("showLeader", value);
    }
}
