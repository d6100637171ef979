// platform/common/pacing.h -- the frame clock that holds presents to the
// display's refresh. Backends whose display has no vertical sync of their own
// to wait on (a window surface drawn in software) call pace at the end of every
// present, also of one that showed nothing because the window was minimised.
//
// The clock keeps one deadline per refresh period. Each present waits for the
// next deadline, one period after the last one, so a slow frame does not push
// every later one back; a present that comes a whole period or more late sets
// the clock anew from its own time instead of rushing the frames after it.
//
// A present that gave the window nothing new may wait longer, as long as the
// caller says its frame stays as it is (platform/refresh.h): until then, or
// until a change is noted (core::note_change). The clock starts anew where
// such a wait ends.
#pragma once
#include <chrono>
#include <cstdint>

namespace core {

struct frame_clock {
    std::chrono::nanoseconds beat{0};  // the last present's deadline
    bool running = false;              // false until the first present
    uint64_t seen = 0;                 // core::changes() when the last wait ended
};

// The deadline of a present made at now on a display that refreshes every
// period, with the clock moved on to it. The first present returns at once
// and starts the clock.
std::chrono::nanoseconds next_deadline(frame_clock& clock, std::chrono::nanoseconds now,
                                       std::chrono::nanoseconds period);

// The time between two refreshes of a display at refresh_hz; a display that
// reports no rate (0 or less) counts as 60 Hz.
std::chrono::nanoseconds refresh_period(int32_t refresh_hz);

// Waits on the calling thread for clock's next deadline at refresh_hz (60
// when the display reports none); then, for a still of more than zero, on
// until still has passed since the call, unless a change was noted since the
// last wait ended. Never waits on the main thread, which must keep serving
// input; a stop of the calling thread ends the wait at once.
void pace(frame_clock& clock, int32_t refresh_hz,
          std::chrono::milliseconds still = std::chrono::milliseconds(0));

}  // namespace core
