// platform/common/pacing.cpp -- the frame clock.
#include "platform/common/pacing.h"

#include <algorithm>

#include "platform/common/core.h"

namespace core {

std::chrono::nanoseconds next_deadline(frame_clock& clock, std::chrono::nanoseconds now,
                                       std::chrono::nanoseconds period) {
    std::chrono::nanoseconds next = clock.beat + period;
    if (!clock.running || now - next >= period)
        clock.beat = now;  // the first present, or one a period late: start anew
    else
        clock.beat = next;  // early: wait for it; a little late: keep the beat
    clock.running = true;
    return clock.beat;
}

std::chrono::nanoseconds refresh_period(int32_t refresh_hz) {
    return std::chrono::nanoseconds(std::chrono::seconds(1)) / (refresh_hz > 0 ? refresh_hz : 60);
}

void pace(frame_clock& clock, int32_t refresh_hz, std::chrono::milliseconds still) {
    if (on_main_thread()) return;
    using std::chrono::steady_clock;
    steady_clock::time_point start = steady_clock::now();
    std::chrono::nanoseconds now = start.time_since_epoch();
    std::chrono::nanoseconds deadline = next_deadline(clock, now, refresh_period(refresh_hz));
    if (deadline > now)
        sleep_until(
            steady_clock::time_point(std::chrono::duration_cast<steady_clock::duration>(deadline)));
    if (still.count() > 0) {
        sleep_until_change(start + still, clock.seen);
        // The next present keeps a whole period from here.
        clock.beat = std::max(clock.beat, steady_clock::now().time_since_epoch());
    }
    clock.seen = changes();
}

}  // namespace core
