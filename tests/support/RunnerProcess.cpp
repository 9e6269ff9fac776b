/*
 * Runs the runner as a child process with its standard streams on temporary files, then turns what
 * it left behind into a RunnerResult. The three runner functions differ only in what they hand to
 * run(): the script text, whether `--script -` is appended, and extra environment entries. Files
 * rather than pipes carry the output, so the parent can wait first and read afterwards without the
 * child blocking on a full pipe.
 */
#include "support/RunnerProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#ifndef ZELVORA_RUNNER
#define ZELVORA_RUNNER "zelvora"
#endif

namespace {
std::string readAll(int fd) {
    std::string s;
    char buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    return s;
}
}  // namespace

namespace {
// When the script file cannot be made or fully written, the result goes back as constructed, with
// status -1 and no output.
RunnerResult run(const std::vector<std::string>& args, const std::string& script,
                 bool scriptOnInput, const std::vector<std::string>& environment = {}) {
    RunnerResult result;
    char scriptPath[] = "/tmp/zelvora-script-XXXXXX";
    int fd = mkostemp(scriptPath, O_CLOEXEC);
    if (fd < 0) return result;
    if (write(fd, script.data(), script.size()) != static_cast<ssize_t>(script.size())) {
        close(fd);
        return result;
    }
    close(fd);
    char outPath[] = "/tmp/zelvora-out-XXXXXX";
    char errPath[] = "/tmp/zelvora-err-XXXXXX";
    int outFd = mkostemp(outPath, O_CLOEXEC);
    int errFd = mkostemp(errPath, O_CLOEXEC);
    // Everything the child needs is made before the fork: a test may run runners from several
    // threads, and a forked child of a threaded process must not allocate.
    std::vector<std::string> all = {ZELVORA_RUNNER, "--headless"};
    all.insert(all.end(), args.begin(), args.end());
    if (scriptOnInput) {
        all.push_back("--script");
        all.push_back("-");
    }
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Opened afresh so that the child reads the script from its first byte.
    int in = open(scriptPath, O_RDONLY | O_CLOEXEC);
    pid_t pid = fork();
    if (pid == 0) {
        // dup2 leaves close-on-exec off on the copies, so of these files the runner keeps only
        // descriptors 0, 1 and 2.
        dup2(in, 0);
        dup2(outFd, 1);
        dup2(errFd, 2);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    close(in);
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal is reported the shell's way: signal 11 gives 139.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The child wrote through the same open files, so their shared offset stands at the end of the
    // output.
    lseek(outFd, 0, SEEK_SET);
    lseek(errFd, 0, SEEK_SET);
    std::istringstream lines(readAll(outFd));
    result.err = readAll(errFd);
    // An empty line in the middle is kept, and a last line without a newline still counts.
    for (std::string line; std::getline(lines, line);) result.out.push_back(line);
    close(outFd);
    close(errFd);
    unlink(scriptPath);
    unlink(outPath);
    unlink(errPath);
    return result;
}
}  // namespace

RunnerResult runRunner(const std::vector<std::string>& args, const std::string& script) {
    return run(args, script, true);
}

RunnerResult runRunnerArgs(const std::vector<std::string>& args) {
    return run(args, "", false);
}

std::string scriptFile(const std::string& relative) {
    std::ifstream in(std::string(ZELVORA_TEST_SOURCE_DIR) + "/tests/scripts/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

RunnerResult runRunnerWithEnvironment(const std::vector<std::string>& args,
                                      const std::string& script,
                                      const std::vector<std::string>& environment) {
    return run(args, script, true, environment);
}
