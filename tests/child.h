// tests/child.h -- the first step of a process a test starts, right after the
// fork: it is killed when the test's thread that started it ends (a test that
// was killed itself), and it leads a process group of its own, so that
// whatever it starts in turn can be ended with it. System calls only, as a
// child of a process with threads may make.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// In the child; parent is getpid() of the test taken before the fork. False
// when that thread ended before the child could ask: the child must end.
inline bool follow_test(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) return false;
    setpgid(0, 0);
    return true;
}

// A child running argv (argv[0] looked up on the PATH) in folder dir (empty:
// this one) with env as its whole environment (null: this process's), its
// standard streams on /dev/null and no other descriptor open, following the
// test as above. -1 when no process could be made.
inline pid_t start_child(std::vector<std::string> argv, const std::vector<std::string>* env,
                         const std::string& dir = "") {
    extern char** environ;
    std::vector<std::string> environment = env ? *env : std::vector<std::string>{};
    std::vector<char*> args, envp;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Everything the child needs is prepared above: after fork only system calls.
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        if (!follow_test(parent) || (!dir.empty() && chdir(dir.c_str()) != 0)) _exit(126);
        int null = open("/dev/null", O_RDWR);
        if (null < 0) _exit(126);
        dup2(null, 0), dup2(null, 1), dup2(null, 2);
        for (int fd = 3; fd < 256; ++fd) close(fd);
        execvpe(args[0], args.data(), env ? envp.data() : environ);
        _exit(127);
    }
    if (pid > 0) setpgid(pid, pid);  // also from here, so no kill can come before it
    return pid;
}

// Asks a child to end (SIGTERM), kills it when it has not within two seconds,
// and reaps it; nothing for a pid of 0 or less.
inline void end_child(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}
