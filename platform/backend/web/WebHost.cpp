#include "platform/backend/web/WebHost.h"

#include <emscripten.h>

#include "platform/base/RapidJson.h"

// 0 or 1: the page's answer; -1: the page has no function of that name.
// clang-format off
EM_JS(int, zv_host_call, (const char* method, const char* argsJson), {
    var host = typeof window !== "undefined" ? window.zelvoraHost : undefined;
    var name = UTF8ToString(method);
    if (!host || typeof host[name] !== "function") return -1;
    try {
        // Any truthy answer counts as 1.
        return host[name].apply(host, JSON.parse(UTF8ToString(argsJson))) ? 1 : 0;
    } catch (e) {
        // A function that throws answers 0, not -1, so the desktop's answer is not used in its
        // place.
        console.warn("host: the page's " + name + " failed: " + e);
        return 0;
    }
});
// clang-format on

namespace zv {
namespace {
// Arguments keep their order, and those not of kind Int are written as strings. The explicit
// length makes the writer escape embedded zero characters instead of stopping there.
std::string argsJson(const HostBridge::Args& args) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartArray();
    for (const HostBridge::Arg& a : args) {
        if (a.kind() == HostBridge::Arg::Kind::Int)
            w.Int(a.intValue());
        else
            w.String(a.text().data(), static_cast<rapidjson::SizeType>(a.text().size()));
    }
    w.EndArray();
    return buffer.GetString();
}
}  // namespace

void WebHost::invokeVoid(const std::string& classPath, const std::string& method,
                         const std::string& signature, const Args& args) {
    count(method);
    // A page with a function of its own for the call answers it; otherwise the desktop's
    // answer stands (for a video, the reward card).
    if (zv_host_call(method.c_str(), argsJson(args).c_str()) < 0) answerCall(method);
}

bool WebHost::invokeBoolean(const std::string& classPath, const std::string& method,
                            const std::string& signature, const Args& args) {
    // Runs even when the page will answer, so that the call is still counted.
    bool desktop = DesktopHost::invokeBoolean(classPath, method, signature, args);
    int page = zv_host_call(method.c_str(), argsJson(args).c_str());
    return page < 0 ? desktop : page == 1;
}

}  // namespace zv
