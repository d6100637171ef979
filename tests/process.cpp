// tests/process.cpp -- programs started by the tests and the benchmarks.
#include "tests/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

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
    if (fd < 0) return text;
    char buffer[65536];
    ssize_t n;
    while ((n = pread(fd, buffer, sizeof buffer, off_t(text.size()))) > 0)
        text.append(buffer, size_t(n));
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

// Where a stream of the child goes: a named file, /dev/null, or a file of
// no name that the parent reads. -1 when it cannot be had.
int stream_for(const std::string& file, bool quiet, int* caught) {
    if (quiet) return open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (!file.empty()) return open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    *caught = anonymous_file();
    return *caught >= 0 ? fcntl(*caught, F_DUPFD_CLOEXEC, 0) : -1;
}

}  // namespace

process::process(const std::vector<std::string>& argv, const start_options& o) {
    if (argv.empty()) return;
    // Everything the child needs is made here: after the fork, system calls
    // only, as a child of a process with threads may make.
    // Our environment is read here only when it is to be changed: a thread of
    // the test may be setting a variable meanwhile (the child inherits it
    // whole otherwise, as it stands at the fork).
    bool inherit = o.env.empty();
    std::vector<std::string> args = argv, steps = steps_to(o.dir);
    std::vector<std::string> envs = inherit ? std::vector<std::string>{} : environment(o.env);
    std::vector<char*> arg_list = pointers(args), env_list = pointers(envs);
    int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int out = stream_for(o.out_file, o.quiet, &out_);
    int err = stream_for(o.err_file, o.quiet, &err_);
    pid_t parent = getpid();
    if (in >= 0 && out >= 0 && err >= 0) pid_ = fork();
    if (pid_ == 0) {
        // Killed when the thread that started it ends; gone at once if that
        // thread ended before the child could ask.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(126);
        setpgid(0, 0);
        for (const std::string& step : steps)
            if (chdir(step.c_str()) != 0) _exit(126);
        dup2(in, 0), dup2(out, 1), dup2(err, 2);
        close_range(3, ~0U, 0);
        if (inherit)
            execvp(arg_list[0], arg_list.data());
        else
            execvpe(arg_list[0], arg_list.data(), env_list.data());
        _exit(127);
    }
    if (pid_ > 0) setpgid(pid_, pid_);  // also from here, so that no kill can come before it
    for (int fd : {in, out, err})
        if (fd >= 0) close(fd);
}

process::~process() {
    if (pid_ > 0 && !reaped_) wait(0);
    for (int fd : {out_, err_})
        if (fd >= 0) close(fd);
}

bool process::running() {
    if (pid_ <= 0 || reaped_) return false;
    siginfo_t info{};
    return waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

int process::wait(int timeout_ms) {
    if (pid_ <= 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!reaped_ && running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!reaped_) {
        bool ended = !running();
        // The program is not yet reaped, so its id still names its group and no other.
        kill(-pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        signal_ = ended && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        status_ = !ended ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + signal_;
    }
    return status_;
}

void process::signal(int signal) {
    if (pid_ > 0 && !reaped_) kill(pid_, signal);
}

int process::stop(int timeout_ms) {
    signal(SIGTERM);
    return wait(timeout_ms);
}

std::string process::out() const {
    return contents(out_);
}

std::string process::err() const {
    return contents(err_);
}

run_result run_program(const std::vector<std::string>& argv, const std::string& dir, int timeout_s,
                       const std::vector<std::string>& env) {
    run_result r;
    process p(argv, {dir, env, "", "", false});
    if (!p.started()) return r;
    int status = p.wait(timeout_s * 1000);
    r.timed_out = status == -1;
    r.signal = p.end_signal();
    if (!r.timed_out && r.signal == 0) r.status = status;
    r.out = p.out();
    r.err = p.err();
    return r;
}
