// platform/web/present.cpp -- what both output paths end in: the canvas's
// pixels, kept in the engine's memory in the canvas's own layout and handed
// to the canvas whole, and the wait at the end of every present: for the
// page's next animation frame, or, after a frame the canvas showed already,
// until the frame is due to change.
#include <emscripten.h>

#include <vector>

#include "platform/common/core.h"
#include "platform/common/shown.h"
#include "platform/refresh.h"
#include "platform/web/present.h"

namespace {

std::vector<uint8_t> pixels;  // the canvas's, row after row
core::shown_frame last;       // what the canvas shows, as its source was
// The presenting thread's own: whether the present since the last wait gave
// the canvas nothing new, and core::changes() when the last wait ended.
bool unchanged = false;
uint64_t seen = 0;

// clang-format off
EM_JS(void, page_put, (const uint8_t* pixels, int32_t width, int32_t height), {
    Module.korvite.put(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width,
                       height);
});
// clang-format on

}  // namespace

// The canvas's pixels in the engine's memory, in the canvas's layout, sized
// to the window's client area.
static core::pixel_memory canvas_memory(os_window* window) {
    size_t size = static_cast<size_t>(window->width) * window->height * 4;
    if (pixels.size() != size) pixels.assign(size, 0);
    return {pixels.data(), window->width * 4, window->width, window->height, web::canvas_layout};
}

// The canvas keeps its pixels whatever the page does around it, so a frame it
// shows already is neither stretched nor handed to it again.
void web::show_frame(os_window* window, const core::pixel_memory& frame, core::pixel_rect dest) {
    unchanged = window->destroyed || core::already_shown(last, frame, dest);
    if (unchanged) return;
    core::pixel_memory canvas = canvas_memory(window);
    core::stretch(canvas, dest, frame);
    page_put(canvas.pixels, canvas.width, canvas.height);
}

void web::forget_canvas() {
    core::forget_shown(last);
}

// The player waits here for the page's next animation frame, as a desktop
// present waits for the display's refresh; the main thread never waits. After
// a present that gave the canvas nothing new it first waits, with no frame
// asked of the browser, until still_ms have passed since the call or input
// has reached the window's procedure: a still disk costs the page one pass a
// change, not one every animation frame.
void os_waitrefresh(os_window*, uint32_t still_ms) {
    if (core::on_main_thread()) return;
    double start = web::now_ms();
    if (unchanged && still_ms > 0) {
        uint64_t before = seen;
        web::block_until([before] { return core::changes() != before || web::stop_asked(); },
                         start + still_ms);
    }
    unchanged = false;
    int64_t next = web::frames() + 1;
    web::block_until([next] { return web::frames() >= next || web::stop_asked(); }, -1, true);
    seen = core::changes();
    core::safepoint();
}
