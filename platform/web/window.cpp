// platform/web/window.cpp -- the program's window is the page's canvas: its
// own pixels are the client area, the page scales it by whole multiples, and
// the screen the engine may fill is the canvas as the page declares it. The
// page's title is the disk's, written by korvite web, so the caption is not
// shown again.
#include <emscripten.h>

#include <map>
#include <string>

#include "platform/web/present.h"

namespace {

std::map<std::string, os_windowclass> classes;
os_window* current = nullptr;

// clang-format off
EM_JS(int32_t, page_screen_width, (), { return Module.korvite.screen.width; });
EM_JS(int32_t, page_screen_height, (), { return Module.korvite.screen.height; });
EM_JS(void, page_canvas, (int32_t width, int32_t height, int32_t shown),
      { Module.korvite.set_canvas(width, height, shown != 0); });
EM_JS(void, page_cursor, (int32_t shown), { Module.korvite.set_cursor(shown != 0); });
// clang-format on

}  // namespace

os_window* web::the_window() {
    return current;
}

bool os_registerclass(const os_windowclass* windowclass) {
    classes[windowclass->name] = *windowclass;
    return true;
}

os_window* os_createwindow(uint32_t, const char* classname, const char*, uint32_t style, int32_t,
                           int32_t, int32_t width, int32_t height, void*) {
    auto found = classes.find(classname);
    if (found == classes.end() || width <= 0 || height <= 0) return nullptr;
    current = new os_window{found->second.proc, width, height, false, false, {}};
    page_canvas(width, height, (style & WS_VISIBLE) ? 1 : 0);
    web::forget_canvas();
    web::fit_canvas();
    return current;
}

void os_showwindow(os_window* window, int32_t cmdshow) {
    page_canvas(window->width, window->height, cmdshow != 0);
}

// The canvas stays as it was last drawn: the page says the disk has ended.
void os_destroywindow(os_window* window) {
    if (window->destroyed) return;
    window->proc(window, WM_DESTROY, 0, 0);
    window->destroyed = true;
}

// The canvas has no frame: the outer size is the client area.
void os_adjustwindowrect(os_rect*, uint32_t, bool) {}

void os_getclientrect(os_window* window, os_rect* rect) {
    *rect = os_rect{0, 0, window->width, window->height};
}

// The screen is the canvas, so client and screen coordinates are one.
void os_clienttoscreen(os_window*, os_point*) {}

int32_t os_getsystemmetrics(int32_t index) {
    if (index == SM_CXSCREEN) return page_screen_width();
    if (index == SM_CYSCREEN) return page_screen_height();
    return 0;
}

os_window* os_getforegroundwindow() {
    return current && !current->destroyed ? current : nullptr;
}

void os_showcursor(bool show) {
    page_cursor(show ? 1 : 0);
}

// A browser cannot hold the pointer in place; the page captures it on a press
// instead, and positions outside the rectangle are taken at its edge.
void os_clipcursor(const os_rect* rect) {
    if (!current) return;
    current->clipped = rect != nullptr;
    if (rect) current->clip = *rect;
}
