// The desktop runner: plays the game in a window, or headless for tests, bots and benchmarks.
#include <fstream>
#include <iostream>

#include "GameHost.h"
#include "RunnerOptions.h"
#include "ScriptRunner.h"

int main(int argc, char** argv) {
    RunnerOptions options;
    std::string error;
    if (!RunnerOptions::parse(argc, argv, &options, &error)) {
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
