// tools/korvite/picture_in.cpp -- telling the formats apart, and what the
// three readers share.
#include "tools/korvite/picture_in.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

// After the C headers above: jpeglib.h needs FILE and size_t declared.
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

picture_format format_of(const std::vector<uint8_t>& file) {
    // The fixed 8-byte PNG signature.
    static const uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() >= 8 && memcmp(file.data(), png_signature, 8) == 0) return picture_format::png;
    // "F& " is the other signature the player's own GIF reader takes.
    if (file.size() >= 3 &&
        (memcmp(file.data(), "GIF", 3) == 0 || memcmp(file.data(), "F& ", 3) == 0))
        return picture_format::gif;
    // A JPEG starts with the start-of-image marker FF D8, followed by the FF of the next marker.
    if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF)
        return picture_format::jpeg;
    return picture_format::unknown;
}

bool read_picture(const std::vector<uint8_t>& file, source_picture* out, std::string* error) {
    switch (format_of(file)) {
    case picture_format::png:
        return read_png(file, out, error);
    case picture_format::gif:
        return read_gif(file, out, error);
    case picture_format::jpeg:
        return read_jpeg(file, out, error);
    // Unknown falls out of the switch to the single error below.
    case picture_format::unknown:
        break;
    }
    *error = "not a PNG, GIF or JPEG picture";
    return false;
}

// The checks run in order: no pixels, then too long a side, then too many pixels. The sizes are
// 64-bit so that 65535 x 65535 multiplies without overflow.
bool size_allowed(int64_t width, int64_t height, std::string* error) {
    char text[160];
    if (width <= 0 || height <= 0) {
        snprintf(text, sizeof text, "the picture has no pixels (%lld x %lld)",
                 static_cast<long long>(width), static_cast<long long>(height));
        *error = text;
        return false;
    }
    if (width > picture_max_side || height > picture_max_side) {
        snprintf(text, sizeof text,
                 "the picture is %lld x %lld, more than the %d pixels a side korvite reads",
                 static_cast<long long>(width), static_cast<long long>(height), picture_max_side);
        *error = text;
        return false;
    }
    // 8192 x 4096 is exactly 2^25 pixels and passes; 6000 x 6000 is 36,000,000 pixels and is
    // refused.
    if (width * height > picture_max_pixels) {
        snprintf(text, sizeof text,
                 "the picture is %lld x %lld, more than the %lld pixels korvite reads",
                 static_cast<long long>(width), static_cast<long long>(height),
                 static_cast<long long>(picture_max_pixels));
        *error = text;
        return false;
    }
    return true;
}

// rgb is resized to three bytes for each index, so it always matches indices in length.
void colour_indices(source_picture* p) {
    p->rgb.resize(p->indices.size() * 3);
    for (size_t i = 0; i < p->indices.size(); ++i) {
        // With a 16-entry table (48 bytes), index 20 gives at = 60, which is past the table, so
        // that pixel is black.
        size_t at = 3 * size_t{p->indices[i]};
        if (at < p->palette.size())
            memcpy(&p->rgb[3 * i], &p->palette[at], 3);
        else
            memset(&p->rgb[3 * i], 0, 3);
    }
}

// libpng's version is asked of the library at run time; giflib's and libjpeg-turbo's come from
// their headers at build time.
std::string picture_libraries() {
    char text[160];
    snprintf(text, sizeof text, "libpng %s, giflib %d.%d.%d, libjpeg-turbo %d.%d.%d",
             png_get_libpng_ver(nullptr), GIFLIB_MAJOR, GIFLIB_MINOR, GIFLIB_RELEASE,
             LIBJPEG_TURBO_VERSION_NUMBER / 1000000, LIBJPEG_TURBO_VERSION_NUMBER / 1000 % 1000,
             LIBJPEG_TURBO_VERSION_NUMBER % 1000);
    return text;
}
