// platform/common/messages.cpp -- the message loop every backend shares: the
// main thread takes from core's queue, and waits in its backend's own way
// (core::await_input) while the queue is empty.
#include "platform/messages.h"
#include "platform/common/core.h"

int32_t os_getmessage(os_msg* msg) {
    for (;;) {
        switch (core::take(msg)) {
        case core::taken::message:
            return 1;
        case core::taken::quit:
            return 0;
        case core::taken::nothing:
            core::await_input();
            break;
        }
    }
}

void os_translatemessage(const os_msg*) {}

void os_postmessage(os_window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    core::post(os_msg{window, message, wparam, lparam});
}
