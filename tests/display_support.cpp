// tests/display_support.cpp -- the window without the player.
#include "tests/display_support.h"

#include "data/heap.h"
#include "tests/engine.h"
#include "video/display.h"

bool open_window() {
    engine_init();
    h_init(16 << 20);
    v_width = 660, v_height = 300, v_bpp = 16, v_pitch = 1320;
    v_format = v_pixelformat{16, 5, 6, 5, 11, 5, 0, 0xF800, 0x07E0, 0x001F, 0};
    return engine_window(v_width, v_height) != nullptr;
}
