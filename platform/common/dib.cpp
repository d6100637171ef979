// platform/common/dib.cpp -- bitmaps in plain memory and the recorded paint.
#include "platform/common/dib.h"

#include <cstdlib>

namespace {

// The frame's two layouts: 16-bit 5-6-5 and 32-bit 0x00RRGGBB.
bool is_565(const os_bitmapinfo& i) {
    return i.bitcount == 16 && i.masks[0] == 0xF800 && i.masks[1] == 0x07E0 && i.masks[2] == 0x001F;
}

bool is_888(const os_bitmapinfo& i) {
    return i.bitcount == 32 && i.masks[0] == 0xFF0000 && i.masks[1] == 0xFF00 && i.masks[2] == 0xFF;
}

// Larger sides than this are refused, as a system without the memory would.
constexpr int32_t largest_side = 16384;

}  // namespace

os_dc* core::new_memory_dc() {
    return new os_dc{true, nullptr, nullptr, {}, {}};
}

os_bitmap* gdi_createdibsection(os_dc*, const os_bitmapinfo* info, uint32_t, void** bits) {
    *bits = nullptr;
    // A negative height marks a top-down bitmap; only its size is taken here, so both orientations
    // get the same row count, and the sign survives only in the stored info.
    int32_t height = info->height < 0 ? -info->height : info->height;
    if (info->compression != BI_BITFIELDS || !(is_565(*info) || is_888(*info)) ||
        info->width <= 0 || info->width > largest_side || height == 0 || height > largest_side)
        return nullptr;
    // Each row is rounded up to whole 32-bit words, for example a width of 3 at 16 bits gives (48
    // + 31) / 32 * 4 = 8 bytes, not 6.
    int32_t stride = (info->width * info->bitcount + 31) / 32 * 4;
    // The product is taken in size_t, so the largest case, 16384 rows of 65536 bytes, does not
    // overflow; calloc zeroes the pixels, so a new bitmap starts black.
    auto* pixels = static_cast<uint8_t*>(calloc(static_cast<size_t>(stride) * height, 1));
    if (!pixels) return nullptr;
    *bits = pixels;
    // The bitmap owns the pixels until gdi_deleteobject frees them.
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
    // Every paint gets this same context; clearing source drops a stretch left unrecorded by an
    // earlier paint.
    static os_dc paint{false, nullptr, nullptr, {}, {}};
    paint.source = nullptr;
    return &paint;
}

void gdi_setstretchbltmode(os_dc*, int32_t) {}

bool gdi_stretchblt(os_dc* dest, int32_t x, int32_t y, int32_t w, int32_t h, os_dc* source,
                    int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t) {
    if (!source || !source->selected) return false;
    // Only the bitmap's pointer is kept, no pixels, so the bitmap must outlive the paint until
    // take_stretch reads it.
    dest->source = source->selected;
    dest->dest = {x, y, w, h};
    dest->from = {sx, sy, sw, sh};
    return true;
}

bool core::take_stretch(os_dc* paint, pixel_memory* frame, pixel_rect* dest) {
    const os_bitmap* b = paint->source;
    // Cleared before the checks, so a recorded stretch is taken at most once, even when it is
    // refused.
    paint->source = nullptr;
    if (!b) return false;
    const pixel_rect& from = paint->from;
    // For example, a 320-wide bitmap refuses from.x 300 with width 40, since 340 > 320.
    if (from.x < 0 || from.y < 0 || from.width <= 0 || from.height <= 0 ||
        from.x + from.width > b->width || from.y + from.height > b->height ||
        paint->dest.width <= 0 || paint->dest.height <= 0)
        return false;
    // The bytes per pixel follow the bit count (16 gives 2, 32 gives 4), with no alpha.
    pixel_layout layout{b->info.bitcount / 8, b->info.masks[0], b->info.masks[1], b->info.masks[2],
                        0};
    *frame = {b->pixels + static_cast<size_t>(from.y) * b->stride +
                  static_cast<size_t>(from.x) * layout.bytes,
              b->stride, from.width, from.height, layout};
    *dest = paint->dest;
    return true;
}
