package com.vantorix.jorvellan;

import zelvora.hosttest.HostRecorder;

/**
 * An older host activity: it has no hasVideoAd, its isShowSelfAd takes an argument the game does
 * not pass, and it comes without the sharing class.
 */
public class AppActivity {
    static {
        System.load(System.getProperty("zelvora.library"));
    }

    public static native void closeVideo();

    public static void showInterAd() {
        HostRecorder.record("showInterAd");
    }

    public static boolean isShowSelfAd(int placement) {
        HostRecorder.record("isShowSelfAd", placement);
        return true;
    }

    public static void showSelfAd() {
        HostRecorder.record("showSelfAd");
    }

    public static void playVideoAd() {
        HostRecorder.record("playVideoAd");
    }

    public static void showLeader(int value) {
        HostRecorder.record("showLeader", value);
    }
}
