/*
 * Runs a second copy of this program to find the GL driver's name and hands the parent that name
 * as text through a pipe. start() spawns the child with its stdout on the pipe, runHelper() is
 * what the child executes, and result() reads until end of file or the deadline. The first
 * result() call settles the answer and reaps the child; later calls return the stored string.
 */
#include "GlProbe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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

std::string GlProbe::result(int timeoutMs) {
    if (done_) return answer_;
    done_ = true;
    // Without a started child pid_ is -1, and kill() with -1 would signal every process it may
    // reach.
    if (fd_ < 0) return answer_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string out;
    bool ended = false;
    for (;;) {
        // Recomputed on each pass, so output arriving in pieces cannot stretch the total wait
        // beyond timeoutMs.
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        deadline - std::chrono::steady_clock::now())
                                        .count());
        pollfd p{fd_, POLLIN, 0};
        if (left < 0 || poll(&p, 1, left) <= 0) break;
        char buf[256];
        ssize_t n = read(fd_, buf, sizeof buf);
        if (n <= 0) {
            ended = true;
            break;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    close(fd_);
    fd_ = -1;
    int status = 0;
    if (!ended) kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    // Text counts only after end of file and exit status 0; a partial line from a killed child is
    // dropped.
    if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        answer_ = out;
    }
    return answer_;
}

int GlProbe::runHelper() {
    std::string name = zv::SdlRenderer::probeGlRenderer();
    if (name.empty()) _exit(1);
    std::printf("%s\n", name.c_str());
    std::fflush(stdout);
    // Nothing of this process outlives the answer: the GL driver's exit handlers (and a leak
    // checker's report on what it keeps) are skipped.
    _exit(0);
}
