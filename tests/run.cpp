// tests/run.cpp -- a program run to its end under a deadline.
#include "tests/run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/child.h"

extern char** environ;

namespace {

// A file of no name, for one stream of the child's: nothing is left behind
// whatever becomes of the run.
int anonymous_file() {
    char name[] = "/tmp/korvite-run-XXXXXX";
    int fd = mkostemp(name, O_CLOEXEC);
    if (fd >= 0) unlink(name);
    return fd;
}

std::string contents(int fd) {
    std::string text;
    char buffer[65536];
    ssize_t n;
    lseek(fd, 0, SEEK_SET);
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    close(fd);
    return text;
}

// This process's environment changed by env, as "NAME=value" entries.
std::vector<std::string> environment(const std::vector<std::string>& env) {
    std::vector<std::string> out;
    auto changed = [&env](const std::string& entry) {
        std::string name = entry.substr(0, entry.find('='));
        for (const std::string& e : env)
            if (e.substr(0, e.find('=')) == name) return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!changed(*e)) out.push_back(*e);
    for (const std::string& e : env)
        if (e.find('=') != std::string::npos) out.push_back(e);
    return out;
}

// The folders to enter one after another to reach dir, so that a path longer
// than the system takes in one piece can be reached too.
std::vector<std::string> steps_to(const std::string& dir) {
    std::vector<std::string> steps;
    if (dir.empty()) return steps;
    if (dir[0] == '/') steps.push_back("/");
    std::istringstream parts(dir);
    for (std::string part; std::getline(parts, part, '/');)
        if (!part.empty()) steps.push_back(part);
    return steps;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

run_result run(const std::vector<std::string>& argv, const std::string& dir, int timeout_s,
               const std::vector<std::string>& env) {
    run_result r;
    // Everything the child needs is made here: after the fork, system calls only.
    std::vector<std::string> args = argv, envs = environment(env), steps = steps_to(dir);
    std::vector<char*> arg_list = pointers(args), env_list = pointers(envs);
    int out = anonymous_file(), err = anonymous_file(),
        null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (argv.empty() || out < 0 || err < 0 || null < 0) {
        ADD_FAILURE() << "cannot start a run";
        return r;
    }
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        if (!follow_test(parent)) _exit(126);
        for (const std::string& step : steps)
            if (chdir(step.c_str()) != 0) _exit(126);
        dup2(null, 0), dup2(out, 1), dup2(err, 2);
        execvpe(arg_list[0], arg_list.data(), env_list.data());
        _exit(127);
    }
    close(null);
    if (pid < 0) ADD_FAILURE() << "cannot start " << argv[0];
    if (pid > 0) {
        setpgid(pid, pid);  // also from here, so that no kill can come before it
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
        bool ended = false;
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            siginfo_t info{};
            ended = waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The leader is not yet reaped, so its id still names this group and no other.
        kill(-pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!ended)
            ADD_FAILURE() << argv[0] << " did not end within " << timeout_s << " s";
        else if (WIFEXITED(status))
            r.status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            r.signal = WTERMSIG(status);
    }
    r.out = contents(out);
    r.err = contents(err);
    // A sanitizer's report may end the program with status 1, the status of an
    // ordinary error: look for the report itself.
    if (r.err.find("Sanitizer") != std::string::npos ||
        r.err.find("runtime error:") != std::string::npos)
        ADD_FAILURE() << argv[0] << " met a sanitizer:\n" << r.err;
    return r;
}
