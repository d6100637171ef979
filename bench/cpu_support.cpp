// bench/cpu_support.cpp -- CPU and waits from /proc, programs run for a
// measure, song 1 started.
#include "bench/cpu_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/e2e_support.h"
#include "tests/files.h"

namespace bench {

// Reads the first field of the task's schedstat, its time on the CPU in nanoseconds; -1 when the
// file cannot be read.
double cpu_seconds(const std::string& task) {
    std::ifstream in(task + "/schedstat");
    double ns = -1;
    in >> ns;
    return ns < 0 ? -1 : ns / 1e9;
}

// Sums every thread's CPU time; a thread that cannot be read (one that has just ended) counts 0,
// and -1 only when the task folder itself cannot be listed.
double process_seconds(pid_t pid) {
    double seconds = 0;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
        seconds += std::max(0.0, cpu_seconds(entry.path().string()));
    return error ? -1 : seconds;
}

std::vector<thread_use> threads_of(pid_t pid) {
    std::vector<thread_use> threads;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::string task = entry.path().string();
        thread_use use;
        use.name = file_text(task + "/comm");
        if (!use.name.empty() && use.name.back() == '\n') use.name.pop_back();
        use.seconds = std::max(0.0, cpu_seconds(task));
        std::string status = file_text(task + "/status");
        // The count follows this label in the status text; atof skips the blanks before it, and a
        // missing label leaves waits at its default.
        size_t at = status.find("\nvoluntary_ctxt_switches:");
        if (at != std::string::npos) use.waits = atof(status.c_str() + at + 26);
        // The main thread is the task whose id equals the process id.
        use.main = entry.path().filename() == std::to_string(pid);
        threads.push_back(use);
    }
    return threads;
}

// Seconds on the steady clock: only differences between two readings mean anything.
double monotonic() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::unique_ptr<process> quiet_process(const std::vector<std::string>& argv, const std::string& dir,
                                       const std::vector<std::string>& env) {
    start_options options;
    options.dir = dir;
    options.env = env;
    options.quiet = true;
    return std::make_unique<process>(argv, options);
}

bool song_one_plays(const std::string& id, bool gdi) {
    // A non-empty result means the first screen with 0:00 never came.
    if (!e2e::wait_for_frame(id, e2e::expected_frame(0, "0:00"), 24, gdi).empty()) return false;
    e2e::click(id, e2e::link_spot(2));
    // Up to 50 polls 100 ms apart, about five seconds, for the drawn time to reach one second.
    for (int i = 0; i < 50; ++i) {
        xwd_image image;
        if (xwd_read(id, &image) && e2e::seconds_of(e2e::read_time(image, 24, gdi)) >= 1)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace bench
