// The desktop runner: plays the game in a window, or headless for tests, bots and benchmarks.
#include <fstream>
#include <iostream>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "GameHost.h"
#include "GlProbe.h"
#include "RunnerOptions.h"
#include "ScriptRunner.h"

int main(int argc, char** argv) {
    // The window's GL question, asked by the runner of itself (see GlProbe).
    if (argc == 2 && std::string(argv[1]) == "--gl-probe") return GlProbe::runHelper();
    RunnerOptions options;
    std::string error;
    bool ok = RunnerOptions::parse(argc, argv, &options, &error);
    // A script file (a recorded game among them) can name the options it was written for; the
    // command line still has the last word.
    if (ok && !options.script.empty() && options.script != "-") {
        std::vector<std::string> env;
        std::vector<std::string> words = RunnerOptions::scriptHeader(options.script, &env);
        for (const std::string& assignment : env) {
            size_t eq = assignment.find('=');
            if (eq != std::string::npos && eq > 0)
                setenv(assignment.substr(0, eq).c_str(), assignment.substr(eq + 1).c_str(), 1);
        }
        tzset();
        std::vector<char*> all{argv[0]};
        for (std::string& w : words) all.push_back(w.data());
        for (int i = 1; i < argc; ++i) all.push_back(argv[i]);
        all.push_back(nullptr);
        ok = RunnerOptions::parse(static_cast<int>(all.size()) - 1, all.data(), &options, &error);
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
