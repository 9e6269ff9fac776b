// The desktop runner's stand-in for the host activity: it answers queries and counts calls.
#pragma once

#include <map>
#include <string>

#include "platform/host/HostBridge.h"

namespace zv {

// No advertisement or video is ever shown. Every call and query that reaches it is counted by
// host method name ("showInterAd", "hasVideoAd", ...), whatever its class, for the runner's
// dump. "hasVideoAd" answers whether a rewarded video is switched on (the runner's --video and
// `host video on/off`); every other query answers false. A watched video is the runner's to
// report, through HostBridge::videoClosed(), as the real host would.
//
// Main thread only.
class DesktopHost : public HostBridge {
public:
    void setVideoAvailable(bool available) { videoAvailable_ = available; }
    bool isVideoAvailable() const { return videoAvailable_; }

    // Calls and queries so far, by host method name; a name never called is absent.
    const std::map<std::string, int>& callCounts() const { return counts_; }
    int callCount(const std::string& method) const;
    void resetCounts() { counts_.clear(); }

protected:
    void invokeVoid(const std::string& classPath, const std::string& method,
                    const std::string& signature, const Args& args) override;
    bool invokeBoolean(const std::string& classPath, const std::string& method,
                       const std::string& signature, const Args& args) override;

private:
    bool videoAvailable_ = false;
    std::map<std::string, int> counts_;
};

}  // namespace zv
