// platform/web/view.h -- where the canvas stands in the page, as plain rules:
// its scale in the browser's view and the frame pixel under a pointer. Kept
// apart from the browser so that the unit tests reach them.
#pragma once
#include <cstdint>

namespace web {

// The largest whole number of device pixels per canvas pixel at which a canvas
// of width x height fits a view of view_width x view_height device pixels; at
// least 1, even where the view is smaller (or not known: 0).
int32_t whole_scale(double view_width, double view_height, int32_t width, int32_t height);

struct pixel {
    int32_t x, y;
};

// The canvas pixel under a point (x, y) in CSS pixels from the canvas's top
// left corner, the canvas showing width x height pixels over shown_width x
// shown_height CSS pixels. It may lie outside the canvas (a captured pointer
// that left it); an empty shown size gives (-1, -1).
pixel canvas_pixel(double x, double y, double shown_width, double shown_height, int32_t width,
                   int32_t height);

// A number the page passed as a whole number: truncated toward zero, held
// to the 32-bit range; 0 for one that is not a number.
int32_t whole(double number);

// p kept inside the rectangle left..right-1, top..bottom-1 (a confined pointer).
pixel confine(pixel p, int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // namespace web
