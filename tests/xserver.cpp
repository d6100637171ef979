// tests/xserver.cpp -- Xvfb, openbox and the X tools, for tests.
#include "tests/xserver.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

// True once the server started as pid owns display n and listens on it.
static bool serving(pid_t pid, int n) {
    FILE* lock = fopen(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), "r");
    if (!lock) return false;
    long owner = 0;
    bool ours = fscanf(lock, "%ld", &owner) == 1 && owner == pid;
    fclose(lock);
    return ours && access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0;
}

x_server::x_server(int depth, bool window_manager, int width, int height) {
    std::string screen =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    start_options quiet;
    quiet.quiet = true;
    // Tests run side by side, so each takes the first display no other server
    // holds; a server that loses the race for a number exits, and the next is tried.
    for (int n = 20 + getpid() % 50; n < 200 && !ok(); ++n) {
        std::string name = ":" + std::to_string(n);
        server_ =
            std::make_unique<process>(std::vector<std::string>{"Xvfb", name, "-screen", "0", screen,
                                                               "-nolisten", "tcp", "-noreset"},
                                      quiet);
        for (int i = 0; i < 500 && server_->running(); ++i) {
            if (serving(server_->pid(), n)) {
                display_ = name;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ok()) server_.reset();  // lost the race for n, or never came up
    }
    if (ok()) setenv("DISPLAY", display_.c_str(), 1);
    if (ok() && window_manager) {
        manager_ =
            std::make_unique<process>(std::vector<std::string>{"openbox", "--sm-disable"}, quiet);
        // openbox claims the screen early but manages windows only once it has
        // loaded its theme, the last thing it announces before its main loop.
        for (int i = 0; i < 100 && x_command("xprop -root _OB_THEME | grep -q =", 5); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

x_server::~x_server() {
    if (manager_) manager_->stop();
    if (server_) server_->stop();
}

int x_command(const std::string& command, int timeout_s, std::string* output) {
    run_result r = run_program({"sh", "-c", command}, "", timeout_s);
    if (output) *output = r.out;
    return r.timed_out ? 124 : r.status;
}

std::string x_window(const std::string& title) {
    // xdotool cannot match the UTF-8 title of SDL's message box; xwininfo can.
    for (int i = 0; i < 500; ++i) {
        std::string tree;
        x_command("xwininfo -root -tree", 5, &tree);
        size_t at = tree.find(" \"" + title + "\":");
        if (at != std::string::npos) {
            size_t begin = tree.rfind(' ', at - 1) + 1;
            std::string id = tree.substr(begin, at - begin);
            if (x_command("xwininfo -id " + id + " | grep -q IsViewable", 5) == 0) return id;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
}

bool x_gone(const std::string& id) {
    for (int i = 0; i < 25; ++i) {
        if (x_command("xwininfo -id " + id + " >/dev/null 2>&1", 5) != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

x_geometry x_geometry_of(const std::string& id) {
    std::string info;
    x_command("xwininfo -id " + id, 5, &info);
    auto field = [&info](const std::string& name) {
        size_t at = info.find(name);
        return at == std::string::npos ? -1 : atoi(info.c_str() + at + name.size());
    };
    return {field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
            field("Height:")};
}

void x_press(const std::string& id, const std::string& keys, bool window_manager) {
    if (id.empty()) return;
    std::string focus = window_manager ? "windowactivate" : "windowfocus";
    x_command("xdotool " + focus + " --sync " + id + " key " + keys, 5);
}

bool x_dismiss(const std::string& box, const std::string& keys) {
    for (int i = 0; i < 20 && !box.empty(); ++i) {
        x_command("xdotool windowfocus " + box + " key " + keys, 5);
        if (x_gone(box)) return true;
    }
    return false;
}
