// tests/png_files.h -- PNG files written with libpng in every colour type and
// bit depth, for the tests of korvite's picture reader, and libpng's own
// reading of a PNG as 8-bit red, green and blue, the oracle of its writer.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

using bytes = std::vector<uint8_t>;

struct png_picture {
    png_picture(int32_t width, int32_t height, int colour_type, int depth,
                std::vector<uint16_t> samples = {}, bytes palette = {}, bytes alpha = {})
        : width(width), height(height), colour_type(colour_type), depth(depth),
          samples(std::move(samples)), palette(std::move(palette)), alpha(std::move(alpha)) {}

    int32_t width, height;
    int colour_type;  // PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int depth;        // bits a sample
    std::vector<uint16_t> samples;  // one value a sample, channels after each other, row after row
    bytes palette;                  // PLTE: red, green, blue triples
    bytes alpha;                    // tRNS: one alpha an entry of the palette
    bool interlaced = false;        // Adam7
};

bytes png_write(const png_picture& picture);

// The picture as libpng's simplified reader gives it in 8-bit RGB (over black
// where it has alpha); empty when libpng cannot read it.
bytes png_read_rgb(const bytes& file, int32_t* width, int32_t* height);
