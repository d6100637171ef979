// tools/artgen/disk.cpp -- drawing a whole disk.
#include "tools/artgen/disk.h"

#include "tools/artgen/font.h"
#include "tools/artgen/frame.h"
#include "tools/artgen/gifout.h"
#include "tools/artgen/palette.h"
#include "tools/artgen/screens.h"
#include "tools/artgen/text.h"

namespace {

bool add(std::vector<disk_picture>& pictures, const char* name, const indexed& picture,
         std::string& error) {
    std::vector<uint8_t> gif = gif_bytes(picture, palette_rgb());
    if (gif.empty()) {
        error = std::string("giflib could not encode ") + name;
        return false;
    }
    pictures.push_back({name, std::move(gif)});
    return true;
}

}  // namespace

bool draw_disk(const disk_info& disk, const std::string& font_dir,
               std::vector<disk_picture>& pictures, std::string& error) {
    pictures.clear();
    if (!text_init(font_dir, error)) return false;
    bool ok = add(pictures, links_file, draw_links(), error) &&
              add(pictures, font_file, draw_font(), error);
    for (int screen = 0; ok && screen < screen_pictures; screen++) {
        indexed picture = quantise(draw_screen(screen, disk));
        finish_frame(picture, screen);
        ok = add(pictures, screen_files[screen], picture, error);
    }
    text_done();
    return ok;
}
