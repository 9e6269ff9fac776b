/*
 * Tallies host calls by method name alone and reacts to two names, both only while videos are on.
 */
#include "platform/host/DesktopHost.h"

namespace zv {

int DesktopHost::callCount(const std::string& method) const {
    // Uses find because operator[] would insert a zero entry for a name never called.
    auto it = counts_.find(method);
    return it == counts_.end() ? 0 : it->second;
}

void DesktopHost::answerCall(const std::string& method) {
    if (method == "playVideoAd" && videoAvailable_ && player_) player_();
}

void DesktopHost::invokeVoid(const std::string& classPath, const std::string& method,
                             const std::string& signature, const Args& args) {
    // Counted first, so the player already sees this call in the counts.
    count(method);
    answerCall(method);
}

bool DesktopHost::invokeBoolean(const std::string& classPath, const std::string& method,
                                const std::string& signature, const Args& args) {
    count(method);
    return method == "hasVideoAd" && videoAvailable_;
}

}  // namespace zv
