// tools/korvite/picture_out.h -- what korvite makes of a loaded picture: the
// form its pixels are in, and a viewable PPM or PNG of them.
//
// Used by the decode command and by the tests of every pixel form, the
// direct-colour ones included. Plain memory in, bytes out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class pixel_form {
    grey,      // 1 byte, the grey level
    indexed,   // 1 byte, an index into the palette
    rgb565,    // 16-bit little-endian, red in bits 11..15, green 5..10, blue 0..4
    xrgb8888,  // 32-bit little-endian, red in bits 16..23, green 8..15, blue 0..7
};

// The form of the pixels that the reader l_loadpic chose for name returned
// with result: the JPEG reader numbers its results 1 grey, 2 16-bit, 3 32-bit,
// the RIX and GIF readers 1 grey, 2 palette indices. False for any other.
bool form_of(const char* name, int32_t result, pixel_form* form);

int32_t bytes_per_pixel(pixel_form form);

// Red, green and blue, 8 bits each, of width x height pixels in form:
// indices through the 768-byte palette, grey as grey, 5 and 6 bits widened by
// repeating their top bits.
std::vector<uint8_t> rgb_pixels(const uint8_t* pixels, int32_t width, int32_t height,
                                pixel_form form, const uint8_t* palette);

// A binary PPM (P6) of those pixels.
std::vector<uint8_t> ppm_image(const uint8_t* pixels, int32_t width, int32_t height,
                               pixel_form form, const uint8_t* palette);

// An 8-bit RGB PNG of width x height pixels of rgb (as rgb_pixels gives
// them), through libpng. False, with why in *error, for a picture a PNG
// cannot hold (no pixels) or when libpng fails.
bool png_file(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
              std::vector<uint8_t>* out, std::string* error);

// Whether path names a PNG: it ends in ".png", letter case aside.
bool png_name(const std::string& path);

// The viewable image for path: a PNG when png_name says so, a PPM otherwise.
// False, with why in *error, as png_file.
bool image_file(const std::string& path, const uint8_t* pixels, int32_t width, int32_t height,
                pixel_form form, const uint8_t* palette, std::vector<uint8_t>* out,
                std::string* error);
