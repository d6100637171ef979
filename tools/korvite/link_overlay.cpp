// tools/korvite/link_overlay.cpp -- link areas outlined and labelled.
#include "tools/korvite/link_overlay.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Digits 3 pixels wide and 5 high, a row a byte (bit 2 the left pixel), drawn
// twice as large: small enough for a button, large enough to read.
constexpr uint8_t digit_rows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr int32_t scale = 2, digit_width = 3 * scale, digit_height = 5 * scale;
constexpr int32_t gap = scale, padding = scale;
constexpr uint8_t last_live_code = 18;

uint32_t colour_of(uint8_t code) {
    return code <= last_live_code ? link_colour : dead_link_colour;
}

// Areas of fewer pixels (specks left by a soft brush) are outlined but not
// labelled, so that a label never hides what it names.
constexpr int64_t least_labelled = 20;

struct bounds {
    int32_t left, top, right, bottom;  // inclusive
    int64_t pixels;
};

// The 4-connected area of map's code around (x, y), marked in seen.
bounds area_at(const uint8_t* map, int32_t width, int32_t height, int32_t x, int32_t y,
               std::vector<uint8_t>& seen, std::vector<int32_t>& stack) {
    uint8_t code = map[y * width + x];
    bounds b{x, y, x, y, 0};
    stack.assign(1, y * width + x);
    seen[y * width + x] = 1;
    while (!stack.empty()) {
        int32_t at = stack.back();
        stack.pop_back();
        int32_t px = at % width, py = at / width;
        b = {std::min(b.left, px), std::min(b.top, py), std::max(b.right, px),
             std::max(b.bottom, py), b.pixels + 1};
        const int32_t next[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[0] >= width || n[1] < 0 || n[1] >= height) continue;
            int32_t i = n[1] * width + n[0];
            if (seen[i] || map[i] != code) continue;
            seen[i] = 1;
            stack.push_back(i);
        }
    }
    return b;
}

void fill(uint32_t* frame, int32_t width, int32_t x, int32_t y, int32_t w, int32_t h,
          uint32_t colour) {
    for (int32_t r = y; r < y + h; ++r)
        std::fill(frame + r * width + x, frame + r * width + x + w, colour);
}

// The code in its colour on a black box centred on (cx, cy), kept inside the frame.
void label(uint32_t* frame, int32_t width, int32_t height, int32_t cx, int32_t cy, uint8_t code) {
    char digits[4];
    int32_t count = snprintf(digits, sizeof digits, "%d", code);
    int32_t w = count * digit_width + (count - 1) * gap + 2 * padding;
    int32_t h = digit_height + 2 * padding;
    if (w > width || h > height) return;
    int32_t x = std::clamp(cx - w / 2, 0, width - w), y = std::clamp(cy - h / 2, 0, height - h);
    fill(frame, width, x, y, w, h, label_background);
    for (int32_t d = 0; d < count; ++d) {
        int32_t left = x + padding + d * (digit_width + gap);
        for (int32_t r = 0; r < 5; ++r)
            for (int32_t c = 0; c < 3; ++c)
                if (digit_rows[digits[d] - '0'][r] & (4 >> c))
                    fill(frame, width, left + c * scale, y + padding + r * scale, scale, scale,
                         colour_of(code));
    }
}

bool on_outline(const uint8_t* map, int32_t width, int32_t height, int32_t x, int32_t y) {
    uint8_t code = map[y * width + x];
    if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return true;
    return map[y * width + x - 1] != code || map[y * width + x + 1] != code ||
           map[(y - 1) * width + x] != code || map[(y + 1) * width + x] != code;
}

}  // namespace

void draw_link_overlay(uint32_t* frame, const uint8_t* map, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t code = map[y * width + x];
            if (code != 0 && on_outline(map, width, height, x, y))
                frame[y * width + x] = colour_of(code);
        }
    // Labels after every outline, so that none is drawn over.
    std::vector<uint8_t> seen(static_cast<size_t>(width) * height);
    std::vector<int32_t> stack;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t code = map[y * width + x];
            if (code == 0 || seen[y * width + x]) continue;
            bounds b = area_at(map, width, height, x, y, seen, stack);
            if (b.pixels < least_labelled) continue;
            label(frame, width, height, (b.left + b.right + 1) / 2, (b.top + b.bottom + 1) / 2,
                  code);
        }
}
