// platform/web/ddraw.cpp -- the DirectDraw-style display over the canvas. The
// display is the canvas, and its pixel format is the canvas's own: 32 bits,
// bytes R, G, B, A, the alpha byte honoured by the browser (a pixel of alpha
// 0 shows nothing). The engine's converter table chooses what it does with
// that, as on every display. The only mode is the canvas's own, the visible
// surface is the canvas, and back buffers and offscreen surfaces are plain
// memory in its layout. Nothing is ever lost while the page runs.
#include <cstdlib>
#include <vector>

#include "platform/ddraw.h"
#include "platform/web/present.h"

struct os_ddraw {
    os_window* window;
};
struct os_ddraw2 {
    os_ddraw* ddraw;
};
struct os_clipper {
    os_window* window;
};
struct os_surface {
    bool primary, attached;
    os_window* window;
    int32_t width, height;
    std::vector<uint8_t> memory;  // back buffers and offscreen surfaces
    os_surface* back;
};

namespace {

constexpr uint32_t canvas_bits = 32;
// Larger surfaces than this are refused, as a display without the memory would.
constexpr int32_t largest_side = 16384;

os_surface* surface_of(os_window* w, int32_t width, int32_t height, bool primary, bool attached) {
    auto* s = new os_surface{primary, attached, w, width, height, {}, nullptr};
    if (!primary) s->memory.assign(static_cast<size_t>(width) * height * 4, 0);
    return s;
}

core::pixel_memory memory_of(os_surface* s) {
    return {s->memory.data(), s->width * 4, s->width, s->height, web::canvas_layout};
}

// Stretches the rectangle from of src onto to of the canvas and shows it. The
// rectangle must lie within src.
int32_t show(os_window* w, os_surface* src, const os_rect& from, const os_rect& to) {
    bool inside = from.left >= 0 && from.top >= 0 && from.right > from.left &&
                  from.bottom > from.top && from.right <= src->width && from.bottom <= src->height;
    bool shown = inside && to.right > to.left && to.bottom > to.top && !w->destroyed;
    if (shown) {
        core::pixel_memory frame = memory_of(src);
        frame.pixels +=
            static_cast<size_t>(from.top) * frame.pitch + static_cast<size_t>(from.left) * 4;
        frame.width = from.right - from.left, frame.height = from.bottom - from.top;
        web::show_frame(w, frame, {to.left, to.top, to.right - to.left, to.bottom - to.top});
    }
    return shown ? DD_OK : DDERR_GENERIC;
}

}  // namespace

int32_t dd_create(os_ddraw** ddraw) {
    os_window* w = web::the_window();
    *ddraw = w && !w->destroyed ? new os_ddraw{w} : nullptr;
    return *ddraw ? DD_OK : DDERR_GENERIC;
}

int32_t dd_queryinterface2(os_ddraw* ddraw, os_ddraw2** ddraw2) {
    *ddraw2 = new os_ddraw2{ddraw};
    return DD_OK;
}

int32_t dd_setcooperativelevel(os_ddraw2* ddraw2, os_window* window, uint32_t) {
    return window == ddraw2->ddraw->window ? DD_OK : DDERR_GENERIC;
}

// The canvas has one mode: its own size in its own layout.
int32_t dd_setdisplaymode(os_ddraw2* ddraw2, uint32_t width, uint32_t height, uint32_t bits,
                          uint32_t, uint32_t) {
    os_window* w = ddraw2->ddraw->window;
    bool own = width == static_cast<uint32_t>(w->width) &&
               height == static_cast<uint32_t>(w->height) && bits == canvas_bits;
    return own ? DD_OK : DDERR_INVALIDMODE;
}

int32_t dd_createsurface(os_ddraw2* ddraw2, const dd_surfacedesc* desc, os_surface** surface) {
    os_window* w = ddraw2->ddraw->window;
    *surface = nullptr;
    if (w->destroyed) return DDERR_GENERIC;
    if (desc->caps & DDSCAPS_PRIMARYSURFACE) {
        os_surface* primary = surface_of(w, w->width, w->height, true, false);
        if (desc->back_buffers == 1)
            primary->back = surface_of(w, w->width, w->height, false, true);
        *surface = primary;
        return DD_OK;
    }
    auto width = static_cast<int32_t>(desc->width), height = static_cast<int32_t>(desc->height);
    if (width <= 0 || height <= 0 || width > largest_side || height > largest_side)
        return DDERR_GENERIC;
    *surface = surface_of(w, width, height, false, false);
    return DD_OK;
}

int32_t dd_createclipper(os_ddraw2*, uint32_t, os_clipper** clipper) {
    *clipper = new os_clipper{nullptr};
    return DD_OK;
}

int32_t dd_clipper_sethwnd(os_clipper* clipper, uint32_t, os_window* window) {
    clipper->window = window;
    return DD_OK;
}

// Blits are always clipped to the canvas.
int32_t dd_surface_setclipper(os_surface*, os_clipper*) {
    return DD_OK;
}

int32_t dd_surface_getpixelformat(os_surface*, dd_pixelformat* f) {
    const core::pixel_layout& c = web::canvas_layout;
    *f = dd_pixelformat{32, DDPF_RGB, 0, canvas_bits, c.red, c.green, c.blue, c.alpha};
    return DD_OK;
}

int32_t dd_surface_getattachedsurface(os_surface* surface, uint32_t caps, os_surface** attached) {
    *attached = (caps & DDSCAPS_BACKBUFFER) ? surface->back : nullptr;
    return *attached ? DD_OK : DDERR_GENERIC;
}

int32_t dd_surface_islost(os_surface* surface) {
    return surface->window->destroyed ? DDERR_SURFACELOST : DD_OK;
}

int32_t dd_surface_lock(os_surface* surface, const os_rect* r, dd_surfacedesc* desc, uint32_t) {
    if (surface->memory.empty()) return DDERR_GENERIC;
    int32_t x = r ? r->left : 0, y = r ? r->top : 0;
    if (x < 0 || y < 0 || x >= surface->width || y >= surface->height) return DDERR_GENERIC;
    core::pixel_memory m = memory_of(surface);
    desc->surface = m.pixels + static_cast<size_t>(y) * m.pitch + static_cast<size_t>(x) * 4;
    desc->pitch = m.pitch;
    desc->width = static_cast<uint32_t>(surface->width);
    desc->height = static_cast<uint32_t>(surface->height);
    return DD_OK;
}

int32_t dd_surface_unlock(os_surface* surface, void*) {
    return surface->memory.empty() ? DDERR_GENERIC : DD_OK;
}

int32_t dd_surface_flip(os_surface* surface, os_surface*, uint32_t) {
    os_surface* back = surface->back;
    if (!back) return DDERR_GENERIC;
    os_rect all{0, 0, back->width, back->height};
    return show(surface->window, back, all, all);
}

int32_t dd_surface_blt(os_surface* dest, const os_rect* d, os_surface* src, const os_rect* s,
                       uint32_t) {
    if (src->memory.empty()) return DDERR_GENERIC;
    return show(dest->window, src, *s, *d);
}

void dd_release(os_ddraw* ddraw) {
    delete ddraw;
}

void dd_release2(os_ddraw2* ddraw2) {
    delete ddraw2;
}

void dd_surface_release(os_surface* surface) {
    if (surface->attached) return;
    delete surface->back;
    delete surface;
}

void dd_clipper_release(os_clipper* clipper) {
    delete clipper;
}
