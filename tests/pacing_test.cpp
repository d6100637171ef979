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
    bool for_change = false;  // waits for a change as well
    std::atomic<bool> waiting{false}, woke{false}, past_safepoint{false};
};

uint32_t sleep_long(void* param) {
    auto* s = static_cast<sleeper*>(param);
    if (s->lock) core::enter_lock(s->lock);
    s->waiting = true;
    auto deadline = std::chrono::steady_clock::now() + 1h;
    if (s->for_change)
        core::sleep_until_change(deadline, core::changes());
    else
        core::sleep_until(deadline);
    s->woke = true;
    if (s->lock) core::leave_lock(s->lock);
    core::safepoint();
    s->past_safepoint = true;
    return 0;
}

// Without the wake the stop would wait an hour: the test's time limit fails it.
TEST(FrameClock, AStopEndsTheWaitAtOnce) {
    for (auto [holding, for_change] : {std::pair{true, false}, std::pair{false, false},
                                       std::pair{true, true}, std::pair{false, true}}) {
        sleeper s;
        s.for_change = for_change;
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

// A present that gave the window nothing new waits until its frame is due to
// change, or until input or the window changes: a change noted during the
// wait ends it, and so does one noted after the last wait ended (the pass in
// between may have read the input before the procedure handled it). Without
// the ends the test's time limit fails it; only lower bounds are timed.
TEST(FrameClock, AStillFrameWaitsForItsTimeOrForAChange) {
    std::thread presenter([] {
        using clock = std::chrono::steady_clock;
        core::frame_clock frames;
        core::pace(frames, 60);  // starts the beat, and sees the changes so far
        clock::time_point start = clock::now();
        core::pace(frames, 60, 40ms);
        EXPECT_GE(clock::now() - start, 40ms) << "nothing noted: the frame's time";
        core::note_change();  // between two waits
        core::pace(frames, 60, 1h);
        start = clock::now();
        std::thread noter([] {
            std::this_thread::sleep_for(20ms);
            core::note_change();
        });
        core::pace(frames, 60, 1h);
        EXPECT_GE(clock::now() - start, 20ms) << "ended by the change, not before";
        noter.join();
    });
    presenter.join();
}

}  // namespace
