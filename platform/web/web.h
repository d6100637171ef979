// platform/web/web.h -- what the browser backend's files share: the window
// (the page's canvas), waiting in the page's one thread, and the browser's
// events as the page queues them.
//
// Everything runs in the page's thread. The engine's threads are fibers
// (fibers.cpp): one runs until it waits, and a wait lets another fiber run or
// hands the page back to the browser until something happens.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/common/stretch.h"
#include "platform/messages.h"
#include "platform/window.h"

// The canvas's own pixels are the client area; nothing about it changes while
// the disk runs, so any fiber may read it.
struct os_window {
    os_wndproc proc;
    int32_t width, height;  // the client area: the canvas's own pixels
    bool destroyed;
    bool clipped;  // the pointer is kept inside clip (client coordinates)
    os_rect clip;
};

namespace web {

// The canvas as the display sees it: bytes R, G, B, A, alpha honoured.
inline constexpr core::pixel_layout canvas_layout{4, 0x000000FF, 0x0000FF00, 0x00FF0000,
                                                  0xFF000000};

// The window made last, or null.
os_window* the_window();

// The page's clock in milliseconds (performance.now()).
double now_ms();

// What a waiting fiber waits for. It goes on once ready(arg) is true, once
// deadline (now_ms() time; negative for none) has passed, or, with frame set,
// may be woken at the page's next animation frame to look again.
struct condition {
    bool (*ready)(const void* arg);
    const void* arg;
    double deadline = -1;
    bool frame = false;
};

// The calling fiber waits for c; other fibers run meanwhile, and the browser's
// events are taken in (pump). Not a safe point by itself.
void block(const condition& c);

// Template form: waits until ready() is true.
template <typename F>
void block_until(const F& ready, double deadline = -1, bool frame = false) {
    block({[](const void* f) { return static_cast<bool>((*static_cast<const F*>(f))()); }, &ready,
           deadline, frame});
}

// Whether the calling fiber has been asked to stop (platform/thread.h).
bool stop_asked();

// Animation frames the page has seen so far.
int64_t frames();

// Takes in every event the page has queued: input becomes window messages,
// the sound's answers go to the audio layer, a new window size rescales the
// canvas. Called by every wait.
void pump();

// Scales the canvas to the largest whole multiple of its size that fits the
// browser's view as the page last reported it.
void fit_canvas();

// The audio layer's part of pump: one answer of the sound worklet.
void audio_answer(int32_t kind, const double* numbers);

// The media command (APPCOMMAND_*) of a media session action ("play",
// "nexttrack", ...); 0 for an action the disk does not offer.
uint32_t media_command(const char* action);

// Ends the page's run: the page says the disk has ended (status code), the
// sound stops, and no fiber runs again. Never returns.
[[noreturn]] void halt(int32_t code);

}  // namespace web
