// What the window shows already, on plain memory: a run of presents of one
// small frame, changed between them, each with the answer it must get. Every
// byte of every row counts (the last row, the last byte and the bottom-right
// pixel among them); the padding between rows, where the frame lies in memory
// and its pitch do not.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/common/shown.h"

namespace {

constexpr core::pixel_layout rgb565{2, 0xF800, 0x07E0, 0x001F, 0};
constexpr core::pixel_layout rgb555{2, 0x7C00, 0x03E0, 0x001F, 0};

// A frame in memory of its own, rows padded as surfaces pad them.
struct canvas {
    int32_t width = 6, height = 4, pitch = 16;
    core::pixel_layout layout = rgb565;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(16 * 4);

    canvas() {
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 29 + 3);
    }
    uint8_t& at(int32_t x, int32_t y, int32_t byte) {
        return bytes[static_cast<size_t>(y * pitch + x * layout.bytes + byte)];
    }
    core::pixel_memory memory() { return {bytes.data(), pitch, width, height, layout}; }
};

// The same pixels, copied to rows of another length elsewhere in memory.
canvas moved(canvas& from) {
    canvas to;
    to.pitch = 20;
    to.bytes.assign(static_cast<size_t>(to.pitch * to.height), 0xEE);
    for (int32_t y = 0; y < from.height; ++y)
        for (int32_t b = 0; b < from.width * from.layout.bytes; ++b)
            to.bytes[static_cast<size_t>(y * to.pitch + b)] =
                from.bytes[static_cast<size_t>(y * from.pitch + b)];
    return to;
}

constexpr core::pixel_rect here{10, 20, 12, 8}, there{11, 20, 12, 8};

struct present {
    const char* what;
    void (*change)(canvas&);  // done to the frame before this present, or null
    core::pixel_rect dest;
    bool forget;  // the window was told to forget what it shows, before this present
    bool shown;   // already_shown's answer
};

void nothing(canvas&) {}
void last_byte(canvas& c) {
    c.at(5, 3, 1) ^= 0x01;
}
void bottom_right_low_byte(canvas& c) {
    c.at(5, 3, 0) ^= 0x80;
}
void last_row_first_pixel(canvas& c) {
    c.at(0, 3, 0) += 1;
}
void first_byte(canvas& c) {
    c.at(0, 0, 0) += 1;
}
void padding(canvas& c) {
    c.bytes[12] ^= 0xFF;  // row 0 ends at byte 12
    c.bytes[static_cast<size_t>(3 * c.pitch + 15)] ^= 0xFF;
}
void elsewhere(canvas& c) {
    c = moved(c);
}
void layout_555(canvas& c) {
    c.layout = rgb555;
}
void layout_565(canvas& c) {
    c.layout = rgb565;
}
void shorter(canvas& c) {
    c.height = 3;
}
void narrower(canvas& c) {
    c.height = 4;
    c.width = 5;
}

TEST(AlreadyShown, EveryByteOfEveryRowCountsAndNothingElseOfTheMemoryDoes) {
    const present presents[] = {
        {"the first frame: the window shows nothing yet", nothing, here, false, false},
        {"the same frame again", nothing, here, false, true},
        {"and again: it stays shown", nothing, here, false, true},
        {"its last byte changed", last_byte, here, false, false},
        {"the changed frame again", nothing, here, false, true},
        {"only the bottom-right pixel's other byte changed", bottom_right_low_byte, here, false,
         false},
        {"only the last row's first pixel changed", last_row_first_pixel, here, false, false},
        {"only the first byte changed", first_byte, here, false, false},
        {"the padding after rows changed: no pixel did", padding, here, false, true},
        {"the same pixels elsewhere in memory, rows of another length", elsewhere, here, false,
         true},
        {"the same frame onto another place of the window", nothing, there, false, false},
        {"and there again", nothing, there, false, true},
        {"the window forgot what it shows: the same frame goes again", nothing, there, true, false},
        {"after which it is shown", nothing, there, false, true},
        {"the same bytes in another layout", layout_555, there, false, false},
        {"back in the first layout", layout_565, there, false, false},
        {"the same first rows, one row fewer", shorter, there, false, false},
        {"the same bytes, a narrower frame", narrower, there, false, false},
        {"which then stays shown", nothing, there, false, true},
    };
    core::shown_frame last;
    canvas frame;
    for (const present& p : presents) {
        p.change(frame);
        if (p.forget) core::forget_shown(last);
        EXPECT_EQ(core::already_shown(last, frame.memory(), p.dest), p.shown) << p.what;
    }
}

}  // namespace
