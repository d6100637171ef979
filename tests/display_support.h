// tests/display_support.h -- the program's window and frame format as
// v_initbuffer makes them (660 x 300 at 16 bits, a window at the place the
// desktop chooses), without an output path and without starting the player:
// for tests and benchmarks that set up a path and present frames themselves.
#pragma once
#include <cstdint>

// s_windows_init, the internal heap, the frame's size and format, the window
// class and the shown window in s_hwnd, its client area the frame scale times
// over; false when the window cannot be made.
bool open_window(int32_t scale = 1);
