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
    // Asks for a rewarded video; the reward comes through onCloseVideoAd().
    static void showAwardRedeo();
    // True when a rewarded video can play now.
    static bool hasAwardRedeo();
    static void showLeader(int value);

    // This host has no inline banner; kept for the screens that call them.
    static void showInlineAd() {}
    static void hideInlineAd() {}
    static void clearInlineAd() {}
};
