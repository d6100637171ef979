// platform/fake/messages.cpp -- the fake's part of the message loop: input
// arrives as messages the test posts, so the main thread only waits for the
// queue; sends and quits are recorded.
#include "platform/messages.h"
#include "platform/common/core.h"
#include "platform/fake/fake.h"
#include "platform/fake/state.h"

void core::await_input() {
    core::wait(-1);
}

intptr_t os_dispatchmessage(const os_msg* msg) {
    os_window* w = msg->window;
    if (!w || w->destroyed) return 0;
    return w->proc(w, msg->message, msg->wparam, msg->lparam);
}

intptr_t os_sendmessage(os_window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    fake::log("sendmessage " + std::to_string(message));
    return core::send(os_msg{window, message, wparam, lparam});
}

void os_postquitmessage(int32_t code) {
    fake::log("postquitmessage " + std::to_string(code));
    core::post_quit(code);
}
