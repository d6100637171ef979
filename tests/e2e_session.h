// tests/e2e_session.h -- the built disk on an X server of its own, seen and
// heard as a user would: the screen and the play time read back from the
// window, the sound from SDL's disk driver (32-bit float stereo at 44100 Hz;
// zeros while paused), clicks on link areas and keys.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/xserver.h"

namespace e2e {

// A second of sound, and the bytes skipped after a click before listening, for
// the mixer's buffers that were already on their way.
inline constexpr size_t second = 44100 * 2 * 4, lead = second / 4;

inline bool silent(const std::vector<uint8_t>& sound) {
    for (uint8_t b : sound)
        if (b != 0) return false;
    return true;
}

// The output path the switches lead to under Xvfb, whose only display mode
// is the screen's own: "-gdi", and fullscreen (which finds no 660 x 300 mode),
// take the GDI-style path.
inline bool gdi_path(const std::vector<std::string>& args) {
    auto has = [&](const char* name) {
        for (std::string a : args) {
            for (char& c : a) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
            if (a.size() > 1 && (a[0] == '-' || a[0] == '/') && a.substr(1) == name) return true;
        }
        return false;
    };
    return has("gdi") || (has("fullscreen") && !has("windowed"));
}

// The disk on a server of its own; screens seen and clicks made as a user
// would, on the frame's place in the window (where: the whole window unless
// told).
struct session {
    explicit session(std::vector<std::string> args = {}, std::string dir = e2e::build_dir(),
                     std::string program = e2e::disk_program(), int screen_width = 1280,
                     int screen_height = 1024, e2e::place where = {})
        : x(24, false, screen_width, screen_height), disk(args, dir, program), id(disk.window()),
          where(where), gdi(gdi_path(args)) {}

    // The play time now, "?" if it does not read.
    std::string time() {
        xwd_image image;
        return xwd_read(id, &image) ? e2e::read_time(image, 24, gdi, where) : "?";
    }
    int seconds() { return e2e::seconds_of(time()); }

    // Waits until the window shows the screen, with whatever play time it
    // reads; empty then, otherwise what differs.
    std::string shows(int screen, int timeout_ms = 5000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        std::string last;
        for (;;) {
            xwd_image image;
            if (!xwd_read(id, &image)) {
                last = "no picture read";
            } else {
                std::string t = e2e::read_time(image, 24, gdi, where);
                last = t == "?" ? "no play time read"
                                : e2e::differences(image, e2e::expected_frame(screen, t), 24, gdi,
                                                   where);
            }
            if (last.empty() || std::chrono::steady_clock::now() >= deadline) return last;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // Waits until the play time reaches at least s seconds; the last read.
    int reaches(int s, int timeout_ms = 5000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        int now = seconds();
        while (now < s && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            now = seconds();
        }
        return now;
    }

    // Waits until the play time has stood still for more than a second; the
    // time it stands at, or -1 if it kept moving until the deadline.
    int stops(int timeout_ms) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < deadline) {
            int before = seconds();
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            if (seconds() == before) return before;
        }
        return -1;
    }

    // The sound from a little after now on, for length bytes.
    std::vector<uint8_t> listen(size_t length) {
        return disk.sound(disk.sound_size() + lead, length, 5000);
    }
    bool playing() {
        std::vector<uint8_t> s = listen(second);
        return !s.empty() && !silent(s);
    }
    bool quiet() {
        std::vector<uint8_t> s = listen(second / 2);
        return !s.empty() && silent(s);
    }

    void click(int code, int repeat = 1) {
        e2e::spot at = e2e::link_spot(code);
        ASSERT_GE(at.x, 0) << "no area of code " << code << " in the link map";
        e2e::click(id, at, where, repeat);
    }

    int quit() {
        x_press(id, "Escape", false);
        return disk.wait();
    }

    x_server x;
    e2e::disk disk;
    std::string id;
    e2e::place where;
    bool gdi;
};

}  // namespace e2e
