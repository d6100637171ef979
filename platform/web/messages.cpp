// platform/web/messages.cpp -- the browser backend's part of the message loop:
// the main thread waits for the page's events in every wait of its own.
#include "platform/common/core.h"
#include "platform/web/web.h"

void core::await_input() {
    core::wait(-1);
}

// Input has had its effect once the procedure returns: a present waiting on
// an unchanged frame goes on at the next animation frame (platform/refresh.h).
intptr_t os_dispatchmessage(const os_msg* msg) {
    os_window* w = msg->window;
    if (!w || w->destroyed) return 0;
    intptr_t result = w->proc(w, msg->message, msg->wparam, msg->lparam);
    core::note_change();
    return result;
}

intptr_t os_sendmessage(os_window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    return core::send(os_msg{window, message, wparam, lparam});
}

void os_postquitmessage(int32_t code) {
    core::post_quit(code);
}
