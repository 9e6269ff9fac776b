#include "host/DomobAdvertisement.h"

#include <atomic>

#include "host/HostClasses.h"
#include "platform/host/HostBridge.h"

using zv::HostBridge;

namespace {
// The game loop is the only one to ask and to be told, but the JVM host's tests drive both from
// threads of their own.
std::atomic<bool> g_videoPending{false};
}  // namespace

bool DomobAdvertisement::showIntersAd() {
    HostBridge::callVoid(kHostActivityClass, "showInterAd", "()V");
    // Answered without word from the host: callVoid hands nothing back, so true does not mean that
    // an advertisement was shown.
    return true;
}

bool DomobAdvertisement::isShowSelfAd() {
    return HostBridge::callBoolean(kHostActivityClass, "isShowSelfAd", "()Z");
}

void DomobAdvertisement::showSelfAd() {
    HostBridge::callVoid(kHostActivityClass, "showSelfAd", "()V");
}

void DomobAdvertisement::showAwardRedeo() {
    // Pending before the host hears of it: a host may report the video within the call.
    g_videoPending = true;
    HostBridge::callVoid(kHostActivityClass, "playVideoAd", "()V");
}

bool DomobAdvertisement::hasAwardRedeo() {
    return HostBridge::callBoolean(kHostActivityClass, "hasVideoAd", "()Z");
}

void DomobAdvertisement::showLeader(int value) {
    HostBridge::callVoid(kHostActivityClass, "showLeader", "(I)V", {value});
}

bool DomobAdvertisement::isVideoPending() {
    return g_videoPending.load();
}

bool DomobAdvertisement::takePendingVideo() {
    return g_videoPending.exchange(false);
}

void DomobAdvertisement::forgetPendingVideo() {
    g_videoPending = false;
}
