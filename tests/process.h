// tests/process.h -- the one way the tests and the benchmarks start a program:
// a process of its own, in a folder, with its environment changed as asked,
// its standard output and error caught (or sent to a file), and no descriptor
// of ours but those three. It leads a process group of its own, so that what
// it starts in turn ends with it: the group is killed when the object goes,
// and the program is killed when the thread that started it ends (a test that
// was killed itself). No shell comes between: argv is the program's.
//
// run_program runs one to its end under a deadline; tests/run.h adds the
// test's checks to it. gtest-free, so that the benchmarks use it too.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

struct start_options {
    std::string dir;               // the folder it runs in; "" for ours (a path of any length)
    std::vector<std::string> env;  // changes to ours: "NAME=value" sets, "NAME" takes out
    std::string out_file;          // a file that takes its standard output; "" to catch it
    std::string err_file;          // likewise its standard error
    bool quiet = false;            // both streams to /dev/null instead
};

class process {
  public:
    // Starts argv[0] (looked up on the PATH when it names no folder).
    explicit process(const std::vector<std::string>& argv, const start_options& options = {});
    ~process();
    process(const process&) = delete;
    process& operator=(const process&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    bool running();
    // Waits until it has ended or timeout_ms have passed; its exit status, 128
    // + n after signal n, or -1 when it was still running (it is then killed
    // with its group).
    int wait(int timeout_ms);
    // Sends signal to the program alone, as a user's kill would.
    void signal(int signal);
    // SIGTERM, then SIGKILL if it has not ended within timeout_ms; its status.
    int stop(int timeout_ms = 2000);
    // The signal that ended it, once it has ended; 0 for none.
    int end_signal() const { return signal_; }
    // What it has written so far to a stream that is caught.
    std::string out() const;
    std::string err() const;

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = -1, signal_ = 0;
    int out_ = -1, err_ = -1;  // the files of no name that catch its streams
};

struct run_result {
    int status = -1;         // the exit status; -1 when it ended by a signal, at the deadline or
                             // did not start
    int signal = 0;          // the signal that ended it, 0 for none
    bool timed_out = false;  // still running at the deadline (then killed)
    std::string out, err;
};

// argv run to its end, killed with its group if it is still running after
// timeout_s seconds; no input, its output caught.
run_result run_program(const std::vector<std::string>& argv, const std::string& dir = "",
                       int timeout_s = 120, const std::vector<std::string>& env = {});
