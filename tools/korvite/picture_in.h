// tools/korvite/picture_in.h -- pictures as ordinary editors save them (PNG,
// GIF of any kind, JPEG), read through libpng, giflib and libjpeg into red,
// green and blue, for korvite fit.
//
// The readers take the whole file from memory and return false with a reason
// for anything they cannot read whole: damaged or truncated data, a picture
// larger than picture_max_pixels or
// picture_max_side. Every error road of the libraries (libpng's
// and libjpeg's long jumps, giflib's error codes) frees what the library took
// before it returns, so a caller may go on or end as it likes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The largest picture read, in pixels: a photograph of 8192 x 4096, or of
// 6000 x 4000, still fits; a file that claims more is refused before any
// pixel memory is taken.
inline constexpr int64_t picture_max_pixels = int64_t{1} << 25;
// The longest side read, a GIF's largest.
inline constexpr int32_t picture_max_side = 65535;

struct source_picture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, red, green, blue, row after row
    // A picture stored as palette indices also keeps them: its colour table (3
    // bytes an entry, at most 256 entries) and one index a pixel, the same
    // pixels as rgb. An index past the table is black. Both empty for a
    // picture in direct colour.
    std::vector<uint8_t> palette;
    std::vector<uint8_t> indices;
};

// The file format, told from the first bytes of a file.
enum class picture_format { png, gif, jpeg, unknown };
picture_format format_of(const std::vector<uint8_t>& file);

// Reads file, whatever of the three formats it is in. Transparent parts are
// laid over black (a screen has nothing behind it); a GIF gives its first
// image, on its logical screen. False, with why in *error, when it cannot.
bool read_picture(const std::vector<uint8_t>& file, source_picture* out, std::string* error);

bool read_png(const std::vector<uint8_t>& file, source_picture* out, std::string* error);
bool read_gif(const std::vector<uint8_t>& file, source_picture* out, std::string* error);
bool read_jpeg(const std::vector<uint8_t>& file, source_picture* out, std::string* error);

// The picture's size against picture_max_pixels and picture_max_side; false, with why in *error.
bool size_allowed(int64_t width, int64_t height, std::string* error);

// Fills rgb from palette and indices (black past the table), for the readers
// of indexed pictures.
void colour_indices(source_picture* p);

// The libraries the readers were built with and run on, for korvite --version.
std::string picture_libraries();
