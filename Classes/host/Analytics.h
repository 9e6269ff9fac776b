// The game's analytics points: start-up and the start, pass and loss of each level.
#pragma once

// This host collects no analytics; the calls stay at their points so that a host which does
// needs no change in the screens.
class Analytics {
public:
    static void setAccount();
    static void onBegin(int level);
    static void onComplete(int level);
    static void onFailed(int level);
};
