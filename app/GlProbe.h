// Asks a helper process which GL driver this display has, so the runner never loads one it
// does not draw with.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

// The helper is the runner itself, started with `--gl-probe`: it makes a GL context on a hidden
// window, prints GL_RENDERER and exits. It runs while the runner starts up, and whatever the
// driver loads (a CPU rasterizer loads a whole compiler) stays in the helper.
class GlProbe {
public:
    ~GlProbe();
    // Starts the helper; false when it cannot be started.
    bool start();
    // The helper's answer if it has finished, without waiting: "" when there is no GL or the
    // helper failed (or was never started); nullopt while it is still at work.
    std::optional<std::string> poll();
    // The helper's answer, waiting for it at most `timeoutMs`; "" when there is no GL, the
    // helper failed or it did not answer in time (it is then ended).
    std::string result(int timeoutMs);

    // The helper's side: prints the GL_RENDERER string and returns the exit status.
    static int runHelper();

    // For tests, the helper answers with the name in kAnswerVariable instead of asking GL, and
    // with kReleaseVariable naming a file, only once that file exists.
    static constexpr const char* kAnswerVariable = "ZELVORA_GL_PROBE_ANSWER";
    static constexpr const char* kReleaseVariable = "ZELVORA_GL_PROBE_RELEASE";
    // Whether the answer waits for a release: the window then waits for it as long as it takes.
    static bool awaitsRelease();

private:
    // Reads what the helper wrote, waiting at most `timeoutMs` for it to finish; true once it
    // has, with `answer_` set.
    bool collect(int timeoutMs);
    // Reaps the helper, ending it first when `kill` is set.
    void finish(bool kill, bool ended);

    pid_t pid_ = -1;
    int fd_ = -1;
    bool done_ = false;
    std::string out_;
    std::string answer_;
};
