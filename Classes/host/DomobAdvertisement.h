// The game's calls for interstitial advertisements and rewarded videos of the host activity.
#pragma once

// Each call reaches a static method of the host's activity; a host without that method, or no
// host at all, skips it and a query then answers false. A watched video is reported back
// later, through onCloseVideoAd() (VideoCallback.h), never as the answer of a call here.
class DomobAdvertisement {
public:
    // Always true: the game scene's timer records the time of the show on it.
    static bool showIntersAd();
    static bool isShowSelfAd();
    static void showSelfAd();
    // Asks for a rewarded video; the reward comes through onCloseVideoAd(). The video is
    // pending from here until the host reports it watched.
    static void showAwardRedeo();
    // True when a rewarded video can play now.
    static bool hasAwardRedeo();
    static void showLeader(int value);

    // A host may report a video the game never asked for, or one video twice; only a video
    // asked for here earns a reward, and only once. One video plays at a time, so asking again
    // while one is pending leaves one pending. A video the player abandons stays pending (no
    // host reports that), until the next report.
    static bool isVideoPending();
    // True, once, for the pending video: it is no longer pending afterwards.
    static bool takePendingVideo();
    // Nothing pending (tests).
    static void forgetPendingVideo();

    // This host has no inline banner; kept for the screens that call them.
    static void showInlineAd() {}
    static void hideInlineAd() {}
    static void clearInlineAd() {}
};
