// tests/test_process.cpp -- bounds for the children of a test process.
#include "tests/test_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <string>

#include "tests/files.h"

namespace {

// Taken before any test runs, so a fork's child still holds its parent's id.
const pid_t test_process = getpid();

// The longest a death test's child may take, for the children gtest starts
// again from the start: their statements are short, even under sanitizers.
constexpr int rerun_child_seconds = 120;

bool rerun_as_death_test_child() {
    return file_text("/proc/self/cmdline").find("--gtest_internal_run_death_test") !=
           std::string::npos;
}

[[maybe_unused]] const bool bounded_at_start = [] {
    if (!rerun_as_death_test_child()) return false;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    alarm(rerun_child_seconds);
    return true;
}();

}  // namespace

void end_with_test(int seconds) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != test_process) _exit(1);  // the test ended before the child could ask
    alarm(static_cast<unsigned>(seconds));
}
