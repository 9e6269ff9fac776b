// The application object: receives the host's three life-cycle calls.
#pragma once

// One instance for the life of the process; it holds no game state.
class AppDelegate {
public:
    // The launch sequence: design resolution, frame interval, the pictures of the menu's first
    // frame set decoding on worker threads, view, splash scene, level parameters, then the
    // splash runs as the first scene. Answers true.
    bool applicationDidFinishLaunching();
    // Stops the frame loop, then saves a game in progress.
    void applicationDidEnterBackground();
    // Restarts the frame loop; sounds are neither paused nor resumed here.
    void applicationWillEnterForeground();

    static constexpr float kDesignWidth = 768;
    // The tablet's 3:4 design height: shown whole and centred on any screen wider than 3:4.
    static constexpr float kDesignHeight = 1024;
};
