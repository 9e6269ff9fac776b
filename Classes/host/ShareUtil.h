// The game's calls for sharing through the host activity.
#pragma once

#include <string>

// Nothing in the game shares yet; the calls are kept for the host's sharing methods.
class ShareUtil {
public:
    // Shares a score with the picture at `path`; the host takes the path first, then the score.
    static void share(int score, const std::string& path);
    static void shareTip();
};
