// tests/engine.h -- the engine as a test needs it: every module's state set
// back as a fresh process has it, then started as far as the test goes.
//
// engine_reset is the one place that knows the engine's state: a new global
// of an engine module gets its line there, and every test, on any backend,
// starts from it. The backend's own start (the fake's record, failures and
// settings) is set back with it, by reset_backend, which each backend's
// tests/engine_<backend>.cpp defines.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window.h"

// What the engine holds (the output path, the internal heap, the archive) is
// given back through its own steps, the backend is set back, and every global
// of the engine takes the value it has when the process starts.
void engine_reset();
void reset_backend();

// s_windows_init as WinMain calls it, on a copy of cmdline that lives until
// the next call.
void engine_init(const std::string& cmdline = "", int32_t cmdshow = SW_SHOWDEFAULT);

// The program's window as v_initbuffer makes it for a windowed frame of
// width x height: the class with s_wndproc, a captioned window whose client
// area is the frame, at (x, y) or where the desktop puts it. In s_hwnd; null
// when it cannot be made.
os_window* engine_window(int32_t width, int32_t height, int32_t x = CW_USEDEFAULT,
                         int32_t y = CW_USEDEFAULT);
