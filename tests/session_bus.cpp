// tests/session_bus.cpp -- a dbus-daemon of the test's own.
#include "tests/session_bus.h"

#include <algorithm>
#include <cstdlib>

#include "tests/child.h"
#include "tests/xserver.h"

session_bus::session_bus() {
    std::string address = "unix:path=" + dir_.path("bus");
    std::string listen = "--address=" + address;
    // Its complaints (a limit it may not raise here) go to a syslog that is not there.
    const char* argv[] = {"dbus-daemon", "--session",     listen.c_str(), "--nofork",
                          "--nopidfile", "--syslog-only", nullptr};
    daemon_ = spawn_child(argv);
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    // The socket is there before the daemon listens on it: ask until it answers.
    for (int i = 0; i < 100 && !ok_; ++i) {
        int status = -1;
        bus_command("busctl --user status >/dev/null", 5, &status);
        ok_ = status == 0;
        if (!ok_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

session_bus::~session_bus() {
    end();
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

void session_bus::end() {
    end_child(daemon_);
    daemon_ = -1;
}

bus_watch::bus_watch(const std::string& command) {
    std::string line = "exec " + command + " >" + dir_.path("out");
    const char* argv[] = {"sh", "-c", line.c_str(), nullptr};
    pid_ = spawn_child(argv);
}

bus_watch::~bus_watch() {
    end_child(pid_);
}

bool bus_watch::started(int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; waited += 50) {
        std::vector<uint8_t> out = dir_.read("out");
        if (std::find(out.begin(), out.end(), '\n') != out.end()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string bus_watch::stop() {
    end_child(pid_);
    pid_ = -1;
    std::vector<uint8_t> out = dir_.read("out");
    return std::string(out.begin(), out.end());
}

std::string bus_command(const std::string& command, int timeout_s, int* status) {
    std::string out;
    int result = x_command(command, timeout_s, &out);
    if (status) *status = result;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}
