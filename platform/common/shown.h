// platform/common/shown.h -- the one decision "this frame is on the screen
// already, send nothing", on plain memory. Backends that draw in software ask
// it before they hand a frame to the window; none keeps a copy of its own.
//
// The player presents the whole frame on every pass, and most passes present
// the frame shown last (the play time moves once a second). Every byte of the
// frame's rows counts: two frames are the same only when each row is.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/common/stretch.h"

namespace core {

// The frame a window shows, as its source was before the stretch: its rows
// without padding, its size and layout, and where on the window it went.
struct shown_frame {
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    pixel_layout layout{};
    pixel_rect dest{};
    bool valid = false;  // false until a frame is shown, and after forget_shown
};

// True when frame, drawn onto dest, is exactly what last says the window
// shows; otherwise last takes frame as the one about to be shown, and false.
bool already_shown(shown_frame& last, const pixel_memory& frame, pixel_rect dest);

// The window's pixels may no longer be the frame shown last (it was exposed,
// moved, resized, or a show failed): the next frame is shown whatever it is.
void forget_shown(shown_frame& last);

}  // namespace core
