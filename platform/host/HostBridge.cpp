/*
 * Routes static calls from the game to whichever host is installed, and the host's video report
 * back to the game's handler. A call passes from the static entry point to the current host, has
 * its arguments checked against the signature text, and only then reaches the host's own invoke
 * method. With no host installed, void calls do nothing and queries answer false.
 */
#include "platform/host/HostBridge.h"

#include <atomic>

#include "platform/base/Log.h"

namespace zv {
namespace {
// Both are set at load or start-up, possibly on another thread than the game loop (the JNI
// load runs on the host's thread), and only read afterwards.
std::atomic<HostBridge*> g_current{nullptr};
std::atomic<HostBridge::VideoClosedHandler> g_videoClosed{nullptr};

const char kTextType[] = "Ljava/lang/String;";

std::string describe(const std::string& classPath, const std::string& method,
                     const std::string& signature) {
    return classPath + "." + method + signature;
}
}  // namespace

HostBridge* HostBridge::current() {
    return g_current.load();
}

HostBridge* HostBridge::setCurrent(HostBridge* host) {
    // Swaps in one atomic step and returns the former host, which is not deleted here.
    return g_current.exchange(host);
}

void HostBridge::callVoid(const std::string& classPath, const std::string& method,
                          const std::string& signature, const Args& args) {
    if (HostBridge* host = current())
        host->callStaticVoidMethod(classPath, method, signature, args);
}

bool HostBridge::callBoolean(const std::string& classPath, const std::string& method,
                             const std::string& signature, const Args& args) {
    HostBridge* host = current();
    return host && host->callStaticBooleanMethod(classPath, method, signature, args);
}

void HostBridge::setVideoClosedHandler(VideoClosedHandler handler) {
    g_videoClosed = handler;
}

HostBridge::VideoClosedHandler HostBridge::videoClosedHandler() {
    return g_videoClosed.load();
}

void HostBridge::videoClosed() {
    // Loaded once, so the null test and the call use the same handler even if another thread
    // replaces it in between.
    VideoClosedHandler handler = g_videoClosed.load();
    if (!handler) {
        log("host: a rewarded video was watched but the game has no handler for it");
        return;
    }
    handler();
}

// Walks the signature one argument at a time. For an int and a string, "(ILjava/lang/String;)V"
// moves the position from 1 to 2 to 20, and the length of 22 leaves exactly the bracket and the
// result.
bool HostBridge::fits(const std::string& signature, char result, const Args& args) {
    if (signature.empty() || signature[0] != '(') return false;
    size_t at = 1;
    for (const Arg& arg : args) {
        if (arg.kind() == Arg::Kind::Int) {
            // The position never passes the end of the text, because it advances only over
            // characters that matched; compare() would throw beyond it.
            if (signature.compare(at, 1, "I") != 0) return false;
            at += 1;
        } else {
            if (signature.compare(at, sizeof kTextType - 1, kTextType) != 0) return false;
            at += sizeof kTextType - 1;
        }
    }
    // The length is tested first, which rejects surplus parameters and keeps both index reads in
    // range.
    return signature.size() == at + 2 && signature[at] == ')' && signature[at + 1] == result;
}

void HostBridge::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                      const std::string& signature, const Args& args) {
    if (!fits(signature, 'V', args)) {
        logf("host: not calling %s: its %zu argument(s) or result do not fit the signature",
             describe(classPath, method, signature).c_str(), args.size());
        return;
    }
    invokeVoid(classPath, method, signature, args);
}

bool HostBridge::callStaticBooleanMethod(const std::string& classPath, const std::string& method,
                                         const std::string& signature, const Args& args) {
    if (!fits(signature, 'Z', args)) {
        logf("host: not asking %s: its %zu argument(s) or result do not fit the signature",
             describe(classPath, method, signature).c_str(), args.size());
        // A mismatch looks the same to the caller as a host answering no; only the log tells them
        // apart.
        return false;
    }
    return invokeBoolean(classPath, method, signature, args);
}

}  // namespace zv
