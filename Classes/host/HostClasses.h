// Class paths of the host activity's classes that the game's host calls reach.
#pragma once

#include "platform/host/HostBridge.h"

// Advertisements, videos, and the native method closeVideo.
constexpr const char* kHostActivityClass = zv::HostBridge::kActivityClass;
// Sharing.
constexpr const char kShareActivityClass[] = "vanto/games/zinnober/AppActivity";
