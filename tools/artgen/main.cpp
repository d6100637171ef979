// tools/artgen/main.cpp -- writes the disk's icon for the desktop:
//
//   artgen OUT.png SIZE
//
// A PNG picture of SIZE x SIZE pixels (16 to 1024), 8-bit RGBA, written
// beside OUT and renamed into place. The pictures of the disk itself are drawn
// by korvite make.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/artgen/disk.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
    fprintf(stderr, "artgen: %s\n", what.c_str());
    exit(1);
}

uint8_t channel(float v) {
    return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 255.0f)));
}

// False when libpng or the file fails.
bool write_png(FILE* f, const canvas& c, const std::vector<float>& alpha) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<uint8_t> rows(static_cast<size_t>(c.width) * c.height * 4);
    for (size_t i = 0; i < c.pixels.size(); i++) {
        rows[4 * i] = channel(c.pixels[i].r);
        rows[4 * i + 1] = channel(c.pixels[i].g);
        rows[4 * i + 2] = channel(c.pixels[i].b);
        rows[4 * i + 3] = channel(alpha[i] * 255);
    }
    std::vector<png_bytep> pointers;
    for (int y = 0; y < c.height; y++)
        pointers.push_back(&rows[static_cast<size_t>(y) * c.width * 4]);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, c.width, c.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: artgen OUT.png SIZE");
    const std::string out = argv[1];
    char* end = nullptr;
    long size = strtol(argv[2], &end, 10);
    if (*end != '\0' || size < 16 || size > 1024) fail("SIZE must be 16 to 1024");
    std::vector<float> alpha;
    canvas icon = draw_icon(static_cast<int>(size), alpha);
    std::string temporary = out + ".tmp";
    FILE* f = fopen(temporary.c_str(), "wb");
    if (!f) fail("cannot write " + temporary);
    bool ok = write_png(f, icon, alpha);
    ok = fclose(f) == 0 && ok;
    if (!ok || rename(temporary.c_str(), out.c_str()) != 0) {
        remove(temporary.c_str());
        fail("cannot write " + out);
    }
    return 0;
}
