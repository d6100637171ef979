// tests/child.h -- the first step of a process a test starts, right after the
// fork: it is killed when the test's thread that started it ends (a test that
// was killed itself), and it leads a process group of its own, so that
// whatever it starts in turn can be ended with it. System calls only, as a
// child of a process with threads may make.
#pragma once
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

// In the child; parent is getpid() of the test taken before the fork. False
// when that thread ended before the child could ask: the child must end.
inline bool follow_test(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) return false;
    setpgid(0, 0);
    return true;
}
