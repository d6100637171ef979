// tests/xserver.h -- an X server of the test's own (Xvfb at a chosen depth),
// optionally with a window manager, and commands run against it with a time
// limit. The server and the manager end with the object, and also when the
// thread that made the object ends (a killed test among them): make it on a
// thread that lives as long as the server is needed.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>

#include "tests/process.h"

class x_server {
  public:
    explicit x_server(int depth = 24, bool window_manager = false, int width = 1280,
                      int height = 1024);
    ~x_server();
    x_server(const x_server&) = delete;
    x_server& operator=(const x_server&) = delete;

    bool ok() const { return !display_.empty(); }
    pid_t pid() const { return server_ ? server_->pid() : -1; }
    // ":N"; also set as DISPLAY for this process and its children.
    const std::string& display() const { return display_; }

  private:
    std::unique_ptr<process> server_, manager_;
    std::string display_;
};

// Runs a shell command of the X tools (with this process's DISPLAY) for at
// most timeout_s seconds, through tests/process.h; returns its exit status
// (124 after a timeout) and, if asked, its standard output.
int x_command(const std::string& command, int timeout_s = 10, std::string* output = nullptr);

// Waits (up to about ten seconds) for a mapped window of exactly this title,
// at any depth of the window tree; its X id, or empty.
std::string x_window(const std::string& title = "korvite");
// Waits (up to about half a second) for the window to be gone; true if it is.
bool x_gone(const std::string& id);

// Where a window's inside lies on the screen and its size, as the X server
// has them; -1 for what cannot be read.
struct x_geometry {
    int x = -1, y = -1, width = -1, height = -1;
};
x_geometry x_geometry_of(const std::string& id);
// Gives the window the keyboard (with a window manager it is activated,
// without one it is given the focus), waits until it has it, and then types
// keys once, each pressed and released at once, as a quick user does.
void x_press(const std::string& id, const std::string& keys, bool window_manager);
// A message box that may still be drawing itself when the first key comes:
// presses keys again, as a user would, until the box is gone (at most 20
// times); true if it is.
bool x_dismiss(const std::string& box, const std::string& keys);
