// tests/korvite_run.h -- the korvite tool (and other programs the tests need,
// such as ImageMagick) run as users run them: a separate process in a scratch
// folder, its status and its output.
#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/child.h"
#include "tests/scratch.h"

struct outcome {
    int status;  // exit status, or -1 when the process was killed
    std::string out, err;
};

// Runs program with args in folder, stdout and stderr captured in files
// beside it that the caller never sees; a run that does not end in 60 s is
// killed.
inline outcome run_program(const char* program, const scratch_dir& folder,
                           const std::vector<std::string>& args) {
    std::string out_path = folder.path("../" + folder.root.filename().string() + ".out");
    std::string err_path = folder.path("../" + folder.root.filename().string() + ".err");
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.root.c_str()) != 0) _exit(126);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    int status = wait_with_limit(pid, 60);
    if (status == -1) ADD_FAILURE() << program << " did not end within 60 s";
    auto slurp = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        unlink(p.c_str());
        return text;
    };
    outcome o{status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out_path),
              slurp(err_path)};
    // A sanitizer's report may end the program with status 1, the status of
    // an ordinary error: look for the report itself.
    if (o.err.find("Sanitizer") != std::string::npos ||
        o.err.find("runtime error:") != std::string::npos)
        ADD_FAILURE() << program << " met a sanitizer:\n" << o.err;
    return o;
}

#ifdef KORVITE_TOOL
inline outcome korvite(const scratch_dir& folder, const std::vector<std::string>& args) {
    return run_program(KORVITE_TOOL, folder, args);
}
#endif
