// platform/web/view.cpp -- the canvas's scale and the pixel under a pointer.
#include "platform/web/view.h"

#include <algorithm>
#include <cmath>

int32_t web::whole_scale(double view_width, double view_height, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return 1;
    double across = std::floor(view_width / width), down = std::floor(view_height / height);
    double scale = std::min(across, down);
    // A view a thousand times the canvas is none a browser has; the bound
    // keeps the conversion defined for any number the page passes.
    return scale >= 1 ? static_cast<int32_t>(std::min(scale, 1000.0)) : 1;
}

// The shown size is a whole multiple of the canvas's, so x * width /
// shown_width is exact at every pixel's edge: the pixel is its floor.
web::pixel web::canvas_pixel(double x, double y, double shown_width, double shown_height,
                             int32_t width, int32_t height) {
    if (!(shown_width > 0) || !(shown_height > 0)) return {-1, -1};
    auto one = [](double at, double shown, int32_t size) {
        double p = std::floor(at * size / shown);
        if (!(p > -1e6)) return -1000000;  // far off, or not a number
        return static_cast<int32_t>(std::min(p, 1e6));
    };
    return {one(x, shown_width, width), one(y, shown_height, height)};
}

int32_t web::whole(double number) {
    if (!(number == number)) return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(number), -2147483648.0, 2147483647.0));
}

web::pixel web::confine(pixel p, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (right > left) p.x = std::clamp(p.x, left, right - 1);
    if (bottom > top) p.y = std::clamp(p.y, top, bottom - 1);
    return p;
}
