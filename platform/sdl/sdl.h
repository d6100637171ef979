// platform/sdl/sdl.h -- what the SDL backend's files share.
#pragma once
#include <SDL.h>

#include <atomic>

#include "platform/common/pacing.h"
#include "platform/common/shown.h"
#include "platform/common/stretch.h"
#include "platform/messages.h"

// The window, and what other threads need to know of it without asking the
// main thread: kept up to date on the main thread from SDL's window events.
struct os_window {
    os_wndproc proc;
    SDL_Window* sdl;
    std::atomic<bool> destroyed;
    std::atomic<int32_t> x, y, width, height;  // client area on the screen
    std::atomic<bool> minimised, hidden;
    std::atomic<int32_t> refresh_hz{0};  // of the window's display; 0 when it reports none
    // Set by every window event (exposed, moved, resized, shown...): the
    // window's pixels may no longer be the last frame's.
    std::atomic<bool> stale{true};
    // The presenting thread's own.
    core::frame_clock clock{};  // the presents' beat
    core::shown_frame last{};   // the frame shown last
    bool unchanged = false;     // this present gave the window nothing new
    // The window class's background is the black brush: what no frame covers
    // is painted black whenever the window's pixels were lost.
    bool black_background = false;
};

namespace sdl {

// SDL's video, started once with the backend's hints; false without a display.
// Main thread only.
bool video();

// The window made last, or null.
os_window* the_window();

// Reads the window's position, size and state from SDL into os_window.
// Main thread only.
void note_geometry(os_window* window);

// Presenting thread: stretches frame onto dest of the window's surface and
// shows it, on the main thread, unless the window shows exactly that already
// (platform/common/shown.h). After a change of the window the rest of the
// surface gets the window's background first. A frame in another layout than the surface's is
// converted when convert is set, and otherwise not shown. True when the window
// shows the frame.
bool show_frame(os_window* window, const core::pixel_memory& frame, const SDL_Rect& dest,
                bool convert);

// A surface's memory and layout, for the stretch.
core::pixel_memory memory_of(SDL_Surface* surface);

// Turns pending SDL events into posted messages; true if any was posted.
// Main thread only.
bool pump_events();

// Blocks the main thread until SDL has an event, which it turns into a message
// as pump_events does, or until another thread queues something for the main
// thread (core's waker, set by video()); true if a message was posted.
bool wait_events();

// Makes core's waker end wait_events. Main thread, once video has started.
void start_waking();

// Runs call on the main thread (at once when already there) and waits for it.
template <typename F>
void on_main(F&& call);

}  // namespace sdl

#include "platform/common/core.h"

template <typename F>
void sdl::on_main(F&& call) {
    core::run_on_main([](void* p) { (*static_cast<F*>(p))(); }, &call);
}
