// platform/sdl/present.cpp -- what every present of both output paths does: a
// frame the window shows already is not shown again, and the present ends on
// the display's refresh.
//
// The player rebuilds and presents the whole frame on every pass, and most
// passes show what the last one did: the play time moves once a second. Not
// handing those frames to the main thread spares the main thread's copy, the
// X server's and the wake-up in between. A surface that has not been locked
// since it was shown is not even compared.
#include <cstring>

#include "platform/sdl/sdl.h"

static bool same_place(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// True when source is the surface shown last and has not been locked since.
static bool untouched(const frame_source& last, const frame_source& source) {
    return source.surface && source.stamp != 0 && source.surface == last.surface &&
           source.stamp == last.stamp && source.pixels == last.pixels;
}

// True when frame at dest is exactly what the window shows already, with
// nothing of the window changed since; otherwise notes it as the frame about
// to be shown.
static bool already_shown(os_window* w, const core::pixel_memory& frame, const SDL_Rect& dest,
                          const frame_source& source) {
    shown_frame& last = w->last;
    size_t row = static_cast<size_t>(frame.width) * frame.layout.bytes;
    auto at = [&frame](int32_t y) { return frame.pixels + static_cast<size_t>(y) * frame.pitch; };
    bool same = !w->stale.exchange(false) && same_place(last.dest, dest) &&
                last.layout == frame.layout && last.width == frame.width &&
                last.height == frame.height;
    if (same && untouched(last.source, source)) return true;
    for (int32_t y = 0; same && y < frame.height; ++y)
        same = memcmp(last.pixels.data() + y * row, at(y), row) == 0;
    last.source = source;
    if (same) return true;
    last.pixels.resize(row * frame.height);
    for (int32_t y = 0; y < frame.height; ++y) memcpy(last.pixels.data() + y * row, at(y), row);
    last.width = frame.width, last.height = frame.height;
    last.layout = frame.layout, last.dest = dest;
    return false;
}

bool sdl::show_frame(os_window* w, const core::pixel_memory& frame, const SDL_Rect& dest,
                     bool convert, frame_source source) {
    if (already_shown(w, frame, dest, source)) return true;
    bool shown = false;
    sdl::on_main([&] {
        if (w->destroyed.load()) return;
        SDL_Surface* s = SDL_GetWindowSurface(w->sdl);
        if (!s) return;
        core::pixel_memory surface = sdl::memory_of(s);
        if (!convert && !(surface.layout == frame.layout)) return;
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
        core::stretch(surface, {dest.x, dest.y, dest.w, dest.h}, frame);
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        shown = SDL_UpdateWindowSurface(w->sdl) == 0;
    });
    if (!shown) w->stale.store(true);
    return shown;
}

void sdl::wait_for_refresh(os_window* w) {
    core::pace(w->clock, w->refresh_hz.load());
}
