// platform/cli/refresh.cpp -- no display, no refresh to wait for.
#include "platform/refresh.h"

void os_waitrefresh(os_window*, uint32_t) {}
