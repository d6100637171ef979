// platform/sdl/present.cpp -- what every present of both output paths does: a
// frame the window shows already is not handed to the main thread again, and
// the present ends on the display's refresh.
//
// The player rebuilds and presents the whole frame on every pass, and most
// passes present what the last one did: the play time moves once a second.
// Not handing those frames over spares the main thread's copy, the X server's
// and the wake-up in between; and since such a present gave the window nothing
// new, its wait may last until the frame is due to change.
#include "platform/refresh.h"
#include "platform/sdl/sdl.h"

// A frame that leaves part of the surface uncovered (kept in proportion on a
// screen of others) has the window's background around it. The surface keeps
// it until the window changes, so it is painted only then.
static void paint_background(os_window* w, SDL_Surface* s, const SDL_Rect& dest) {
    bool covered = dest.x <= 0 && dest.y <= 0 && dest.x + dest.w >= s->w && dest.y + dest.h >= s->h;
    if (w->black_background && !covered) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
}

bool sdl::show_frame(os_window* w, const core::pixel_memory& frame, const SDL_Rect& dest,
                     bool convert) {
    bool changed = w->stale.exchange(false);
    if (changed) core::forget_shown(w->last);
    w->unchanged = core::already_shown(w->last, frame, {dest.x, dest.y, dest.w, dest.h});
    if (w->unchanged) return true;
    bool shown = false;
    sdl::on_main([&] {
        if (w->destroyed.load()) return;
        SDL_Surface* s = SDL_GetWindowSurface(w->sdl);
        if (!s) return;
        core::pixel_memory surface = sdl::memory_of(s);
        if (!convert && !(surface.layout == frame.layout)) return;
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
        if (changed) paint_background(w, s, dest);
        core::stretch(surface, {dest.x, dest.y, dest.w, dest.h}, frame);
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        shown = SDL_UpdateWindowSurface(w->sdl) == 0;
    });
    if (!shown) {
        core::forget_shown(w->last);
        if (changed) w->stale.store(true);  // the background is still to paint
    }
    return shown;
}

// A window that shows nothing (minimised or hidden) has nothing to keep up
// to date either; its restore is a change that ends the wait.
void os_waitrefresh(os_window* w, uint32_t still_ms) {
    if (!w) return;
    bool idle = w->unchanged || w->minimised.load() || w->hidden.load();
    w->unchanged = false;
    core::pace(w->clock, w->refresh_hz.load(), std::chrono::milliseconds(idle ? still_ms : 0));
}
