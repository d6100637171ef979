// platform/sdl/gdi.cpp -- the stretch copy onto the window's surface
// (platform/common/stretch.h), done on the main thread; the bitmaps and the
// recorded paint are platform/common/dib.h's.
#include "platform/common/dib.h"
#include "platform/sdl/sdl.h"

os_dc* gdi_createcompatibledc(os_dc*) {
    bool drawable = false;
    sdl::on_main([&] {
        os_window* w = sdl::the_window();
        drawable = sdl::video() && w && SDL_GetWindowSurface(w->sdl);
    });
    return drawable ? core::new_memory_dc() : nullptr;
}

// The stretch is done on the main thread, which owns the window's surface; an
// empty client area (a minimised window) has nothing to show.
void gdi_endpaint(os_window* window, os_dc* dc) {
    core::pixel_memory frame;
    core::pixel_rect dest;
    if (core::take_stretch(dc, &frame, &dest))
        sdl::show_frame(window, frame, SDL_Rect{dest.x, dest.y, dest.width, dest.height}, true);
}
