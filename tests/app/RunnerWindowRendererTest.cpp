// The runner's window chooses its renderer without holding the window up for the GL helper:
// on a display whose GL driver draws on the CPU it never loads that driver, and when the helper
// names a hardware driver after the window is up, the window moves to the GPU and draws the
// game as the headless runner does. Needs a display (one of its own on Xvfb when there is none).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/FileUtils.h"
#include "platform/scene/Image.h"
#include "support/RunnerProcess.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

#ifndef ZELVORA_RUNNER
#define ZELVORA_RUNNER "zelvora"
#endif

extern char** environ;

namespace {

const char* const kClock = "1700000000";
// Under the leak checker, what the desktop's libraries (GL among them) keep is not the game's.
const std::string kLeaks = std::string("LSAN_OPTIONS=suppressions=") + ZELVORA_TEST_SOURCE_DIR +
                           "/tests/app/window.lsan-suppressions";

// The runner in a window, driven by a script on its standard input one batch at a time.
class WindowRunner {
public:
    WindowRunner(const TempDir& dir, const std::vector<std::string>& environment)
        : errPath_(dir.file("stderr.txt")) {
        std::vector<std::string> args = {ZELVORA_RUNNER, "--data",   dir.file("data"),
                                         "--clock",      kClock,     "--shots",
                                         dir.path(),     "--script", "-"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.insert(env.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(err, 2);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        close(err);
        input_ = in[1];
        output_ = fdopen(out[0], "r");
    }
    ~WindowRunner() {
        if (pid_ > 0 && !finished_) {
            kill(pid_, SIGKILL);
            finish();
        }
    }

    bool started() const { return pid_ > 0 && output_; }
    pid_t pid() const { return pid_; }

    // Runs `commands` and returns what they printed.
    std::vector<std::string> run(const std::string& commands) {
        const std::string text = commands + "echo --batch--\n";
        std::vector<std::string> lines;
        if (write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            return lines;
        char line[65536];
        while (std::fgets(line, sizeof line, output_)) {
            std::string l(line);
            while (!l.empty() && l.back() == '\n') l.pop_back();
            if (l == "--batch--") break;
            lines.push_back(l);
        }
        return lines;
    }
    // Runs frames until standard error names the window's renderer or `seconds` have passed.
    bool untilRendererChosen(int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            run("frames 5\n");
            if (errors().find("window renderer:") != std::string::npos) return true;
        }
        return false;
    }
    std::string errors() const {
        std::ifstream in(errPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The shared objects the runner has mapped now.
    std::string maps() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/maps");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The frame the game is at, from a dump.
    int frame() {
        for (const std::string& line : run("dump\n")) {
            size_t at = line.find("\"frame\":");
            if (at != std::string::npos) return std::atoi(line.c_str() + at + 8);
        }
        return -1;
    }
    // Ends the script; the runner's exit status.
    int finish() {
        finished_ = true;
        if (input_ >= 0) close(input_);
        input_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        if (output_) std::fclose(output_);
        output_ = nullptr;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    std::string errPath_;
    pid_t pid_ = -1;
    int input_ = -1;
    FILE* output_ = nullptr;
    bool finished_ = false;
};

int countOf(const std::string& text, const std::string& piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// Whether the maps name a GL driver (Mesa's, or the GL dispatch library that loads one).
bool glLoaded(const std::string& maps) {
    for (const char* lib : {"_dri.so", "libGLX", "libGL.so", "libEGL", "libLLVM", "libgallium"})
        if (maps.find(lib) != std::string::npos) return true;
    return false;
}

class RunnerWindowRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbDisplay::ensure()) GTEST_SKIP() << "no display, and no Xvfb to make one";
    }
};

TEST_F(RunnerWindowRendererTest, ADisplayWhoseGlDrawsOnTheCpuNeverLoadsItIntoTheGame) {
    TempDir dir;
    WindowRunner runner(dir, {"SDL_AUDIODRIVER=dummy", kLeaks});
    ASSERT_TRUE(runner.started());
    ASSERT_TRUE(runner.untilRendererChosen(20)) << runner.errors();
    const std::string errors = runner.errors();
    if (errors.find("window renderer: gpu") != std::string::npos)
        GTEST_SKIP() << "this display's GL driver is hardware";
    EXPECT_EQ(countOf(errors, "window renderer:"), 1) << errors;
    // Frames drawn after the choice do not load it either.
    runner.run("frames 30\n");
    EXPECT_FALSE(glLoaded(runner.maps())) << runner.maps();
    EXPECT_EQ(runner.finish(), 0);
    EXPECT_EQ(countOf(runner.errors(), "window renderer:"), 1) << runner.errors();
}

TEST_F(RunnerWindowRendererTest, AHardwareDriverNamedLateMovesTheWindowToTheGpu) {
    TempDir dir;
    // The helper names the driver only once the test has let it.
    const std::string release = dir.file("release");
    WindowRunner runner(
        dir, {"SDL_AUDIODRIVER=dummy", kLeaks, "ZELVORA_GL_PROBE_ANSWER=Test Hardware GL",
              "ZELVORA_GL_PROBE_RELEASE=" + release});
    ASSERT_TRUE(runner.started());
    runner.run("frames 2\n");
    // The window is up and drawing before the answer, in software.
    EXPECT_EQ(runner.errors().find("window renderer:"), std::string::npos) << runner.errors();
    EXPECT_FALSE(glLoaded(runner.maps()));
    std::ofstream(release) << "go\n";
    ASSERT_TRUE(runner.untilRendererChosen(60)) << runner.errors();
    const std::string errors = runner.errors();
    if (errors.find("the GPU renderer cannot draw here") != std::string::npos)
        GTEST_SKIP() << "no GPU renderer on this display";
    EXPECT_EQ(countOf(errors, "window renderer: gpu (GL driver \"Test Hardware GL\")"), 1)
        << errors;
    EXPECT_EQ(countOf(errors, "window renderer:"), 1) << errors;
    EXPECT_TRUE(glLoaded(runner.maps()));

    // The game goes on in the new window and draws what the headless runner draws.
    const int frame = runner.frame();
    ASSERT_GT(frame, 0);
    const int at = (frame / 600 + 1) * 600;
    runner.run("frames " + std::to_string(at - frame) + "\nshot window.png\n");
    EXPECT_EQ(runner.frame(), at);
    EXPECT_EQ(runner.finish(), 0);
    TempDir headlessData;
    RunnerResult headless =
        runRunner({"--data", headlessData.path(), "--clock", kClock, "--shots", dir.path()},
                  "frames " + std::to_string(at) + "\nshot headless.png\n");
    ASSERT_EQ(headless.status, 0) << headless.err;
    zv::Image window, reference;
    std::string error;
    ASSERT_TRUE(window.initWithPngFile(dir.file("window.png"), &error)) << error;
    ASSERT_TRUE(reference.initWithPngFile(dir.file("headless.png"), &error)) << error;
    ASSERT_EQ(window.width(), reference.width());
    ASSERT_EQ(window.height(), reference.height());
    // The GPU filters scaled pictures linearly where the software path takes the nearest
    // texel: edges inside scaled pictures may differ a little, nothing else.
    int off = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) {
            zv::Color4B a = window.colorAt(x, y), b = reference.colorAt(x, y);
            off += std::abs(a.r - b.r) > 48 || std::abs(a.g - b.g) > 48 || std::abs(a.b - b.b) > 48;
        }
    EXPECT_LT(off, window.width() * window.height() / 100) << off << " pixels differ";
}

}  // namespace
