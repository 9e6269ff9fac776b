// Runs the real runner headless with a script and collects what it prints.
#pragma once

#include <string>
#include <vector>

struct RunnerResult {
    int status = -1;
    std::vector<std::string> out;  // standard output, line by line
    std::string err;               // standard error
};

// Runs `zelvora --headless <args> --script -` with `script` on standard input.
RunnerResult runRunner(const std::vector<std::string>& args, const std::string& script);

// Runs `zelvora --headless <args>` as they are, with an empty standard input.
RunnerResult runRunnerArgs(const std::vector<std::string>& args);

// The text of a script file under tests/scripts, e.g. "play/first-guided-pair.zvs", for a test
// that runs it and then checks what only C++ can (a shot's pixels); empty when it cannot be read.
std::string scriptFile(const std::string& relative);

// As runRunner, with NAME=VALUE entries added to the runner's environment.
RunnerResult runRunnerWithEnvironment(const std::vector<std::string>& args,
                                      const std::string& script,
                                      const std::vector<std::string>& environment);
