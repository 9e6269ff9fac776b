// The desktop runner's stand-in for the host activity: it answers queries and counts calls.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/host/HostBridge.h"

namespace zv {

// No advertisement is ever shown. Every call and query that reaches it is counted by host
// method name ("showInterAd", "hasVideoAd", ...), whatever its class, for the runner's dump.
// "hasVideoAd" answers whether a rewarded video is switched on (on in a window and in the page;
// headless, the runner's --video and `host video on/off`); every other query answers false.
// "playVideoAd" while videos are on runs the video player, which shows whatever stands in for a
// video and reports it watched through HostBridge::videoClosed(), as the real host would.
//
// Main thread only.
class DesktopHost : public HostBridge {
public:
    using VideoPlayer = std::function<void()>;

    void setVideoAvailable(bool available) { videoAvailable_ = available; }
    bool isVideoAvailable() const { return videoAvailable_; }
    // What plays a rewarded video; none: the call is only counted.
    void setVideoPlayer(VideoPlayer player) { player_ = std::move(player); }

    // Calls and queries so far, by host method name; a name never called is absent.
    const std::map<std::string, int>& callCounts() const { return counts_; }
    int callCount(const std::string& method) const;
    void resetCounts() { counts_.clear(); }

protected:
    void count(const std::string& method) { ++counts_[method]; }
    // The desktop's answer to a call once counted: a rewarded video plays when videos are on.
    void answerCall(const std::string& method);

    void invokeVoid(const std::string& classPath, const std::string& method,
                    const std::string& signature, const Args& args) override;
    bool invokeBoolean(const std::string& classPath, const std::string& method,
                       const std::string& signature, const Args& args) override;

private:
    bool videoAvailable_ = false;
    VideoPlayer player_;
    std::map<std::string, int> counts_;
};

}  // namespace zv
