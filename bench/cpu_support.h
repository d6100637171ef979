// bench/cpu_support.h -- what the benchmarks of a running disk share: the CPU
// time and the waits of processes and their threads, read from /proc; a
// program run for the measure and killed with it; song 1 of the disk started
// by a click on its link.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/process.h"

namespace bench {

// CPU seconds a thread has run so far, to the nanosecond: the first figure
// of its schedstat (tick-based utime and stime miss short, frequent runs).
// task is its folder, /proc/PID/task/TID; -1 when it cannot be read.
double cpu_seconds(const std::string& task);
// A process's CPU seconds: its threads' together; -1 when it is gone.
double process_seconds(pid_t pid);

// One thread of a process so far: its name, its CPU seconds, and how often it
// has waited (voluntary context switches: each wait is a wake-up after it).
struct thread_use {
    std::string name;
    double seconds = 0, waits = 0;
    bool main = false;  // the process's first thread
};
std::vector<thread_use> threads_of(pid_t pid);

// Seconds on the monotonic clock.
double monotonic();

// A program run in folder dir with this process's environment changed by env
// ("NAME=value" sets, "NAME" takes out), its output thrown away; killed with
// its group when the object goes, and also when the thread that made it ends.
std::unique_ptr<process> quiet_process(const std::vector<std::string>& argv, const std::string& dir,
                                       const std::vector<std::string>& env = {});

// Clicks song 1's link once the disk's window (X id) shows the intro, and
// waits until its play time reads one second or more; false if it never does.
bool song_one_plays(const std::string& id, bool gdi);

}  // namespace bench
