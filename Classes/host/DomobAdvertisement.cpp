/*
 * Forwards advertisement and video requests as static calls on kHostActivityClass, each naming a
 * method and its JNI signature.
 */
#include "host/DomobAdvertisement.h"

#include "host/HostClasses.h"
#include "platform/host/HostBridge.h"

using zv::HostBridge;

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
    HostBridge::callVoid(kHostActivityClass, "playVideoAd", "()V");
}

bool DomobAdvertisement::hasAwardRedeo() {
    return HostBridge::callBoolean(kHostActivityClass, "hasVideoAd", "()Z");
}

void DomobAdvertisement::showLeader(int value) {
    HostBridge::callVoid(kHostActivityClass, "showLeader", "(I)V", {value});
}
