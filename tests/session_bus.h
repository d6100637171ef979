// tests/session_bus.h -- a session bus of the test's own: a dbus-daemon on a
// socket in a folder of its own, its address set as DBUS_SESSION_BUS_ADDRESS
// for this process and the programs it starts (the disk, playerctl, busctl).
// The daemon ends with the object, and also when the thread that made the
// object ends (a killed test). gtest-free, for the benchmarks too.
#pragma once
#include <memory>
#include <string>

#include "tests/process.h"

class session_bus {
  public:
    session_bus();
    ~session_bus();
    session_bus(const session_bus&) = delete;
    session_bus& operator=(const session_bus&) = delete;

    // True once the bus answers.
    bool ok() const { return ok_; }
    // Ends the daemon now: the bus goes away under its clients.
    void end();

  private:
    std::string folder_;
    std::unique_ptr<process> daemon_;
    bool ok_ = false;
};

// A command that watches the bus (playerctl --follow) from now on, run by the
// shell, its standard output caught; it ends with stop(), which returns the
// output.
class bus_watch {
  public:
    explicit bus_watch(const std::string& command);
    // Waits (up to timeout_ms) for the command's first line: it has seen where
    // things stand, and sees every change from then on. False if none came.
    bool started(int timeout_ms = 10000);
    std::string stop();

  private:
    process watch_;
};

// Runs a shell command against the bus for at most timeout_s seconds; its
// standard output without the last line's end, and its exit status in status
// if asked (124 after the deadline).
std::string bus_command(const std::string& command, int timeout_s = 10, int* status = nullptr);
