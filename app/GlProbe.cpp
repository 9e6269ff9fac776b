#include "GlProbe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend/sdl/SdlRenderer.h"

extern char** environ;

// A child nobody asked about is still collected here: a zero timeout kills it unless it has
// already finished, so no zombie stays behind.
GlProbe::~GlProbe() {
    if (!done_) result(0);
}

bool GlProbe::start() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on descriptor 1 loses the close-on-exec flag, so stdout is the child's only
    // hold on the pipe.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char self[] = "/proc/self/exe";
    char flag[] = "--gl-probe";
    char* argv[] = {self, flag, nullptr};
    int rc = posix_spawn(&pid_, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent kept its own write end open, read() would never report end of file.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        pid_ = -1;
        return false;
    }
    fd_ = fds[0];
    return true;
}

std::optional<std::string> GlProbe::poll() {
    if (done_ || collect(0)) return answer_;
    return std::nullopt;
}

bool GlProbe::awaitsRelease() {
    const char* release = std::getenv(kReleaseVariable);
    return release && *release;
}

std::string GlProbe::result(int timeoutMs) {
    if (!done_ && !collect(timeoutMs)) finish(true, false);
    return answer_;
}

bool GlProbe::collect(int timeoutMs) {
    if (done_) return true;
    if (fd_ < 0) {
        done_ = true;
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        deadline - std::chrono::steady_clock::now())
                                        .count());
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, std::max(0, left)) <= 0) return false;
        char buf[256];
        ssize_t n = read(fd_, buf, sizeof buf);
        if (n <= 0) break;
        out_.append(buf, static_cast<size_t>(n));
    }
    finish(false, true);
    return true;
}

void GlProbe::finish(bool kill, bool ended) {
    done_ = true;
    close(fd_);
    fd_ = -1;
    int status = 0;
    if (kill) ::kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        while (!out_.empty() && (out_.back() == '\n' || out_.back() == '\r')) out_.pop_back();
        answer_ = out_;
    }
}

int GlProbe::runHelper() {
    // Tests stand in for a display's driver: the name it gives, and the moment it gives it (once
    // the test has made the release file), so that what the window does before the answer is
    // seen however slow the machine is.
    const char* stand = std::getenv(kAnswerVariable);
    if (awaitsRelease()) {
        const char* release = std::getenv(kReleaseVariable);
        const pid_t parent = getppid();
        while (::access(release, F_OK) != 0) {
            // A runner that ended (or was ended) takes its question with it.
            if (getppid() != parent) _exit(1);
            usleep(5000);
        }
    }
    std::string name = stand ? stand : zv::SdlRenderer::probeGlRenderer();
    if (name.empty()) _exit(1);
    std::printf("%s\n", name.c_str());
    std::fflush(stdout);
    // Nothing of this process outlives the answer: the GL driver's exit handlers (and a leak
    // checker's report on what it keeps) are skipped.
    _exit(0);
}
