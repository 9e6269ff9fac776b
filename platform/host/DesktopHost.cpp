/*
 * Counts each host call by method name alone and answers the video query from a switch.
 */
#include "platform/host/DesktopHost.h"

namespace zv {

int DesktopHost::callCount(const std::string& method) const {
    // Looks up with find() because operator[] would add a zero entry for a name never called.
    auto it = counts_.find(method);
    return it == counts_.end() ? 0 : it->second;
}

void DesktopHost::invokeVoid(const std::string& classPath, const std::string& method,
                             const std::string& signature, const Args& args) {
    ++counts_[method];
}

bool DesktopHost::invokeBoolean(const std::string& classPath, const std::string& method,
                                const std::string& signature, const Args& args) {
    ++counts_[method];
    // Queries are counted whatever the answer.
    return method == "hasVideoAd" && videoAvailable_;
}

}  // namespace zv
