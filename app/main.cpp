// The desktop runner: plays the game in a window, or headless for tests, bots and benchmarks.
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "GameHost.h"
#include "GlProbe.h"
#include "RunnerOptions.h"
#include "ScriptRunner.h"
#include "platform/store/StoreKillSwitch.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures are decoded on worker threads; each would get an allocator arena of its own,
    // and the megabytes a worker leaves in one after it ends are never given back. With one
    // arena they are, and the few threads that allocate hardly ever meet in it.
    mallopt(M_ARENA_MAX, 1);
#endif
    // The window's GL question, asked by the runner of itself (see GlProbe).
    if (argc == 2 && std::string(argv[1]) == "--gl-probe") return GlProbe::runHelper();
    RunnerOptions options;
    std::string error;
    // A script file (a recorded game among them) can name the options it was written for; the
    // command line still has the last word.
    std::vector<std::string> env;
    bool ok = RunnerOptions::parseWithScriptHeader(argc, argv, &options, &env, &error);
    if (ok) {
        for (const std::string& assignment : env) {
            const size_t eq = assignment.find('=');
            setenv(assignment.substr(0, eq).c_str(), assignment.substr(eq + 1).c_str(), 1);
        }
        tzset();
        ok = RunnerOptions::checkKillAt(std::getenv(StoreKillSwitch::kVariable), &error);
    }
    if (!ok) {
        std::cerr << error << std::endl;
        if (error != RunnerOptions::usage()) std::cerr << RunnerOptions::usage() << std::endl;
        return 2;
    }
    GameHost host(options);
    if (!host.start()) return 1;
    int status = 0;
    if (!options.script.empty()) {
        ScriptRunner runner(host, std::cout);
        if (options.script == "-") {
            status = runner.run(std::cin, std::cerr);
        } else {
            std::ifstream in(options.script);
            if (!in) {
                std::cerr << "cannot read script " << options.script << std::endl;
                host.shutdown();
                return 2;
            }
            status = runner.run(in, std::cerr);
        }
    } else if (!options.headless) {
        host.playInWindow();
    } else {
        // Headless without a script nothing drives the game: one second of frames shows that
        // it starts and stops cleanly.
        host.runFrames(60);
    }
    host.shutdown();
    return status;
}

#if defined(ZELVORA_SANITIZE)
// SDL's display code opens a D-Bus connection that the D-Bus library keeps until the process
// ends; the leak checker of the sanitizer build is told so, and only that.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif
