// tools/artgen/disk.cpp -- drawing a whole disk.
//
// The sixteen screens are drawn on as many threads as the machine has cores
// (four at most), each with FreeType faces of its own; every screen comes out
// the same whichever thread draws it.
#include "tools/artgen/disk.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "tools/artgen/font.h"
#include "tools/artgen/frame.h"
#include "tools/artgen/gifout.h"
#include "tools/artgen/palette.h"
#include "tools/artgen/screens.h"
#include "tools/artgen/text.h"

namespace {

constexpr unsigned most_threads = 4;

// A picture encoded, or the reason it could not be.
struct encoded {
    std::vector<uint8_t> gif;
    std::string error;
};

encoded encode(const char* name, const indexed& picture) {
    encoded e{gif_bytes(picture, palette_rgb()), ""};
    if (e.gif.empty()) e.error = std::string("giflib could not encode ") + name;
    return e;
}

// Draws screens until none is left, taking the next from the counter.
void draw_screens(const disk_info& disk, const std::string& font_dir, std::atomic<int>& next,
                  encoded* screens) {
    std::string error;
    if (!text_init(font_dir, error)) {
        for (int s; (s = next++) < screen_pictures;) screens[s].error = error;
        return;
    }
    for (int s; (s = next++) < screen_pictures;) {
        indexed picture = quantise(draw_screen(s, disk));
        finish_frame(picture, s);
        screens[s] = encode(screen_files[s], picture);
    }
    text_done();
}

}  // namespace

bool draw_disk(const disk_info& disk, const std::string& font_dir,
               std::vector<disk_picture>& pictures, std::string& error) {
    pictures.clear();
    if (!text_init(font_dir, error)) return false;
    encoded first[2] = {encode(links_file, draw_links()), encode(font_file, draw_font())};
    text_done();

    encoded screens[screen_pictures];
    std::atomic<int> next{0};
    unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, most_threads);
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < count; i++)
        helpers.emplace_back(draw_screens, std::cref(disk), std::cref(font_dir), std::ref(next),
                             screens);
    draw_screens(disk, font_dir, next, screens);
    for (std::thread& t : helpers) t.join();

    for (int i = 0; i < 2 + screen_pictures; i++) {
        encoded& e = i < 2 ? first[i] : screens[i - 2];
        if (!e.error.empty()) {
            error = e.error;
            pictures.clear();
            return false;
        }
        const char* name = i == 0 ? links_file : i == 1 ? font_file : screen_files[i - 2];
        pictures.push_back({name, std::move(e.gif)});
    }
    return true;
}
