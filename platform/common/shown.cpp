// platform/common/shown.cpp -- what the window shows already, kept row by row.
#include "platform/common/shown.h"

#include <cstring>

namespace core {

namespace {

// Only the pixels count: the pitch may hold padding past width * bytes.
size_t row_bytes(const pixel_memory& frame) {
    return static_cast<size_t>(frame.width) * static_cast<size_t>(frame.layout.bytes);
}

const uint8_t* row_of(const pixel_memory& frame, int32_t y) {
    return frame.pixels + static_cast<size_t>(y) * static_cast<size_t>(frame.pitch);
}

bool same_place(const pixel_rect& a, const pixel_rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Every row of frame against the copy, padding left out.
bool same_pixels(const shown_frame& last, const pixel_memory& frame) {
    // The copy's rows are packed at row bytes apart, not at the frame's pitch.
    size_t row = row_bytes(frame);
    for (int32_t y = 0; y < frame.height; ++y)
        if (memcmp(last.pixels.data() + static_cast<size_t>(y) * row, row_of(frame, y), row) != 0)
            return false;
    return true;
}

void keep(shown_frame& last, const pixel_memory& frame, pixel_rect dest) {
    size_t row = row_bytes(frame);
    // The vector is reused, so its capacity stays across frames of the same size.
    last.pixels.resize(row * static_cast<size_t>(frame.height));
    for (int32_t y = 0; y < frame.height; ++y)
        memcpy(last.pixels.data() + static_cast<size_t>(y) * row, row_of(frame, y), row);
    last.width = frame.width;
    last.height = frame.height;
    last.layout = frame.layout;
    last.dest = dest;
    last.valid = true;
}

}  // namespace

bool already_shown(shown_frame& last, const pixel_memory& frame, pixel_rect dest) {
    // The cheap checks run first; equal width, height and layout also make the copy long enough
    // for same_pixels to compare.
    if (last.valid && same_place(last.dest, dest) && last.layout == frame.layout &&
        last.width == frame.width && last.height == frame.height && same_pixels(last, frame))
        return true;
    // Any mismatch makes this frame the one taken as shown, so the caller must show it or call
    // forget_shown.
    keep(last, frame, dest);
    return false;
}

void forget_shown(shown_frame& last) {
    // Only the flag is cleared; the pixels stay for keep to reuse.
    last.valid = false;
}

}  // namespace core
