// platform/fake/refresh.cpp -- the end of every present, recorded with the
// caller's word on how long its frame stays ("waitrefresh 0"). The clock does
// not move: the test moves it.
#include <string>

#include "platform/common/core.h"
#include "platform/fake/fake.h"
#include "platform/fake/state.h"
#include "platform/refresh.h"

void os_waitrefresh(os_window*, uint32_t still_ms) {
    fake::log("waitrefresh " + std::to_string(still_ms));
    core::safepoint();
}
