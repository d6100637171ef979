// tests/display_support.cpp -- the window without the player.
#include "tests/display_support.h"

#include "data/heap.h"
#include "tests/engine.h"
#include "video/display.h"

bool open_window() {
    engine_init();
    h_init(16 << 20);
    v_setframe(nullptr, 660, 300, 16);
    return engine_window(v_width, v_height) != nullptr;
}
