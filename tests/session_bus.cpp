// tests/session_bus.cpp -- a dbus-daemon of the test's own.
#include "tests/session_bus.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

// Without a folder from mkdtemp the constructor returns early: there is no daemon, ok() stays
// false and the destructor has no folder to remove.
session_bus::session_bus() {
    char folder[] = "/tmp/korvite-bus-XXXXXX";
    if (!mkdtemp(folder)) return;
    folder_ = folder;
    std::string address = "unix:path=" + folder_ + "/bus";
    start_options quiet;
    quiet.quiet = true;
    daemon_ = std::make_unique<process>(std::vector<std::string>{"dbus-daemon", "--session",
                                                                 "--address=" + address, "--nofork",
                                                                 "--nopidfile"},
                                        quiet);
    // The variable is set after the daemon starts, so every shell that bus_command runs inherits
    // it, and the 1 replaces any session bus the test was started with.
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    // The socket is there before the daemon listens on it: ask until it answers.
    for (int i = 0; i < 100 && !ok_ && daemon_->running(); ++i) {
        int status = -1;
        bus_command("busctl --user status", 5, &status);
        ok_ = status == 0;
        // The loop makes at most 100 tries 50 ms apart, each also bounded by busctl's 5 s. It
        // stops early if the daemon exits, and a timed-out call (status 124) counts as not ready.
        if (!ok_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

session_bus::~session_bus() {
    // The daemon is stopped before its socket's folder is removed.
    end();
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

void session_bus::end() {
    if (daemon_) daemon_->stop();
}

bus_watch::bus_watch(const std::string& command) : watch_({"sh", "-c", "exec " + command}) {}

bool bus_watch::started(int timeout_ms) {
    // The output is checked before each 50 ms sleep, never after the last one: a timeout_ms of 120
    // checks at 0, 50 and 100 ms.
    for (int waited = 0; waited < timeout_ms; waited += 50) {
        if (watch_.out().find('\n') != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string bus_watch::stop() {
    watch_.stop();
    return watch_.out();
}

std::string bus_command(const std::string& command, int timeout_s, int* status) {
    run_result r = run_program({"sh", "-c", command}, "", timeout_s);
    if (status) *status = r.timed_out ? 124 : r.status;
    std::string out = r.out;
    // Only one final newline is dropped, so "a\n\n" comes back as "a\n".
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}
