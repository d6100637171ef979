// platform/web/clock.cpp -- the millisecond clock: the page's own
// (performance.now()), whose resolution needs no period asked for.
#include "platform/common/core.h"
#include "platform/timer.h"
#include "platform/web/web.h"

void os_timebeginperiod(uint32_t) {}
void os_timeendperiod(uint32_t) {}

// Whole milliseconds since the page began, wrapping at 2^32.
uint32_t os_gettime() {
    core::safepoint();
    return static_cast<uint32_t>(static_cast<uint64_t>(web::now_ms()));
}
