// Unit tests of the web backend's plain rules: the canvas's whole-multiple
// scale, the canvas pixel under a pointer at any scale and device pixel
// ratio, the confined pointer, and the browser's key names as virtual-key
// codes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/messages.h"
#include "platform/web/keys.h"
#include "platform/web/view.h"

namespace {

// Every case measures against a canvas of 660 by 300 canvas pixels, so a view of 1320 by 600 is
// exactly twice the canvas.
constexpr int32_t width = 660, height = 300;

// One view size in CSS pixels, the scale expected for it, and the reason printed when the check
// fails.
struct scale_case {
    double view_width, view_height;
    int32_t scale;
    const char* why;
};

TEST(WebView, ScaleIsTheLargestWholeMultipleThatFits) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The cases expect the smaller of the two whole ratios, at least 1 and at most 1000: for 3000
    // by 600, 3000/660 gives 4 and 600/300 gives 2, so the scale is 2. A zero or NaN size still
    // gives 1.
    const scale_case cases[] = {
        {660, 300, 1, "the canvas's own size"},
        {1319, 599, 1, "a pixel short of twice in both directions"},
        {1320, 600, 2, "exactly twice"},
        {1320, 599, 1, "twice across but not down: the smaller rules"},
        {3000, 600, 2, "a wide view: the height rules"},
        {1980, 5000, 3, "a tall view: the width rules"},
        {400, 200, 1, "a view smaller than the canvas still shows it once"},
        {0, 0, 1, "a view not yet known"},
        {nan, 700, 1, "a view the page could not measure"},
        {1e12, 1e12, 1000, "a view no browser has is held to a bound"},
    };
    for (const scale_case& c : cases)
        EXPECT_EQ(web::whole_scale(c.view_width, c.view_height, width, height), c.scale) << c.why;
}

// A pointer position and the canvas's shown size, both in CSS pixels, with the canvas pixel
// expected under the pointer.
struct pixel_case {
    double x, y, shown_width, shown_height;
    int32_t px, py;
    const char* why;
};

TEST(WebView, PointerLandsOnTheCanvasPixelItCovers) {
    // The cases expect the position scaled by canvas over shown size and rounded down: 1.99 at
    // 1320 wide gives 0.995, so pixel 0, and 3.5 at 600 high gives 1.75, so row 1. Rounding down
    // sends -0.5 to -1, not 0; a canvas shown 0 wide gives -1, -1; a huge position stops at
    // 1000000.
    const pixel_case cases[] = {
        {0, 0, 660, 300, 0, 0, "top left at 1x"},
        {659.99, 299.99, 660, 300, 659, 299, "bottom right at 1x"},
        {1.99, 3.5, 1320, 600, 0, 1, "inside the first pixel at 2x"},
        {2, 4, 1320, 600, 1, 2, "the edge of the next pixel at 2x"},
        {1319.5, 599.5, 1320, 600, 659, 299, "bottom right at 2x"},
        // 3x on a screen of 1.5 device pixels per CSS pixel: 1320 CSS pixels.
        {1.999, 0, 1320, 600, 0, 0, "just short of a pixel's edge at a 1.5 ratio"},
        {2, 0, 1320, 600, 1, 0, "a pixel's edge at a 1.5 ratio"},
        {-0.5, -3, 660, 300, -1, -3, "left of and above a captured pointer"},
        {700, 320, 660, 300, 700, 320, "right of and below"},
        {5, 5, 0, 300, -1, -1, "a canvas not shown"},
        {1e300, 5, 660, 300, 1000000, 5, "far off"},
    };
    for (const pixel_case& c : cases) {
        web::pixel p = web::canvas_pixel(c.x, c.y, c.shown_width, c.shown_height, width, height);
        EXPECT_EQ(p.x, c.px) << c.why;
        EXPECT_EQ(p.y, c.py) << c.why;
    }
}

// At every whole scale each of a pixel's shown points lands on it, and the
// next point over lands on the next pixel.
TEST(WebView, EveryPointOfAScaledPixelLandsOnIt) {
    // Stepping x by 37 samples 18 of the 660 columns at each scale.
    for (int scale = 1; scale <= 4; ++scale)
        for (int x = 0; x < width; x += 37)
            for (int sub = 0; sub < scale; ++sub) {
                // The half moves the point to the middle of one shown point: at scale 3, x 37 and
                // sub 2 give 113.5, which scales to 37.83 and rounds down to 37.
                double at = x * scale + sub + 0.5;
                // The y is kept in proportion so it stays on the canvas; only x is checked.
                web::pixel p = web::canvas_pixel(at, at * height / width, width * scale,
                                                 height * scale, width, height);
                EXPECT_EQ(p.x, x) << "scale " << scale << " point " << at;
            }
}

// The page's numbers are doubles; whatever it passes becomes a defined whole
// number.
TEST(WebView, NumbersFromThePageBecomeWholeNumbers) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double in;
        // The expected results drop the fraction toward zero, stop at the int32 limits and turn
        // NaN into 0: 2.9 gives 2, -2.9 gives -2.
        int32_t out;
    } cases[] = {
        {0, 0},           {2.9, 2},          {-2.9, -2},
        {65535, 65535},   {1e12, INT32_MAX}, {-1e12, INT32_MIN},
        {inf, INT32_MAX}, {-inf, INT32_MIN}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(web::whole(c.in), c.out) << c.in;
}

TEST(WebView, AConfinedPointerStaysInsideItsRectangle) {
    struct {
        // The cases expect each coordinate held between 0 and the size less one: 700 becomes 659
        // and 300 becomes 299.
        web::pixel in, out;
    } cases[] = {
        {{-5, 10}, {0, 10}},    {{700, 10}, {659, 10}}, {{10, -1}, {10, 0}},
        {{10, 300}, {10, 299}}, {{30, 40}, {30, 40}},
    };
    for (const auto& c : cases) {
        web::pixel p = web::confine(c.in, 0, 0, width, height);
        EXPECT_EQ(p.x, c.out.x);
        EXPECT_EQ(p.y, c.out.y);
    }
    // An empty rectangle confines nothing.
    web::pixel p = web::confine({-5, 400}, 0, 0, 0, 0);
    // A rectangle of zero width and height leaves the point where it was.
    EXPECT_EQ(p.x, -5);
    EXPECT_EQ(p.y, 400);
}

// Both Enter keys share VK_RETURN and a right Shift maps to VK_SHIFT; names the engine has no code
// for, or that break the pattern, such as a lower-case letter, give 0, as do empty and null.
TEST(WebKeys, NamesBecomeTheDesktopsVirtualKeyCodes) {
    struct {
        const char* code;
        uint32_t vk;
    } cases[] = {
        {"Escape", VK_ESCAPE},
        {"Space", VK_SPACE},
        {"ArrowLeft", VK_LEFT},
        {"ArrowUp", VK_UP},
        {"ArrowRight", VK_RIGHT},
        {"ArrowDown", VK_DOWN},
        {"Enter", VK_RETURN},
        {"NumpadEnter", VK_RETURN},
        {"ShiftRight", VK_SHIFT},
        {"AltLeft", VK_MENU},
        {"KeyA", 'A'},
        {"KeyZ", 'Z'},
        {"Digit0", '0'},
        {"Digit9", '9'},
        {"F1", VK_F1},
        {"F4", VK_F4},
        {"F10", VK_F1 + 9},
        {"F12", VK_F1 + 11},
        // Keys the engine has no code for, and names no browser sends.
        {"F13", 0},
        {"F0", 0},
        {"F1x", 0},
        {"Key", 0},
        {"KeyAB", 0},
        {"Keya", 0},
        {"Digit", 0},
        {"MetaLeft", 0},
        {"", 0},
        {nullptr, 0},
    };
    // A null name prints as "null" so that no null pointer is streamed.
    for (const auto& c : cases)
        EXPECT_EQ(web::virtual_key(c.code), c.vk) << (c.code ? c.code : "null");
}

// F4 counts in the case with the flag set, while F10 and Alt itself count without it; Escape and
// an ordinary letter do not.
TEST(WebKeys, AltF10AndAltItselfAreSystemKeys) {
    EXPECT_TRUE(web::system_key(VK_F4, true));
    EXPECT_TRUE(web::system_key(VK_MENU, false));
    EXPECT_TRUE(web::system_key(VK_F1 + 9, false));
    EXPECT_FALSE(web::system_key(VK_ESCAPE, false));
    EXPECT_FALSE(web::system_key('A', false));
}

}  // namespace
