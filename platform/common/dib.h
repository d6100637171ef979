// platform/common/dib.h -- the GDI-style calls of the backends that draw in
// software (platform/sdl, platform/web): bitmaps in plain memory that the
// program writes at any time, and the window's paint as a stretch recorded
// until the paint ends. Each of those backends defines gdi_createcompatibledc
// (whether there is a window to paint) and gdi_endpaint (the recorded stretch
// shown on its window); every other call of platform/gdi.h is here.
#pragma once
#include "platform/common/stretch.h"
#include "platform/gdi.h"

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

namespace core {

// A new memory context, for gdi_createcompatibledc.
os_dc* new_memory_dc();

// The stretch the paint asks for, taken from it: the frame (the bitmap's
// rectangle as plain memory) and where on the window it goes. False when no
// stretch was asked for, or its rectangle does not lie within the bitmap, or
// its destination is empty: nothing to show.
bool take_stretch(os_dc* paint, pixel_memory* frame, pixel_rect* dest);

}  // namespace core
