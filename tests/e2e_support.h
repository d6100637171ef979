// tests/e2e_support.h -- what the end-to-end tests share: the built music disk
// run as a process of its own, the frame it should show worked out from the
// pictures alone, the pixel values a display of each depth then holds, the play
// time read back from the window, the link areas found in the link map, and the
// sound the disk writes through SDL's disk audio driver.
//
// The tests start their own X server (tests/xserver.h) before a disk; the disk
// inherits its DISPLAY.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/process.h"
#include "tests/xwd.h"

namespace e2e {

// The build tree this test belongs to, and the disk in it.
std::string build_dir();
std::string disk_program();

// One run of the disk: a process of its own (tests/process.h) started in dir
// with args, its stderr caught, its sound written to a file by SDL's disk
// driver. Whatever of its group still runs when the object goes is killed; the
// disk is also killed when the thread that made the object ends (a killed test).
// A disk that keeps no sound (keep_sound false), for runs too long to keep
// what they play, plays to the audio driver SDL_AUDIODRIVER names, or to SDL's
// dummy driver.
class disk {
  public:
    explicit disk(const std::vector<std::string>& args = {}, const std::string& dir = build_dir(),
                  const std::string& program = disk_program(), bool keep_sound = true);
    ~disk();
    disk(const disk&) = delete;
    disk& operator=(const disk&) = delete;

    // The disk's window (its caption is the title line), once it is mapped; empty
    // if it does not come.
    std::string window();
    // The exit status once the process has ended, waiting at most timeout_ms;
    // -1 if it is still running then (it is then killed), 128 + n after signal n.
    int wait(int timeout_ms = 10000);
    bool running();
    pid_t pid() const;
    // Everything the disk has written to stderr so far.
    std::string errors() const;

    // Bytes of sound written so far, and length bytes from offset once the file
    // holds them (waiting at most timeout_ms; empty if it does not get there).
    size_t sound_size() const;
    std::vector<uint8_t> sound(size_t offset, size_t length, int timeout_ms = 5000) const;

  private:
    std::string sound_path_;
    std::unique_ptr<process> process_;
};

// The frame the disk builds for a screen with the play time drawn on it: 660 x
// 300 pixels of 5-6-5, worked out from the artwork's GIF files with giflib.
std::vector<uint16_t> expected_frame(int screen, const std::string& time);

// How a display shows a 5-6-5 frame pixel: its own pixel value at depth 24, 16
// or 15, for the DirectDraw-style converters or the GDI-style stretch.
uint32_t shown(uint16_t pixel, int depth, bool gdi);

// Where the frame shows in the window, in window pixels; the rest of the
// window is black. Width 0 stands for the whole window.
struct place {
    int x = 0, y = 0, width = 0, height = 0;
};

// Every window pixel against the frame stretched onto its place by the
// nearest pixel, and black around it. Empty when all agree, otherwise what
// differs, for a message.
std::string differences(const xwd_image& image, const std::vector<uint16_t>& frame, int depth,
                        bool gdi, place where = {});
// Reads the window back until it shows the frame or timeout_ms pass; empty when
// it does, otherwise the differences last seen.
std::string wait_for_frame(const std::string& id, const std::vector<uint16_t>& frame, int depth,
                           bool gdi, int timeout_ms = 8000, place where = {});

// The play time drawn in the window ("0:07"), read glyph by glyph from the
// right edge of the time; "?" where no glyph of the font matches.
std::string read_time(const xwd_image& image, int depth, bool gdi, place where = {});
// Seconds of a time as read_time gives it; -1 for one that did not read.
int seconds_of(const std::string& time);

// A spot well inside the area of a link code, in frame pixels: the pixel of
// that code nearest the middle of its area whose neighbours within three pixels
// all have the code too. {-1, -1} if the map has none.
struct spot {
    int x, y;
};
spot link_spot(int code);
// The link code of the map at a frame pixel.
int link_code(int x, int y);

// Clicks the left button repeat times on a frame pixel of the window, in the
// middle of the window pixels that show it on the frame's place. Clicks of a
// repeat come 40 ms apart, so that the player takes each on a pass of its own.
void click(const std::string& id, spot at, place where = {}, int repeat = 1);

// The first song played and the disk ended as a listener does: a click on the
// song's entry in the window, its sound heard within eight seconds (SDL's disk
// driver writes zeros while nothing plays), then Escape.
struct first_song {
    bool heard = false;
    int status = -1;  // as disk::wait gives it
};
first_song play_first_song_and_escape(disk& d, const std::string& id);

}  // namespace e2e
