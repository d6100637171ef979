// tests/run.h -- a program run as users run it, to its end, in a test: a
// process of its own (tests/process.h) in a folder, its status and its output,
// a deadline on it. A run still going at the deadline, and a sanitizer's
// report in its error output, fail the test.
#pragma once
#include <string>
#include <vector>

#include "tests/process.h"

// Runs argv[0] (looked up on the PATH when it names no folder) with the other
// arguments, in folder dir ("" for this process's own; a path of any length),
// with no input, its standard output and error caught, and the environment
// changed by env: "NAME=value" sets, "NAME" takes out.
run_result run(const std::vector<std::string>& argv, const std::string& dir = "",
               int timeout_s = 120, const std::vector<std::string>& env = {});

// korvite of this build tree with args, in folder dir.
run_result korvite(const std::vector<std::string>& args, const std::string& dir = "");

// ImageMagick's convert, as Debian installs it, with args, in folder dir.
run_result imagemagick(const std::vector<std::string>& args, const std::string& dir = "");
