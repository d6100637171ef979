// platform/cli/messages.cpp -- the queue of a program without windows: the
// main thread only waits for it, and no message has a window to go to.
#include "platform/messages.h"
#include "platform/common/core.h"

void core::await_input() {
    core::wait(-1);
}

intptr_t os_dispatchmessage(const os_msg*) {
    return 0;
}

intptr_t os_sendmessage(os_window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    return core::send(os_msg{window, message, wparam, lparam});
}

void os_postquitmessage(int32_t code) {
    core::post_quit(code);
}
