// Asks a helper process which GL driver this display has, so the runner never loads one it
// does not draw with.
#pragma once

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
    // The helper's answer, waiting for it at most `timeoutMs`; "" when there is no GL, the
    // helper failed or it did not answer in time.
    std::string result(int timeoutMs);

    // The helper's side: prints the GL_RENDERER string and returns the exit status.
    static int runHelper();

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool done_ = false;
    std::string answer_;
};
