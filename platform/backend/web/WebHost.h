// The page's host activity: counts every call like the desktop's, and lets the page answer.
#pragma once

#include "platform/host/DesktopHost.h"

namespace zv {

// The page may define `window.zelvoraHost` with functions named after host methods
// ("hasVideoAd", "playVideoAd", ...); each call reaches the function of its name with its
// arguments, and a query takes the function's answer as a boolean. Without such a function a
// call is answered as on the desktop: a query as the video switch says, a rewarded video by the
// desktop's video player (the game's reward card). A page that shows a rewarded video of its
// own reports it watched through `zelvora.videoClosed()`.
class WebHost : public DesktopHost {
protected:
    void invokeVoid(const std::string& classPath, const std::string& method,
                    const std::string& signature, const Args& args) override;
    bool invokeBoolean(const std::string& classPath, const std::string& method,
                       const std::string& signature, const Args& args) override;
};

}  // namespace zv
