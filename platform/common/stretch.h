// platform/common/stretch.h -- the nearest-pixel stretch of a whole picture
// onto a rectangle of another, on plain memory. Backends that draw in software
// call it for the GDI-style stretch and the DirectDraw-style blit and flip, on
// whichever thread owns the target memory; each thread keeps its own column
// map and row buffer.
//
// Every target pixel takes the source pixel its position falls on: rows and
// columns are dropped or repeated, never blended. Between two layouts each
// colour channel is widened to 8 bits by repeating its top bits (5-bit 31
// becomes 255), then cut to the target channel's width; a target alpha channel
// is set opaque. Between equal layouts the pixels are copied as they are.
#pragma once
#include <cstdint>

namespace core {

// A pixel of 1 to 4 bytes, a little-endian word, told by its channel masks.
struct pixel_layout {
    int32_t bytes;
    uint32_t red, green, blue, alpha;
    bool operator==(const pixel_layout&) const = default;
};

// A picture in memory: its first pixel, the bytes from one row to the next,
// its size in pixels. A source is only read.
struct pixel_memory {
    uint8_t* pixels;
    int32_t pitch, width, height;
    pixel_layout layout;
};

struct pixel_rect {
    int32_t x, y, width, height;
};

// Whether stretch can take pixels of layout from into layout to: equal
// layouts of 1 to 4 bytes, or two RGB layouts whose masks are single runs of
// bits within the pixel, the source's colour channels 4 to 8 bits wide.
bool can_stretch(const pixel_layout& from, const pixel_layout& to);

// Stretches all of source over rect of target; the parts of rect outside
// target are not drawn, nor is anything when the layouts fail can_stretch or
// either size is empty.
void stretch(const pixel_memory& target, pixel_rect rect, const pixel_memory& source);

}  // namespace core
