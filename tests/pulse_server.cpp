// tests/pulse_server.cpp -- pulseaudio started for a test or a benchmark.
#include "tests/pulse_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "tests/process.h"

namespace {

// True once something listens on the socket at path.
bool listening(const std::string& path) {
    // The probe descriptor is close-on-exec, so no program started meanwhile inherits it.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The final byte stays zero from the brace initialisation, so the path is always terminated,
    // even when it is cut to fit.
    strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // connect succeeds only when something already listens at the path; the probe is closed at
    // once either way.
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// Changes to this process's environment for the server: its folders in
// folder, so that it reads and writes nothing of the user's, and no PULSE_
// variable of ours.
std::vector<std::string> server_environment(const std::string& folder) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // A bare NAME tells process to take that variable out of the child's environment.
        if (entry.rfind("PULSE_", 0) == 0) env.push_back(entry.substr(0, entry.find('=')));
    }
    env.push_back("HOME=" + folder);
    env.push_back("XDG_RUNTIME_DIR=" + folder);
    // Any inherited PULSE_ variable of the same name is replaced by the one given here.
    env.push_back("PULSE_RUNTIME_PATH=" + folder + "/runtime");
    env.push_back("PULSE_STATE_PATH=" + folder + "/state");
    return env;
}

}  // namespace

pulse_server::pulse_server(const std::string& sink_arguments) {
    char folder[] = "/tmp/korvite-pulse-XXXXXX";
    // If no folder can be made, nothing starts and ok() stays false.
    if (!mkdtemp(folder)) return;
    folder_ = folder;
    std::string socket_path = folder_ + "/native";
    std::string protocol = "module-native-protocol-unix auth-anonymous=1 socket=" + socket_path;
    std::string sink = "module-null-sink sink_name=korvite " + sink_arguments;
    // -n skips the default script, and an exit idle time of -1 keeps the server running with no
    // clients.
    std::vector<std::string> args = {"/usr/bin/pulseaudio",
                                     "--daemonize=no",
                                     "-n",
                                     "--use-pid-file=no",
                                     "--exit-idle-time=-1",
                                     "--disallow-exit",
                                     "--log-target=newfile:" + folder_ + "/log",
                                     "--load=" + protocol,
                                     "--load=" + sink};
    start_options options;
    options.env = server_environment(folder_);
    options.quiet = true;
    server_ = std::make_unique<process>(args, options);
    if (!server_->started()) return;
    // The socket is polled up to 1000 times, 10 ms apart, about 10 s in all. If it never answers,
    // ok() stays false and the server lingers until the destructor stops it.
    for (int i = 0; i < 1000; ++i) {
        if (!server_->running()) return;  // it did not start
        if (listening(socket_path)) {
            address_ = "unix:" + socket_path;
            setenv("PULSE_SERVER", address_.c_str(), 1);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

pulse_server::~pulse_server() {
    if (ok()) unsetenv("PULSE_SERVER");
    // stop sends SIGTERM, then SIGKILL with its group after 2000 ms.
    if (server_) server_->stop();
    std::error_code ignored;
    // The error_code form does not throw, so the socket, log and state go without risk of an
    // exception here.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}
