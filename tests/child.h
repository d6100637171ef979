// tests/child.h -- a test's child process, waited for with a time limit: a
// child that hangs fails its test instead of stalling the run, and never
// outlives it.
#pragma once
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

// Waits up to seconds for pid to end; then kills (SIGKILL) and reaps it. The
// raw wait status, or -1 when the child had to be killed.
inline int wait_with_limit(pid_t pid, int seconds) {
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}
