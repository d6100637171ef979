// tests/run.h -- a program run as users run it, to its end: a process of its
// own in a folder, its status and its output, a deadline on it. The run is a
// process group of its own: whatever of it still runs when it ends, or at the
// deadline, is killed with it, and the run is also killed when the test's
// thread that started it ends (a test that was killed itself).
#pragma once
#include <string>
#include <vector>

struct run_result {
    int status = -1;  // the exit status; -1 when it ended by a signal, at the deadline or
                      // did not start
    int signal = 0;   // the signal that ended it, 0 for none
    std::string out, err;
};

// Runs argv[0] (looked up on the PATH when it names no folder) with the other
// arguments, in folder dir ("" for this process's own; a path of any length),
// with no input, its standard output and error caught, and the environment
// changed by env: "NAME=value" sets, "NAME" takes out. A run still going after
// timeout_s seconds, and a sanitizer's report in its error output, fail the
// test.
run_result run(const std::vector<std::string>& argv, const std::string& dir = "",
               int timeout_s = 120, const std::vector<std::string>& env = {});

#if defined(KORVITE_TOOL) || defined(KORVITE_CONVERT)
#include "tests/scratch.h"

// program with args, in folder.
inline run_result run_in(const scratch_dir& folder, const std::string& program,
                         const std::vector<std::string>& args) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, folder.root.string());
}
#endif

#ifdef KORVITE_TOOL
// korvite of this build tree with args, in folder.
inline run_result korvite(const scratch_dir& folder, const std::vector<std::string>& args) {
    return run_in(folder, KORVITE_TOOL, args);
}
#endif

#ifdef KORVITE_CONVERT
// ImageMagick's convert with args, in folder.
inline run_result imagemagick(const scratch_dir& folder, const std::vector<std::string>& args) {
    return run_in(folder, KORVITE_CONVERT, args);
}
#endif
