// tools/korvite/show.cpp -- korvite show: one screen of a disk as its player
// presents it, through the player's own start-up, paint and play-time code.
//
// The disk's pictures are loaded by load_assets, as the player loads them
// (same heap, same checks, same palette table); the screen is painted with
// paint_screen and the time drawn by draw_time into a frame of the player's
// size; the DirectDraw-style path's 0x00RRGGBB converter widens the 5-6-5
// frame to 8 bits a channel, as a display of 24 bits shows it.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/disk.h"
#include "app/paint.h"
#include "app/playtime.h"
#include "app/startup.h"
#include "data/heap.h"
#include "data/names.h"
#include "tools/korvite/link_overlay.h"
#include "tools/korvite/options.h"
#include "tools/korvite/picture_out.h"
#include "tools/korvite/tool.h"
#include "video/convert.h"
#include "video/display.h"

namespace {

// The longest play time the player can show: its clock counts 2^32 ms.
constexpr int64_t longest_time = 4294967;

struct show_options {
    const char* disk = nullptr;
    const char* screen = nullptr;
    const char* out = nullptr;
    const char* time = "0:00";
    bool links = false;
};

show_options parse_options(int argc, char** argv) {
    show_options o;
    std::vector<const char*> operands = parse_command_line(
        argc, argv, {value_option("--time", &o.time), flag_option("--links", &o.links)},
        {"DISK", "SCREEN", "OUT"});
    o.disk = operands[0];
    o.screen = operands[1];
    o.out = operands[2];
    return o;
}

// "M:SS": minutes, a colon and two digits of seconds below 60, as the player
// writes the time. -1 for anything else, or a time beyond longest_time.
int64_t seconds_of(const char* text) {
    const char* colon = strchr(text, ':');
    if (!colon || colon == text || colon - text > 7 || strlen(colon + 1) != 2) return -1;
    int64_t minutes = 0;
    for (const char* p = text; p < colon; ++p) {
        if (*p < '0' || *p > '9') return -1;
        minutes = minutes * 10 + (*p - '0');
    }
    const char* s = colon + 1;
    if (s[0] < '0' || s[0] > '5' || s[1] < '0' || s[1] > '9') return -1;
    int64_t seconds = minutes * 60 + (s[0] - '0') * 10 + (s[1] - '0');
    return seconds <= longest_time ? seconds : -1;
}

// A screen by number, 0 to 15, or by its picture's name in any letter case;
// -1 for neither.
int32_t screen_of(const char* text) {
    char* end = nullptr;
    errno = 0;
    long number = strtol(text, &end, 10);
    if (*text >= '0' && *text <= '9' && errno == 0 && *end == '\0')
        return number < screen_count ? static_cast<int32_t>(number) : -1;
    for (int32_t s = 0; s < screen_count; ++s)
        if (same_name(text, picture_names[first_screen_picture + s])) return s;
    return -1;
}

// The player's frame for screen s with the play time drawn, in 5-6-5: the
// frame buffer is given the player's size and format for draw_time.
std::vector<uint16_t> player_frame(int32_t s, int64_t seconds) {
    std::vector<uint16_t> frame(static_cast<size_t>(frame_width) * frame_height);
    v_setframe(reinterpret_cast<uint8_t*>(frame.data()), frame_width, frame_height, frame_bits);
    paint_screen(frame.data(), screens[s].pixels, pal16, v_size / 2);
    // With no song loaded the player draws the time it last worked out.
    shown_seconds = static_cast<int32_t>(seconds);
    draw_time();
    v_buffer = nullptr;
    return frame;
}

int show(int argc, char** argv) {
    show_options o = parse_options(argc, argv);
    int32_t s = screen_of(o.screen);
    if (s < 0)
        usage_error("no screen %s: give 0 to %d or a screen's picture name", o.screen,
                    screen_count - 1);
    int64_t seconds = seconds_of(o.time);
    if (seconds < 0)
        usage_error("--time takes M:SS (seconds 00 to 59, at most %lld:%02lld), not %s",
                    static_cast<long long>(longest_time / 60),
                    static_cast<long long>(longest_time % 60), o.time);
    // The player's own heap: a disk it cannot load, show cannot either, and
    // says so with the player's message.
    h_init(player_heap_size);
    load_assets_from(o.disk);
    std::vector<uint16_t> frame = player_frame(s, seconds);
    std::vector<uint32_t> shown(frame.size());
    dx_565_xrgb32(reinterpret_cast<uint8_t*>(shown.data()), frame_width * 4,
                  reinterpret_cast<const uint8_t*>(frame.data()), frame_width * 2, frame_height);
    if (o.links) draw_link_overlay(shown.data(), links, frame_width, frame_height);
    std::vector<uint8_t> image;
    std::string error;
    if (!image_file(o.out, reinterpret_cast<const uint8_t*>(shown.data()), frame_width,
                    frame_height, pixel_form::xrgb8888, nullptr, &image, &error))
        die("cannot write %s: %s", o.out, error.c_str());
    write_file_atomically(o.out, image, new_file_mode());
    printf("%s: screen %d (%s) at %lld:%02lld%s\n", o.out, s,
           picture_names[first_screen_picture + s], static_cast<long long>(seconds / 60),
           static_cast<long long>(seconds % 60), o.links ? ", link areas outlined" : "");
    if (fflush(stdout) != 0) die("cannot write to stdout: %s", strerror(errno));
    h_deinit();
    return 0;
}

}  // namespace

extern const command show_verb = {
    "show", "DISK SCREEN OUT [--time M:SS] [--links]",
    "draw screen SCREEN of DISK into OUT exactly as the player presents it",
    "SCREEN is 0 to 15 or a screen's picture name: 0 the intro, 1 to 12 the songs,\n"
    "13 modinfo.gif, 14 credits.gif, 15 greetings.gif. The pictures are loaded as\n"
    "the player at DISK loads them, the screen is painted through the palette of\n"
    "greetings.gif, and the play time drawn by the player's own code: 0:00, or\n"
    "the time --time gives. The 16-bit frame is widened to 8 bits a channel as\n"
    "the player's DirectDraw-style output does for a display of 24 bits (31\n"
    "becomes 255, full green 254). --links outlines each link area, yellow for\n"
    "codes 1 to 18, red for codes that do nothing, and writes its code in it (in\n"
    "areas of 20 pixels or more). OUT is a PNG when it ends in .png, a PPM\n"
    "otherwise. A disk the player cannot load stops show with the player's\n"
    "message.\n",
    show};
