// platform/web/events.cpp -- the page's events taken in. The page queues what
// the browser reports, raw (page/korvite-page.js); here pointer and keys become
// window messages, a new view size the canvas's scale, the browser's media
// controls' actions media commands, and the sound's answers go to the audio
// layer. The page decides nothing about them.
#include <emscripten.h>

#include "platform/common/core.h"
#include "platform/web/keys.h"
#include "platform/web/view.h"
#include "platform/web/web.h"

namespace {

// Kinds of event, as the page numbers them (korvite-page.js, "events").
enum kind : int32_t { none = 0, pointer = 1, key = 2, view = 3, audio = 4, media = 5 };
// A pointer event's action and button, as the page numbers them.
enum action : int32_t { move = 0, press = 1, release = 2 };
constexpr int32_t left_button = 0, middle_button = 1, right_button = 2;
constexpr int32_t left_held = 1;  // in the buttons held

constexpr int numbers_per_event = 8;
constexpr int32_t text_size = 32;

// The oldest event the page has queued: its kind (none when the queue is
// empty), its numbers and its text (a key's name).
// clang-format off
EM_JS(int32_t, page_next_event, (double* numbers, int32_t count, char* text, int32_t size), {
    const event = Module.korvite.take();
    if (!event) return 0;
    for (let i = 0; i < count; i++) HEAPF64[(numbers >> 3) + i] = event.numbers[i] || 0;
    stringToUTF8(event.text || "", text, size);
    return event.kind;
});
EM_JS(double, page_frames, (), { return Module.korvite.frames; });
EM_JS(void, page_show_size, (double width, double height),
      { Module.korvite.show_size(width, height); });
// clang-format on

// The browser's view in device pixels, and how many device pixels one CSS
// pixel is, as the page last reported them.
struct view_size {
    double width = 0, height = 0, ratio = 1;
} last_view;

void post(uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (os_window* w = web::the_window(); w && !w->destroyed)
        os_postmessage(w, message, wparam, lparam);
}

uint32_t button_message(int32_t button, bool down) {
    switch (button) {
    case left_button:
        return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case middle_button:
        return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    case right_button:
        return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default:
        return 0;
    }
}

// numbers: action, x, y, shown width, shown height (CSS pixels), button,
// buttons held.
void take_pointer(const double* n) {
    os_window* w = web::the_window();
    if (!w) return;
    web::pixel p = web::canvas_pixel(n[1], n[2], n[3], n[4], w->width, w->height);
    if (w->clipped) p = web::confine(p, w->clip.left, w->clip.top, w->clip.right, w->clip.bottom);
    uintptr_t held = (web::whole(n[6]) & left_held) ? MK_LBUTTON : 0;
    int32_t action = web::whole(n[0]);
    uint32_t message =
        action == move ? WM_MOUSEMOVE : button_message(web::whole(n[5]), action == press);
    if (message != 0)
        post(message, held, os_makelparam(static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y)));
}

// numbers: down, Alt held, made by the key's auto-repeat; text: the key's name.
void take_key(const double* n, const char* name) {
    uint32_t vk = web::virtual_key(name);
    if (vk == 0) return;
    bool down = n[0] != 0;
    uint32_t message = web::system_key(vk, n[1] != 0) ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP)
                                                      : (down ? WM_KEYDOWN : WM_KEYUP);
    intptr_t flags = down && n[2] != 0 ? intptr_t{KF_REPEAT} << 16 : 0;
    post(message, vk, flags);
}

// text: the media session's action.
void take_media(const char* action) {
    if (uint32_t command = web::media_command(action); command != 0)
        post(WM_APPCOMMAND, 0, os_makeappcommand(command));
}

}  // namespace

// numbers: the view's width and height in CSS pixels, device pixels per CSS pixel.
static void take_view(const double* n) {
    double ratio = n[2] > 0 ? n[2] : 1;
    last_view = {n[0] * ratio, n[1] * ratio, ratio};
    web::fit_canvas();
}

void web::fit_canvas() {
    os_window* w = the_window();
    if (!w) return;
    int32_t scale = whole_scale(last_view.width, last_view.height, w->width, w->height);
    page_show_size(w->width * scale / last_view.ratio, w->height * scale / last_view.ratio);
}

void web::pump() {
    double n[numbers_per_event];
    char text[text_size];
    for (;;) {
        switch (page_next_event(n, numbers_per_event, text, text_size)) {
        case none:
            return;
        case pointer:
            take_pointer(n);
            break;
        case key:
            take_key(n, text);
            break;
        case view:
            take_view(n);
            break;
        case media:
            take_media(text);
            break;
        case audio:
            audio_answer(whole(n[0]), n + 1);
            break;
        default:
            break;
        }
    }
}

int64_t web::frames() {
    return static_cast<int64_t>(page_frames());
}

double web::now_ms() {
    return emscripten_get_now();
}
