// Class paths of the host activity's classes that the game's host calls reach.
#pragma once

// Advertisements, videos, and the native method closeVideo.
constexpr const char kHostActivityClass[] = "com/vantorix/jorvellan/AppActivity";
// Sharing.
constexpr const char kShareActivityClass[] = "vanto/games/zinnober/AppActivity";
