// Start-up of the runner in a real window (needs a display, e.g. under Xvfb): time from exec
// to the window being mapped and to the first drawn frame of the menu scene, and the resident
// memory 3 s after. The floor is a bare SDL program that opens a window and presents a frame
// through the window's surface, without GL, as the game's software window does (with
// ZELVORA_BARE_GL set it presents through SDL's GPU renderer instead).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "support/TempDir.h"

#ifndef ZELVORA_RUNNER
#define ZELVORA_RUNNER "zelvora"
#endif

namespace {

long long nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long residentKiB(pid_t pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    std::fclose(f);
    return kib;
}

struct Launch {
    double mappedMs = -1, frameMs = -1;
    long rssKiB = -1;
};

// Starts `argv`, reads its "startup NAME NS" lines, samples its memory 3 s after the start.
Launch launch(const char* const* argv, const char* frameMilestone) {
    Launch out;
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return out;
    long long t0 = nowNs();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFd[1], 2);
        close(pipeFd[0]);
        setenv("ZELVORA_TRACE_STARTUP", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    close(pipeFd[1]);
    FILE* err = fdopen(pipeFd[0], "r");
    char line[512];
    while ((out.mappedMs < 0 || out.frameMs < 0) && std::fgets(line, sizeof line, err)) {
        char name[64];
        long long ns = 0;
        if (std::sscanf(line, "startup %63s %lld", name, &ns) != 2) continue;
        if (!std::strcmp(name, "mapped")) out.mappedMs = (ns - t0) / 1e6;
        if (!std::strcmp(name, frameMilestone)) out.frameMs = (ns - t0) / 1e6;
    }
    long long wait = t0 + 3000000000LL - nowNs();
    if (wait > 0) usleep(static_cast<useconds_t>(wait / 1000));
    out.rssKiB = residentKiB(pid);
    kill(pid, SIGTERM);
    // Drain what it still writes so it never blocks on a full pipe while quitting.
    while (std::fgets(line, sizeof line, err)) {
    }
    std::fclose(err);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

void report(benchmark::State& state, const Launch& l) {
    state.counters["mapped_ms"] = l.mappedMs;
    state.counters["first_frame_ms"] = l.frameMs;
    state.counters["rss_MiB"] = l.rssKiB / 1024.0;
}

void BM_RunnerWindowStartup(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY (run under Xvfb)");
        return;
    }
    TempDir data;
    const char* argv[] = {ZELVORA_RUNNER, "--data", data.path().c_str(), nullptr};
    Launch l;
    for (auto _ : state) {
        l = launch(argv, "menu-frame");
        state.SetIterationTime(l.frameMs / 1000.0);
    }
    report(state, l);
}
BENCHMARK(BM_RunnerWindowStartup)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor: this program itself, re-run as a bare SDL window that presents one frame.
std::string selfPath;

void BM_BareSdlWindowStartup(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY (run under Xvfb)");
        return;
    }
    const char* argv[] = {selfPath.c_str(), "--bare-window", nullptr};
    Launch l;
    for (auto _ : state) {
        l = launch(argv, "frame");
        state.SetIterationTime(l.frameMs / 1000.0);
    }
    report(state, l);
}
BENCHMARK(BM_BareSdlWindowStartup)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int bareWindow() {
    auto trace = [](const char* name) {
        std::fprintf(stderr, "startup %s %lld\n", name, nowNs());
        std::fflush(stderr);
    };
    // The window's surface is then the X server's shared memory, not a GL texture.
    if (!std::getenv("ZELVORA_BARE_GL")) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 720,
                                     1280, SDL_WINDOW_SHOWN);
    if (!w) return 1;
    SDL_Renderer* r = nullptr;
    if (std::getenv("ZELVORA_BARE_GL")) {
        r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
        if (!r) return 1;
    }
    bool mapped = false, drawn = false;
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                SDL_Quit();
                return 0;
            }
            if (!mapped && e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_SHOWN ||
                 e.window.event == SDL_WINDOWEVENT_EXPOSED)) {
                mapped = true;
                trace("mapped");
            }
        }
        // A whole frame every time, as a program that does not track what changed would show.
        if (r) {
            SDL_SetRenderDrawColor(r, 40, 120, 200, 255);
            SDL_RenderClear(r);
            SDL_RenderPresent(r);
        } else if (SDL_Surface* surface = SDL_GetWindowSurface(w)) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 120, 200));
            SDL_UpdateWindowSurface(w);
        }
        if (!drawn) {
            drawn = true;
            trace("frame");
        }
        SDL_Delay(16);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && !std::strcmp(argv[1], "--bare-window")) return bareWindow();
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    selfPath = n > 0 ? std::string(self, static_cast<size_t>(n)) : argv[0];
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
