// The frame clock that holds presents to the display's refresh, on made-up
// times; and its wait on a real thread, which a stop ends at once, whether the
// thread holds a lock (it goes on to its next safe point) or not (it parks).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/common/core.h"
#include "platform/common/pacing.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

constexpr nanoseconds period = 16ms;

struct present {
    const char* what;
    nanoseconds now, deadline;
};

// One present after another on one clock, each at its time.
TEST(FrameClock, KeepsTheBeatThroughSlowFramesAndStartsAnewAfterALongStall) {
    const present presents[] = {
        {"the first present starts the clock", 1000ms, 1000ms},
        {"early: waits for the next beat", 1005ms, 1016ms},
        {"straight after a wait: a whole period", 1016ms, 1032ms},
        {"a slow frame, late by half a period: no wait", 1056ms, 1048ms},
        {"the next one is back on the beat", 1057ms, 1064ms},
        {"late by just under a period: no wait", 1095ms, 1080ms},
        {"so the next waits less than a period", 1095ms, 1096ms},
        {"late by a whole period: starts anew", 1128ms, 1128ms},
        {"a long stall: starts anew, no rush of frames", 5000ms, 5000ms},
        {"then one per period again", 5001ms, 5016ms},
    };
    core::frame_clock clock;
    for (const present& p : presents)
        EXPECT_EQ(core::next_deadline(clock, p.now, period), p.deadline) << p.what;
}

// Frames that take no time come exactly one period apart, with no drift.
TEST(FrameClock, ARunOfQuickFramesComesOnePeriodApart) {
    core::frame_clock clock;
    nanoseconds now = 7ms;
    nanoseconds first = core::next_deadline(clock, now, period);
    for (int i = 0; i < 1000; ++i) now = core::next_deadline(clock, now + 1us, period);
    EXPECT_EQ(now - first, 1000 * period);
}

TEST(FrameClock, ThePeriodIsTheDisplaysOwnOrSixtyHertz) {
    const std::pair<int32_t, nanoseconds> rates[] = {
        {60, 16666666ns}, {144, 6944444ns}, {1, 1s}, {0, 16666666ns}, {-1, 16666666ns}};
    for (const auto& [hz, period] : rates) EXPECT_EQ(core::refresh_period(hz), period) << hz;
}

// A thread of the core that waits far into the future, and what it got to.
struct sleeper {
    os_lock* lock = nullptr;  // held while waiting, when set
    std::atomic<bool> waiting{false}, woke{false}, past_safepoint{false};
};

uint32_t sleep_long(void* param) {
    auto* s = static_cast<sleeper*>(param);
    if (s->lock) core::enter_lock(s->lock);
    s->waiting = true;
    core::sleep_until(std::chrono::steady_clock::now() + 1h);
    s->woke = true;
    if (s->lock) core::leave_lock(s->lock);
    core::safepoint();
    s->past_safepoint = true;
    return 0;
}

// Without the wake the stop would wait an hour: the test's time limit fails it.
TEST(FrameClock, AStopEndsTheWaitAtOnce) {
    for (bool holding : {true, false}) {
        sleeper s;
        if (holding) s.lock = core::new_lock();
        os_thread* thread = core::create_thread(sleep_long, &s);
        ASSERT_NE(thread, nullptr);
        while (!s.waiting) std::this_thread::sleep_for(1ms);
        core::stop_thread(thread);
        // Holding the lock, the wait returns and the thread parks at its next
        // safe point once it has let the lock go; holding none, it parks in the wait.
        EXPECT_EQ(s.woke.load(), holding);
        EXPECT_FALSE(s.past_safepoint.load());
        if (holding) {
            core::enter_lock(s.lock);
            core::leave_lock(s.lock);
        }
    }
}

}  // namespace
