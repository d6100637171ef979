// platform/web/gdi.cpp -- the stretch copy onto the canvas, whose pixels are
// drawn in the engine's memory and handed to the page's canvas whole; the
// bitmaps and the recorded paint are platform/common/dib.h's.
#include "platform/common/dib.h"
#include "platform/web/present.h"

os_dc* gdi_createcompatibledc(os_dc*) {
    return web::the_window() ? core::new_memory_dc() : nullptr;
}

void gdi_endpaint(os_window* window, os_dc* dc) {
    core::pixel_memory frame;
    core::pixel_rect dest;
    if (core::take_stretch(dc, &frame, &dest)) web::show_frame(window, frame, dest);
}
