#include "state/VideoCallback.h"

#include "data/UserData.h"
#include "host/DomobAdvertisement.h"
#include "platform/base/Log.h"
#include "platform/host/HostBridge.h"
#include "state/GAMEDATA.h"

void onCloseVideoAd() {
    if (!DomobAdvertisement::takePendingVideo()) {
        zv::log("video: the host reports a rewarded video the game did not ask for; no reward");
        return;
    }
    GAMEDATA* state = GAMEDATA::getInstance();
    if (UserData::getLuckyVideo()) {
        state->startLuckyWheel();
        UserData::setLuckyVideo(false);
    } else if (state->isRelive()) {
        state->relive();
    } else {
        state->showVedioRewardHint();
    }
}

void registerVideoCallback() {
    zv::HostBridge::setVideoClosedHandler(&onCloseVideoAd);
}

namespace {
// The host's entry point lives in platform/, which cannot name the game's handler; installing
// it at load wires the shared library up without any start-up code having to remember it.
[[maybe_unused]] const bool g_registered = (registerVideoCallback(), true);
}  // namespace
