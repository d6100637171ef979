// platform/fake/thread.cpp -- locks and threads, recorded; thread creation can
// be made to fail.
#include "platform/thread.h"
#include "platform/common/core.h"
#include "platform/fake/fake.h"
#include "platform/fake/state.h"

os_lock* os_newlock() {
    return core::new_lock();
}

void os_enterlock(os_lock* lock) {
    core::enter_lock(lock);
    // Logged once the lock is held, and leavelock before it is released, so a holder's lines come
    // between its own enter and leave.
    fake::log("enterlock");
}

void os_leavelock(os_lock* lock) {
    fake::log("leavelock");
    core::leave_lock(lock);
}

os_thread* os_createthread(uint32_t (*proc)(void*), void* param) {
    // A call made to fail gives null without starting any thread.
    if (!fake::call("createthread")) return nullptr;
    bool hold;
    {
        std::lock_guard lock(fake::state().mutex);
        hold = fake::state().hold_threads;
    }
    // Held threads run an empty procedure instead, so proc never runs but the caller still gets a
    // thread.
    if (hold) return core::create_thread([](void*) -> uint32_t { return 0; }, nullptr);
    return core::create_thread(proc, param);
}

void os_stopthread(os_thread* thread) {
    fake::log("stopthread");
    core::stop_thread(thread);
}

void os_parkthread() {
    core::park();
}
