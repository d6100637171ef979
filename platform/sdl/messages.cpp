// platform/sdl/messages.cpp -- the SDL backend's part of the message loop:
// SDL's events are pumped into the queue, and the main thread waits in SDL's
// own event wait, which core's waker ends.
#include "platform/messages.h"
#include "platform/sdl/sdl.h"
#include "platform/window.h"

void core::await_input() {
    if (sdl::pump_events()) return;
    if (sdl::video())
        sdl::wait_events();
    else
        core::wait(-1);
}

// Input has had its effect once the procedure returns: a present waiting
// on an unchanged frame goes on at the next refresh (platform/refresh.h).
intptr_t os_dispatchmessage(const os_msg* msg) {
    os_window* w = msg->window;
    if (!w || w->destroyed.load()) return 0;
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
