/*
 * Finds or starts the X display for window tests. The forked server reports its display number
 * through a pipe, and the parent waits for that line before it sets DISPLAY.
 */
#include "support/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

bool XvfbDisplay::ensure() {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    static XvfbDisplay server;
    // Runs start() once; a failure is remembered and not tried again.
    static bool started = server.start();
    return started;
}

bool XvfbDisplay::start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    // The server writes the display number it took to the descriptor it is given.
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                          "1280x1400x24", "-nolisten",  "tcp",      "-noreset", nullptr};
    pid_ = fork();
    if (pid_ == 0) {
        // The server goes with the test program, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) dup2(devNull, 2);
        execvp("Xvfb", const_cast<char* const*>(argv));
        _exit(127);
    }
    // With the parent's write end closed, a server that dies early shows up as end of file instead
    // of a full timeout.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return false;
    }
    // Each byte may take up to ten seconds; "99" and a newline make DISPLAY ":99".
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // pid_ stays set, so the destructor still stops and reaps the child.
    if (number.empty()) return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}
