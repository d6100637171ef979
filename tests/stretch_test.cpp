// The nearest-pixel stretch on plain memory against a plain per-pixel
// reference: sizes up and down, every pixel size, layouts apart and alike,
// rectangles that reach past the target, and the layouts it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/common/stretch.h"

namespace {

using core::pixel_layout;

// Each layout gives the pixel's size in bytes, then its red, green, blue and alpha masks.
constexpr pixel_layout rgb565{2, 0xF800, 0x07E0, 0x001F, 0};
constexpr pixel_layout rgb555{2, 0x7C00, 0x03E0, 0x001F, 0};
constexpr pixel_layout xrgb32{4, 0xFF0000, 0xFF00, 0xFF, 0};
constexpr pixel_layout argb32{4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
constexpr pixel_layout xbgr32{4, 0xFF, 0xFF00, 0xFF0000, 0};
constexpr pixel_layout rgb24{3, 0xFF, 0xFF00, 0xFF0000, 0};
constexpr pixel_layout rgb332{1, 0xE0, 0x1C, 0x03, 0};
// Ten bits for each colour channel and a two-bit alpha in the top bits.
constexpr pixel_layout rgb101010{4, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000};

// A picture with its own memory, rows padded past their pixels so that a
// write beyond a row shows.
struct picture {
    // Each row gets five bytes past its pixels, all set to fill. A 6-pixel rgb565 row has a pitch
    // of 17, and wrong_pixels counts any of its bytes 12 to 16 that are no longer 0xA5.
    picture(int32_t width, int32_t height, pixel_layout layout, uint8_t fill = 0xA5)
        : pitch(width * layout.bytes + 5),
          bytes(size_t(pitch) * height, fill), memory{bytes.data(), pitch, width, height, layout} {}

    // Copies the pixel's layout.bytes bytes into a zeroed word, so a pixel narrower than four
    // bytes leaves the word's other bytes zero.
    uint32_t at(int32_t x, int32_t y) const {
        uint32_t v = 0;
        memcpy(&v, bytes.data() + size_t(y) * pitch + size_t(x) * memory.layout.bytes,
               memory.layout.bytes);
        return v;
    }

    // The constructor relies on this declaration order: bytes is sized from pitch, and memory
    // takes bytes.data() and pitch.
    int32_t pitch;
    std::vector<uint8_t> bytes;
    // memory holds the address of bytes' data, so a copy such as before still points into the
    // original's buffer. Copies are therefore read only through at() and bytes.
    core::pixel_memory memory;
};

// Every bit of every pixel set somewhere.
picture scattered(int32_t width, int32_t height, pixel_layout layout) {
    picture p(width, height, layout);
    uint32_t state = 12345;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // A 32-bit linear congruential step. The xor folds the high bits into the low ones,
            // which repeat with a short period in such a generator.
            state = state * 1103515245 + 12345;
            uint32_t v = state ^ state >> 15;
            memcpy(p.bytes.data() + size_t(y) * p.pitch + size_t(x) * layout.bytes, &v,
                   layout.bytes);
        }
    return p;
}

// The reference: bit by bit, pixel by pixel.
int32_t lowest_bit(uint32_t mask) {
    // A mask of 0 gives 0 rather than looping forever. 0x07E0 gives 5.
    int32_t shift = 0;
    while (mask && !(mask >> shift & 1)) ++shift;
    return shift;
}

int32_t bit_count(uint32_t mask) {
    int32_t n = 0;
    // 0xF800 gives 5.
    for (; mask; mask >>= 1) n += mask & 1;
    return n;
}

// c, width bits wide, written out to bits bits by repeating its bits from the top.
uint32_t repeated(uint32_t c, int32_t width, int32_t bits) {
    uint32_t out = 0;
    // Bit i of the output takes c's bit (width - 1 - i % width). For c = 0b10110, width 5 and bits
    // 8, that gives 10110 then 101, which is 0xB5. With width 8 and bits 5 it keeps only c's top
    // five bits.
    for (int32_t i = 0; i < bits; ++i) out = out << 1 | (c >> (width - 1 - i % width) & 1);
    return out;
}

uint32_t moved(uint32_t v, const pixel_layout& from, const pixel_layout& to) {
    // Alike layouts are expected byte for byte, unused and alpha bits included.
    if (from == to) return v;
    // The target's whole alpha mask is set, so an alpha-bearing target is opaque, and xrgb32
    // (alpha 0) keeps its top byte zero.
    uint32_t out = to.alpha;
    const uint32_t masks[3][2] = {{from.red, to.red}, {from.green, to.green}, {from.blue, to.blue}};
    for (const auto& m : masks) {
        uint32_t c = (v & m[0]) >> lowest_bit(m[0]);
        // Every channel goes through 8 bits on its way: the rgb565 green of 0x8410 is 0x20, which
        // becomes 0x82 at 8 bits and then the target's width.
        uint32_t c8 = repeated(c, bit_count(m[0]), 8);
        out |= repeated(c8, 8, bit_count(m[1])) << lowest_bit(m[1]);
    }
    return out;
}

// What the target holds at (x, y) after a stretch of source over rect, given
// what it held before.
uint32_t expected(const picture& before, const picture& source, core::pixel_rect r, int32_t x,
                  int32_t y) {
    // Target pixels outside the rectangle must keep what they held. Rectangle pixels that lie
    // outside the target are never visited, because callers loop over the target only.
    if (x < r.x || y < r.y || x >= r.x + r.width || y >= r.y + r.height) return before.at(x, y);
    // The source column is floor((x - r.x) * source width / r.width), computed in 64 bits. For
    // "odd sizes up", x = 22 gives 22 * 7 / 23, which is 6, the last of 7 columns.
    int32_t sx = static_cast<int32_t>(int64_t{x - r.x} * source.memory.width / r.width);
    int32_t sy = static_cast<int32_t>(int64_t{y - r.y} * source.memory.height / r.height);
    return moved(source.at(sx, sy), source.memory.layout, before.memory.layout);
}

// Pixels that differ from the reference, and the padding after each row intact.
int64_t wrong_pixels(const picture& target, const picture& before, const picture& source,
                     core::pixel_rect r) {
    int64_t wrong = 0;
    int32_t row_end = target.memory.width * target.memory.layout.bytes;
    for (int32_t y = 0; y < target.memory.height; ++y) {
        for (int32_t x = 0; x < target.memory.width; ++x)
            if (target.at(x, y) != expected(before, source, r, x, y)) ++wrong;
        // Each changed padding byte adds one to the count, just as a wrong pixel does.
        for (int32_t i = row_end; i < target.pitch; ++i)
            if (target.bytes[size_t(y) * target.pitch + i] != 0xA5) ++wrong;
    }
    return wrong;
}

struct stretch_case {
    const char* what;
    int32_t source_width, source_height;
    pixel_layout from;
    int32_t target_width, target_height;
    pixel_layout to;
    core::pixel_rect rect;
};

// Each rectangle is x, y, width, height in target pixels. The negative and far-reaching ones test
// clipping, and "wholly outside" starts at x = 100 on a 100-wide target, so nothing may change.
const stretch_case cases[] = {
    {"one to one", 660, 300, rgb565, 660, 300, xrgb32, {0, 0, 660, 300}},
    {"fullscreen", 660, 300, rgb565, 1024, 768, xrgb32, {0, 0, 1024, 768}},
    {"odd sizes up", 7, 5, rgb565, 23, 11, xrgb32, {0, 0, 23, 11}},
    {"shrunk", 660, 300, rgb565, 330, 150, xrgb32, {0, 0, 330, 150}},
    {"shrunk unevenly", 660, 300, rgb565, 101, 37, rgb565, {0, 0, 101, 37}},
    {"narrower and taller", 660, 300, rgb565, 200, 900, rgb555, {0, 0, 200, 900}},
    {"opaque alpha", 66, 30, rgb565, 150, 70, argb32, {0, 0, 150, 70}},
    {"blue on top", 66, 30, rgb565, 150, 70, xbgr32, {0, 0, 150, 70}},
    {"three bytes", 66, 30, rgb565, 150, 70, rgb24, {0, 0, 150, 70}},
    {"one byte", 66, 30, rgb565, 150, 70, rgb332, {0, 0, 150, 70}},
    {"ten-bit channels", 66, 30, rgb565, 150, 70, rgb101010, {0, 0, 150, 70}},
    {"from 32 bits", 66, 30, xrgb32, 150, 70, rgb565, {0, 0, 150, 70}},
    {"alike, 4 bytes", 66, 30, xrgb32, 150, 70, xrgb32, {0, 0, 150, 70}},
    {"alike, 3 bytes", 66, 30, rgb24, 150, 70, rgb24, {0, 0, 150, 70}},
    {"alike, one to one", 66, 30, rgb555, 66, 30, rgb555, {0, 0, 66, 30}},
    {"alike, shrunk", 66, 30, rgb555, 40, 20, rgb555, {0, 0, 40, 20}},
    {"inside the target", 66, 30, rgb565, 200, 100, xrgb32, {17, 9, 150, 70}},
    {"past the top left", 66, 30, rgb565, 100, 50, xrgb32, {-31, -7, 150, 70}},
    {"past the bottom right", 66, 30, rgb565, 100, 50, xrgb32, {20, 10, 150, 70}},
    {"one to one, clipped", 66, 30, rgb565, 50, 20, xrgb32, {-3, 4, 66, 30}},
    {"wholly outside", 66, 30, rgb565, 100, 50, xrgb32, {100, 0, 150, 70}},
    {"one pixel", 1, 1, rgb565, 9, 4, xrgb32, {0, 0, 9, 4}},
};

// Each case twice, the second time after another size: the column map made
// for one size must not serve another.
TEST(Stretch, EveryPixelAsTheReferenceHasIt) {
    for (int round = 0; round < 2; ++round)
        for (const stretch_case& c : cases) {
            picture source = scattered(c.source_width, c.source_height, c.from);
            picture target(c.target_width, c.target_height, c.to);
            // The target is copied before the stretch so that expected() knows what each untouched
            // pixel held.
            picture before = target;
            core::stretch(target.memory, c.rect, source.memory);
            EXPECT_EQ(wrong_pixels(target, before, source, c.rect), 0) << c.what;
        }
}

// Widening repeats the top bits, so the extremes stay extremes.
TEST(Stretch, WideningRepeatsTheTopBits) {
    // 0x8410 has red 0x10, green 0x20 and blue 0x10. Widened by repeating their top bits they
    // become 0x84, 0x82 and 0x84.
    const uint16_t in[] = {0xFFFF, 0x0000, 0xF800, 0x07E0, 0x001F, 0x8410};
    const uint32_t out[] = {0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x848284};
    picture source(6, 1, rgb565), target(6, 1, xrgb32);
    memcpy(source.bytes.data(), in, sizeof in);
    core::stretch(target.memory, {0, 0, 6, 1}, source.memory);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(target.at(i, 0), out[i]) << std::hex << in[i];
}

TEST(Stretch, DrawsNothingForEmptySizesOrLayoutsItCannotTake) {
    // palette has no masks, gappy's red mask has a hole, and five_bytes is wider than any word.
    // The rgb332 and ten-bit layouts are accepted as targets in the cases above but refused here
    // as sources.
    const pixel_layout palette{1, 0, 0, 0, 0}, gappy{2, 0xF00F, 0x07E0, 0x001F, 0},
        narrow_source{1, 0xE0, 0x1C, 0x03, 0}, wide_source = rgb101010, five_bytes{5, 0, 0, 0, 0};
    struct refusal {
        pixel_layout from, to;
    };
    const refusal refusals[] = {
        {rgb565, palette},       {palette, rgb565},     {gappy, xrgb32},         {rgb565, gappy},
        {narrow_source, rgb565}, {wide_source, rgb565}, {five_bytes, five_bytes}};
    for (const refusal& r : refusals) {
        EXPECT_FALSE(core::can_stretch(r.from, r.to));
        // scattered copies at most the four bytes of a uint32_t per pixel, so a five-byte layout
        // is built as xrgb32 and only relabelled afterwards. The stretch must refuse before it
        // reads or writes with it.
        picture source = scattered(4, 4, r.from.bytes == 5 ? xrgb32 : r.from);
        source.memory.layout = r.from;
        picture target(8, 8, r.to.bytes == 5 ? xrgb32 : r.to);
        target.memory.layout = r.to;
        picture before = target;
        core::stretch(target.memory, {0, 0, 8, 8}, source.memory);
        // Comparing all the bytes also covers the padding after each row.
        EXPECT_EQ(target.bytes, before.bytes);
    }
    // Two identical layouts need no channel masks, since their pixels are copied unchanged.
    EXPECT_TRUE(core::can_stretch(palette, palette));  // alike: copied as they are
    picture source = scattered(4, 4, rgb565), target(8, 8, xrgb32);
    picture before = target;
    // A zero width and a negative height both draw nothing, and so does a source of height 0
    // below. A single comparison covers all three.
    for (core::pixel_rect empty : {core::pixel_rect{0, 0, 0, 8}, core::pixel_rect{0, 0, 8, -1}})
        core::stretch(target.memory, empty, source.memory);
    source.memory.height = 0;
    core::stretch(target.memory, {0, 0, 8, 8}, source.memory);
    EXPECT_EQ(target.bytes, before.bytes);
}

}  // namespace
