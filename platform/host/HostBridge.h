// The one narrow seam to the host activity: static host methods by class, name and signature.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zv {

// A host method is named by its class path ("com/vantorix/jorvellan/AppActivity"), its name
// and its JNI signature ("(Ljava/lang/String;I)V"). The parameter types a host understands are
// int ("I") and text ("Ljava/lang/String;"); results are none ("V") or a boolean ("Z").
//
// Failure policy: a call never fails loudly towards the game. A call whose arguments do not
// fit its signature is refused with a log line before it reaches the host; a host that cannot
// find the class or method skips the call; a query that was refused or skipped answers false.
//
// The process-wide current host is set once by whoever starts the game (the desktop runner,
// or the JNI load of the library); without one, queries answer false and calls do nothing.
// The current host is not owned here and must outlive its time as the current one.
//
// The host calls back once: videoClosed(), when a rewarded video has been watched. It must be
// called on the game-loop thread; nothing here re-posts it (see docs/host-bridge.md).
class HostBridge {
public:
    // The host activity's class: the game's advertisement and video calls go to it, its class
    // loader resolves every host class, and its native method closeVideo is the one call back.
    static constexpr const char* kActivityClass = "com/vantorix/jorvellan/AppActivity";

    // One argument of a host call: an int or a text, passed in the signature's order.
    class Arg {
    public:
        enum class Kind { Int, Text };
        Arg(int value) : kind_(Kind::Int), int_(value) {}
        Arg(std::string value) : kind_(Kind::Text), text_(std::move(value)) {}
        Arg(const char* value) : kind_(Kind::Text), text_(value ? value : "") {}

        Kind kind() const { return kind_; }
        int intValue() const { return int_; }
        const std::string& text() const { return text_; }

    private:
        Kind kind_;
        int int_ = 0;
        std::string text_;
    };
    using Args = std::vector<Arg>;
    using VideoClosedHandler = void (*)();

    virtual ~HostBridge() = default;

    // The current host, or nullptr. setCurrent returns the previous one.
    static HostBridge* current();
    static HostBridge* setCurrent(HostBridge* host);

    // Through the current host; nothing (false) without one.
    static void callVoid(const std::string& classPath, const std::string& method,
                         const std::string& signature, const Args& args = {});
    static bool callBoolean(const std::string& classPath, const std::string& method,
                            const std::string& signature, const Args& args = {});

    // The game's answer to a watched video, installed by the game when its code is loaded
    // (which may be on the host's loading thread).
    static void setVideoClosedHandler(VideoClosedHandler handler);
    static VideoClosedHandler videoClosedHandler();
    // The host's callback: runs the installed handler on the calling (game-loop) thread; logs
    // and does nothing when no handler is installed.
    static void videoClosed();

    // Whether `args` fit the parameters of `signature` and its result is `result` ('V' or
    // 'Z'). Only the parameter types listed above are understood.
    static bool fits(const std::string& signature, char result, const Args& args);

    // A ()V-style call: refused with a log line unless the arguments fit, then handed on.
    void callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature, const Args& args = {});
    // A ()Z-style query: false when refused, skipped or answered false.
    bool callStaticBooleanMethod(const std::string& classPath, const std::string& method,
                                 const std::string& signature, const Args& args = {});

protected:
    // Called only with arguments that fit the signature.
    virtual void invokeVoid(const std::string& classPath, const std::string& method,
                            const std::string& signature, const Args& args) = 0;
    virtual bool invokeBoolean(const std::string& classPath, const std::string& method,
                               const std::string& signature, const Args& args) = 0;
};

}  // namespace zv
