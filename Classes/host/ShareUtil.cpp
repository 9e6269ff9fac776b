/*
 * Forwards sharing calls to static methods of kShareActivityClass.
 */
#include "host/ShareUtil.h"

#include "host/HostClasses.h"
#include "platform/host/HostBridge.h"

using zv::HostBridge;

void ShareUtil::share(int score, const std::string& path) {
    // The signature fixes the argument order: String, then int.
    HostBridge::callVoid(kShareActivityClass, "share", "(Ljava/lang/String;I)V", {path, score});
}

void ShareUtil::shareTip() {
    HostBridge::callVoid(kShareActivityClass, "shareTip", "()V");
}
