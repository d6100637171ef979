// platform/web/present.h -- the canvas's pixels, shared by the two output
// paths (gdi.cpp, ddraw.cpp).
#pragma once
#include "platform/common/stretch.h"
#include "platform/web/web.h"

namespace web {

// Stretches frame onto dest of the canvas and hands the canvas's pixels to
// the page, unless the canvas shows exactly that already.
void show_frame(os_window* window, const core::pixel_memory& frame, core::pixel_rect dest);

// The canvas was cleared (its size set): the next frame is shown whatever it is.
void forget_canvas();

}  // namespace web
