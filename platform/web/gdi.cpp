// platform/web/gdi.cpp -- bitmaps in plain memory, and the stretch copy onto
// the canvas (platform/common/stretch.h): the canvas's pixels are drawn in the
// engine's memory and handed to the page's canvas whole.
#include <cstdlib>

#include "platform/gdi.h"
#include "platform/refresh.h"
#include "platform/web/present.h"

struct os_bitmap {
    os_bitmapinfo info;
    int32_t width, height, stride;
    uint8_t* pixels;
};

// A memory context holds the bitmap selected into it; the window's paint
// context holds the stretch asked for until the paint ends.
struct os_dc {
    bool memory;
    os_bitmap* selected;
    os_bitmap* source;
    core::pixel_rect dest, from;
};

os_dc* gdi_createcompatibledc(os_dc*) {
    return web::the_window() ? new os_dc{true, nullptr, nullptr, {}, {}} : nullptr;
}

// The frame's two layouts: 16-bit 5-6-5 and 32-bit 0x00RRGGBB.
static bool known_layout(const os_bitmapinfo& i) {
    return (i.bitcount == 16 && i.masks[0] == 0xF800 && i.masks[1] == 0x07E0 &&
            i.masks[2] == 0x001F) ||
           (i.bitcount == 32 && i.masks[0] == 0xFF0000 && i.masks[1] == 0xFF00 &&
            i.masks[2] == 0xFF);
}

os_bitmap* gdi_createdibsection(os_dc*, const os_bitmapinfo* info, uint32_t, void** bits) {
    *bits = nullptr;
    if (info->compression != BI_BITFIELDS || !known_layout(*info) || info->width <= 0 ||
        info->width > 16384 || info->height == 0 || std::abs(info->height) > 16384)
        return nullptr;
    int32_t height = std::abs(info->height);
    int32_t stride = (info->width * info->bitcount + 31) / 32 * 4;
    auto* pixels = static_cast<uint8_t*>(calloc(static_cast<size_t>(stride) * height, 1));
    if (!pixels) return nullptr;
    *bits = pixels;
    return new os_bitmap{*info, info->width, height, stride, pixels};
}

void gdi_selectobject(os_dc* dc, os_bitmap* bitmap) {
    dc->selected = bitmap;
}

void gdi_deletedc(os_dc* dc) {
    delete dc;
}

void gdi_deleteobject(os_bitmap* bitmap) {
    free(bitmap->pixels);
    delete bitmap;
}

void gdi_invalidatergn(os_window*, bool) {}

os_dc* gdi_beginpaint(os_window*) {
    static os_dc paint{false, nullptr, nullptr, {}, {}};
    paint.source = nullptr;
    return &paint;
}

void gdi_setstretchbltmode(os_dc*, int32_t) {}

bool gdi_stretchblt(os_dc* dest, int32_t x, int32_t y, int32_t w, int32_t h, os_dc* source,
                    int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t) {
    if (!source || !source->selected) return false;
    dest->source = source->selected;
    dest->dest = {x, y, w, h};
    dest->from = {sx, sy, sw, sh};
    return true;
}

// The bitmap's rectangle from as plain memory; width 0 when it does not lie
// within the bitmap.
static core::pixel_memory memory_of(const os_bitmap& b, const core::pixel_rect& from) {
    core::pixel_layout layout{b.info.bitcount / 8, b.info.masks[0], b.info.masks[1],
                              b.info.masks[2], 0};
    if (from.x < 0 || from.y < 0 || from.width <= 0 || from.height <= 0 ||
        from.x + from.width > b.width || from.y + from.height > b.height)
        return {b.pixels, b.stride, 0, 0, layout};
    return {b.pixels + static_cast<size_t>(from.y) * b.stride +
                static_cast<size_t>(from.x) * layout.bytes,
            b.stride, from.width, from.height, layout};
}

void gdi_endpaint(os_window* window, os_dc* dc) {
    if (dc->source) {
        core::pixel_memory frame = memory_of(*dc->source, dc->from);
        if (dc->dest.width > 0 && dc->dest.height > 0 && frame.width > 0)
            web::show_frame(window, frame, dc->dest);
        dc->source = nullptr;
    }
    // Until v_present ends every present with the wait itself.
    os_waitrefresh(window);
}
