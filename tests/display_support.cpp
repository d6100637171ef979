// tests/display_support.cpp -- the window without the player.
#include "tests/display_support.h"

#include "data/heap.h"
#include "tests/engine.h"
#include "video/display.h"

// Scale 2 asks for a 1320 by 600 window over the 660 by 300 frame; null means failure.
bool open_window(int32_t scale) {
    engine_init();
    h_init(16 << 20);
    v_setframe(nullptr, 660, 300, 16);
    return engine_window(scale * v_width, scale * v_height) != nullptr;
}
