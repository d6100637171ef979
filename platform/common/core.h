// platform/common/core.h -- what the backends share: the main thread's queue,
// calls handed to the main thread, locks, and threads that can be stopped.
// Backends build their platform operations on these; the engine never sees them.
#pragma once
#include <chrono>
#include <cstdint>

#include "platform/messages.h"
#include "platform/thread.h"

namespace core {

// The main thread is the one that ran the program's static initialisation.
bool on_main_thread();

void post(const os_msg& msg);
void post_quit(int32_t code);

enum class taken { nothing, message, quit };

// Main thread: serves sent messages and handed-over calls, then takes the
// oldest posted message, or the quit once no posted message is left.
taken take(os_msg* msg);

// Blocks the main thread until something is posted, sent or handed over, or
// until timeout_ms have passed (-1: no limit).
void wait(int32_t timeout_ms);

// Defined by each backend: what the main thread does when os_getmessage finds
// nothing to take. It returns once there may be something: the window
// system's events turned into posted messages, or something posted, sent or
// handed over (wait, or a wait of the backend's own that the waker ends).
void await_input();

// A backend whose main thread waits for its window system's events instead of
// in wait() names a call that ends that wait; it is made, on the queueing
// thread, whenever a thread other than the main thread posts, sends or hands
// over something.
void set_waker(void (*wake)());

// From another thread: queues msg for the main thread and waits for the result
// of its handling; on the main thread it is dispatched at once. A safe point
// of the sender before it queues and while it waits.
intptr_t send(const os_msg& msg);

// Runs call(arg) on the main thread and returns once it has run. The main thread
// serves such calls in every wait of its own (queue, lock, thread stop).
void run_on_main(void (*call)(void*), void* arg);
void serve_calls();

// The calling thread's safe point: a thread asked to stop parks here, if it
// holds no lock.
void safepoint();

// The calling thread waits until deadline. A stop asked for it ends the wait
// at once; the wait is a safe point, so a thread that holds no lock parks here.
void sleep_until(std::chrono::steady_clock::time_point deadline);

// Something the presenting thread must not miss happened: input reached the
// window's procedure, the window was exposed, moved, resized or shown, or the
// song played to its end.
// Backends note it once the procedure has returned (or the window's new state
// is stored), so a thread that sees the count move sees what the change did.
void note_change();
// The changes noted so far.
uint64_t changes();
// As sleep_until, and also ends at once when changes() is no longer seen.
void sleep_until_change(std::chrono::steady_clock::time_point deadline, uint64_t seen);

os_lock* new_lock();
void enter_lock(os_lock* lock);
void leave_lock(os_lock* lock);

os_thread* create_thread(uint32_t (*proc)(void*), void* param);
void stop_thread(os_thread* thread);
void park();

// Tests: forget what is queued and pending quits, for the next scenario.
void reset_queue();

}  // namespace core
