// tests/run.cpp -- a program run to its end under a deadline, in a test.
#include "tests/run.h"

#include <gtest/gtest.h>

#include "tests/paths.h"

run_result run(const std::vector<std::string>& argv, const std::string& dir, int timeout_s,
               const std::vector<std::string>& env) {
    run_result r = run_program(argv, dir, timeout_s, env);
    std::string name = argv.empty() ? "" : argv[0];
    if (r.status == -1 && r.signal == 0 && !r.timed_out) ADD_FAILURE() << "cannot start " << name;
    if (r.timed_out) ADD_FAILURE() << name << " did not end within " << timeout_s << " s";
    // A sanitizer's report may end the program with status 1, the status of an
    // ordinary error: look for the report itself.
    if (r.err.find("Sanitizer") != std::string::npos ||
        r.err.find("runtime error:") != std::string::npos)
        ADD_FAILURE() << name << " met a sanitizer:\n" << r.err;
    return r;
}

run_result korvite(const std::vector<std::string>& args, const std::string& dir) {
    std::vector<std::string> argv{KORVITE_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, dir);
}

run_result imagemagick(const std::vector<std::string>& args, const std::string& dir) {
    std::vector<std::string> argv{KORVITE_CONVERT};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, dir);
}
