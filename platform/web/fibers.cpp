// platform/web/fibers.cpp -- core's queue, calls handed to the main thread,
// locks and stoppable threads, in the page's one thread.
//
// A page served as plain files gets no shared memory and no wasm threads, so
// each of the engine's threads is a fiber (emscripten's Asyncify fibers) and
// they take turns: a fiber runs until it waits, and its wait switches to
// another fiber that can go on, or, when none can, hands the page back to the
// browser until an event, the earliest deadline or the next animation frame.
// The main thread is the fiber main() runs on. Being in one thread, nothing
// here needs a lock of its own; the guarantees of platform/thread.h are kept
// by the same rules as core.cpp's: a stop parks a thread at its next safe
// point, never while it holds a lock, and a thread blocked in a send counts as
// stopped.
#include <emscripten.h>
#include <emscripten/fiber.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <vector>

#include "platform/common/core.h"
#include "platform/web/web.h"

struct os_lock {
    os_thread* owner = nullptr;
    int32_t count = 0;
};

struct os_thread {
    uint32_t (*proc)(void*) = nullptr;
    void* param = nullptr;
    emscripten_fiber_t context{};
    std::unique_ptr<uint8_t[]> c_stack, async_stack;
    bool started = false;   // its fiber has run
    bool stop = false;      // a stop was asked for
    bool parked = false;    // stopped at a safe point, for good
    bool in_send = false;   // blocked in send while holding no lock
    bool finished = false;  // proc has returned
    int32_t locks = 0;
    const web::condition* waiting = nullptr;  // while it waits
};

namespace {

// A fiber's C stack and the room its frames take while it is switched out.
constexpr size_t c_stack_size = 512 * 1024, async_stack_size = 128 * 1024;
// The compiler takes the stack pointer to be a multiple of 16 and may form an
// address within a frame by or-ing in an offset; malloc gives only 8, so the
// C stack is placed on the next multiple of 16 of a block that much larger.
constexpr uintptr_t stack_alignment = 16;

uint8_t* stack_start(uint8_t* block) {
    auto at = reinterpret_cast<uintptr_t>(block);
    return block + ((stack_alignment - at % stack_alignment) % stack_alignment);
}

struct sent_message {
    os_msg msg;
    intptr_t result = 0;
    bool done = false;
};

struct main_call {
    void (*call)(void*);
    void* arg;
    bool done = false;
};

struct shared_state {
    std::deque<os_msg> posted;
    std::deque<sent_message*> sent;
    std::deque<main_call*> calls;
    bool quit = false;
    int32_t quit_code = 0;
    bool main_waiting = false;  // the main thread waits to enter a lock
};

shared_state state;
os_thread main_thread;
os_thread* current = &main_thread;
// Every thread made, kept for the life of the page: a stop may name a thread
// that has long ended.
std::vector<os_thread*> threads;
bool halted = false;
uint64_t change_count = 0;  // note_change's count

// The page's side of waiting (page/korvite-page.js): resolves after ms
// milliseconds (negative: no limit), at the next animation frame when frame
// is set, or as soon as the page queues an event.
// clang-format off
EM_ASYNC_JS(void, page_sleep, (double ms, int frame),
            { await Module.korvite.sleep(ms, frame != 0); });
// Never resolves: the run has ended.
EM_ASYNC_JS(void, page_halt, (), { await new Promise(function() {}); });
EM_JS(void, page_ended, (int32_t code), { Module.korvite.ended(code); });
// clang-format on

bool satisfied(const web::condition& c) {
    return c.ready(c.arg) || (c.deadline >= 0 && web::now_ms() >= c.deadline);
}

bool can_run(const os_thread* t) {
    if (t == current || t->parked || t->finished) return false;
    if (t != &main_thread && !t->started) return true;
    return t->waiting && satisfied(*t->waiting);
}

// Thread i in order of creation, the main thread first.
os_thread* nth(size_t i) {
    return i == 0 ? &main_thread : threads[i - 1];
}

// The next thread after the current one, in order of creation, that can go on.
os_thread* next_runnable() {
    size_t count = threads.size() + 1, at = 0;
    while (nth(at) != current) ++at;
    for (size_t i = 1; i <= count; ++i)
        if (os_thread* t = nth((at + i) % count); can_run(t)) return t;
    return nullptr;
}

void switch_to(os_thread* next) {
    os_thread* me = current;
    current = next;
    next->started = true;
    emscripten_fiber_swap(&me->context, &next->context);
    current = me;
}

// Hands the page back to the browser until the first waiting thread's
// deadline, an animation frame if any waits for one, or the page's next event.
void sleep_page() {
    double until = -1;
    bool frame = false;
    auto note = [&](const os_thread* t) {
        if (!t->waiting || t->parked || t->finished) return;
        const web::condition& c = *t->waiting;
        if (c.deadline >= 0 && (until < 0 || c.deadline < until)) until = c.deadline;
        frame = frame || c.frame;
    };
    note(&main_thread);
    for (const os_thread* t : threads) note(t);
    page_sleep(until < 0 ? -1 : std::max(0.0, until - web::now_ms()), frame ? 1 : 0);
}

void serve_calls_now() {
    while (!state.calls.empty()) {
        main_call* c = state.calls.front();
        state.calls.pop_front();
        c->call(c->arg);
        c->done = true;
    }
}

void serve_sent_now() {
    while (!state.sent.empty()) {
        sent_message* m = state.sent.front();
        state.sent.pop_front();
        m->result = os_dispatchmessage(&m->msg);
        m->done = true;
    }
}

[[noreturn]] void park_now() {
    current->parked = true;
    web::block_until([] { return false; });
    __builtin_unreachable();
}

// A fiber's first and only frame: the thread's procedure, then a wait that
// never ends (a fiber must not return).
void fiber_entry(void* arg) {
    auto* t = static_cast<os_thread*>(arg);
    t->proc(t->param);
    t->finished = true;
    web::block_until([] { return false; });
}

// The main fiber's context is the stack main() runs on; made before main().
struct main_context {
    main_context() {
        main_thread.async_stack = std::make_unique<uint8_t[]>(async_stack_size);
        emscripten_fiber_init_from_current_context(&main_thread.context,
                                                   main_thread.async_stack.get(), async_stack_size);
        main_thread.started = true;
    }
} made_main_context;

double deadline_of(std::chrono::steady_clock::time_point deadline) {
    auto left =
        std::chrono::duration<double, std::milli>(deadline - std::chrono::steady_clock::now());
    return web::now_ms() + std::max(0.0, left.count());
}

}  // namespace

void web::block(const condition& c) {
    if (halted) page_halt();
    const condition* outer = current->waiting;
    current->waiting = &c;
    for (;;) {
        pump();
        // The main thread keeps serving what other threads hand to it.
        if (current == &main_thread) serve_calls_now();
        if (halted) page_halt();
        if (satisfied(c)) break;
        if (os_thread* next = next_runnable())
            switch_to(next);
        else
            sleep_page();
    }
    current->waiting = outer;
}

bool web::stop_asked() {
    return current->stop;
}

void web::halt(int32_t code) {
    halted = true;
    page_ended(code);
    page_halt();
    __builtin_unreachable();
}

namespace core {

bool on_main_thread() {
    return current == &main_thread;
}

void post(const os_msg& msg) {
    state.posted.push_back(msg);
}

void post_quit(int32_t code) {
    state.quit = true;
    state.quit_code = code;
}

taken take(os_msg* msg) {
    serve_calls_now();
    serve_sent_now();
    if (!state.posted.empty()) {
        *msg = state.posted.front();
        state.posted.pop_front();
        return taken::message;
    }
    if (state.quit) {
        state.quit = false;
        *msg = os_msg{nullptr, WM_QUIT, static_cast<uintptr_t>(state.quit_code), 0};
        return taken::quit;
    }
    return taken::nothing;
}

void wait(int32_t timeout_ms) {
    double deadline = timeout_ms < 0 ? -1 : web::now_ms() + timeout_ms;
    web::block_until(
        [] {
            return !state.posted.empty() || !state.sent.empty() || !state.calls.empty() ||
                   state.quit;
        },
        deadline);
}

// Nothing to wake: the page's events end every wait of their own accord.
void set_waker(void (*)()) {}

intptr_t send(const os_msg& msg) {
    safepoint();
    if (on_main_thread()) return os_dispatchmessage(&msg);
    sent_message m{msg};
    state.sent.push_back(&m);
    os_thread* self = current;
    if (self->locks == 0) self->in_send = true;
    web::block_until([&m] { return m.done; });
    self->in_send = false;
    if (self->stop && self->locks == 0) park_now();
    return m.result;
}

void run_on_main(void (*call)(void*), void* arg) {
    if (on_main_thread()) {
        call(arg);
        return;
    }
    main_call c{call, arg};
    state.calls.push_back(&c);
    web::block_until([&c] { return c.done; });
}

void serve_calls() {
    serve_calls_now();
}

void safepoint() {
    if (current != &main_thread && current->stop && current->locks == 0) park_now();
}

void sleep_until(std::chrono::steady_clock::time_point deadline) {
    os_thread* self = current;
    web::block_until([self] { return self->stop; }, deadline_of(deadline));
    safepoint();
}

void note_change() {
    ++change_count;
}

uint64_t changes() {
    return change_count;
}

void sleep_until_change(std::chrono::steady_clock::time_point deadline, uint64_t seen) {
    os_thread* self = current;
    web::block_until([self, seen] { return change_count != seen || self->stop; },
                     deadline_of(deadline));
    safepoint();
}

os_lock* new_lock() {
    return new os_lock;
}

// A thread other than the main one lets a waiting main thread go first: it
// would otherwise take the lock again before the main thread ever ran. The
// holder enters again at once.
void enter_lock(os_lock* lock) {
    safepoint();
    os_thread* self = current;
    if (on_main_thread()) {
        state.main_waiting = true;
        web::block_until([lock, self] { return !lock->owner || lock->owner == self; });
        state.main_waiting = false;
    } else {
        web::block_until(
            [lock, self] { return lock->owner == self || (!lock->owner && !state.main_waiting); });
    }
    lock->owner = self;
    ++lock->count;
    ++self->locks;
}

void leave_lock(os_lock* lock) {
    --current->locks;
    if (--lock->count == 0) lock->owner = nullptr;
}

os_thread* create_thread(uint32_t (*proc)(void*), void* param) {
    auto* t = new os_thread;
    t->proc = proc;
    t->param = param;
    t->c_stack = std::make_unique<uint8_t[]>(c_stack_size + stack_alignment);
    t->async_stack = std::make_unique<uint8_t[]>(async_stack_size);
    emscripten_fiber_init(&t->context, fiber_entry, t, stack_start(t->c_stack.get()), c_stack_size,
                          t->async_stack.get(), async_stack_size);
    threads.push_back(t);
    return t;
}

void stop_thread(os_thread* thread) {
    if (!thread) return;
    if (thread == current) park();
    thread->stop = true;
    web::block_until([thread] { return thread->parked || thread->finished || thread->in_send; });
}

void park() {
    if (on_main_thread()) return;
    park_now();
}

void reset_queue() {
    state.posted.clear();
    state.quit = false;
    state.quit_code = 0;
}

}  // namespace core
