// platform/web/present.h -- the canvas's pixels, shared by the two output
// paths (gdi.cpp, ddraw.cpp).
#pragma once
#include "platform/common/stretch.h"
#include "platform/web/web.h"

namespace web {

// The canvas's pixels in the engine's memory, in the canvas's layout, sized
// to the window's client area. Drawn into by a present, then shown whole.
core::pixel_memory canvas_memory(os_window* window);

// Hands the canvas's pixels to the page's canvas.
void show_canvas(os_window* window);

}  // namespace web
