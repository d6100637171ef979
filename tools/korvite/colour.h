// tools/korvite/colour.h -- colours as the eye compares them, for korvite fit:
// sRGB components to linear light and back, OKLab, and the entry of a palette
// nearest to a colour.
//
// OKLab is built so that equal distances look like equal differences, with
// the hue lines of CIELAB straightened (blues stay blue as they darken), and
// its distance is a plain Euclidean one: cheap enough to search 256 entries
// for every pixel, and the same measure the error diffusion steers by.
// Distances are given times 100, a scale on which about 2 is the least
// difference an eye tells apart side by side (CSS Color 4's gamut mapping
// takes 0.02 in OKLab units for that just-noticeable difference).
#pragma once
#include <cstdint>
#include <vector>

struct oklab {
    float l, a, b;
};

// sRGB component 0 to 255 to linear light 0 to 1, by table.
float linear_of(uint8_t component);
// Linear light to the nearest sRGB component; out-of-range values are clamped.
uint8_t srgb_of(float linear);

oklab oklab_of_linear(float red, float green, float blue);
oklab oklab_of(const uint8_t* rgb);

// Euclidean distance in OKLab, times 100.
float distance(const oklab& x, const oklab& y);

// A palette of 3-byte entries, in OKLab.
struct lab_palette {
    std::vector<oklab> entries;
};
lab_palette lab_palette_of(const std::vector<uint8_t>& table);

// The index of the entry nearest to c; of equally near entries, the first.
int32_t nearest(const lab_palette& palette, const oklab& c);
