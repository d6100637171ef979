// tests/child.h -- the first step of a process a test starts, right after the
// fork: it is killed when the test's thread that started it ends (a test that
// was killed itself), and it leads a process group of its own, so that
// whatever it starts in turn can be ended with it. System calls only, as a
// child of a process with threads may make.
#pragma once
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// In the child; parent is getpid() of the test taken before the fork. False
// when that thread ended before the child could ask: the child must end.
inline bool follow_test(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) return false;
    setpgid(0, 0);
    return true;
}

// Starts argv (looked up on the PATH) as such a child, with nothing open but
// its standard streams; its pid, or -1.
inline pid_t spawn_child(const char* const argv[]) {
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        if (!follow_test(parent)) _exit(127);
        for (int fd = 3; fd < 256; ++fd) close(fd);
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    return pid;
}

// Asks the child to end (SIGTERM), kills it after two seconds, and reaps it.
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
