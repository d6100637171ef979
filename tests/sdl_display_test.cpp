// The GDI-style path on the SDL backend under an X server of the test's own:
// the window's geometry and the frame the X server shows, read back with xwd.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "data/heap.h"
#include "platform/sdl/sdl.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "system/sys.h"
#include "tests/engine.h"
#include "tests/test_process.h"
#include "tests/xserver.h"
#include "tests/xwd.h"
#include "video/convert.h"
#include "video/display.h"

namespace {

using namespace std::chrono_literals;

// The player paints its screen through pal16 on every pass: a picture of
// scattered palette indices and a palette that sets every bit of the 5-6-5
// word somewhere. The play-time box holds index 0, and so does the whole digit
// font, so the frame the player presents is exactly pattern().
uint8_t index_at(int32_t x, int32_t y) {
    bool time_box = y >= 38 && y < 50 && x >= 466 && x < 510;
    return time_box ? 0 : static_cast<uint8_t>(x * 97 + y * 331 + (x ^ y));
}

uint16_t colour(uint32_t i) {
    return static_cast<uint16_t>(i * 0x9E37u ^ i << 9 ^ 0x0841u);
}

uint16_t pattern(int32_t x, int32_t y) {
    return colour(index_at(x, y));
}

// The assets the player reads, in place of load_assets; and the dummy sound
// driver, since the player starts the audio first.
void give_player_assets() {
    static std::vector<uint8_t> picture(660 * 300), map(660 * 300), font(84 * 12);
    static std::vector<uint16_t> palette(256);
    for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 0; x < 660; ++x) picture[y * 660 + x] = index_at(x, y);
    for (uint32_t i = 0; i < 256; ++i) palette[i] = colour(i);
    for (screen& s : screens) s.pixels = picture.data();
    links = map.data();
    digits = font.data();
    pal16 = palette.data();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// 5-6-5 as the X server shows it at depth 24: each channel widened by
// repeating its top bits.
uint32_t widened(uint16_t v) {
    uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// Where the frame shows on the window: the whole window unless width is set.
struct frame_place {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// The window's pixels that differ from the frame stretched onto its place by
// the nearest pixel, with black around it, read back until there are none or
// ten seconds have passed (a busy machine, or a sanitizer, can make the first
// frames slow); -1 when the window cannot be read.
int64_t wrong_pixels(const std::string& id, frame_place at, xwd_image* image) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    int64_t wrong = -1;
    while (wrong != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        if (!xwd_read(id, image)) continue;
        frame_place f = at.width ? at : frame_place{0, 0, image->width, image->height};
        wrong = 0;
        for (int32_t ty = 0; ty < image->height; ++ty)
            for (int32_t tx = 0; tx < image->width; ++tx) {
                int32_t dx = tx - f.x, dy = ty - f.y;
                bool inside = dx >= 0 && dy >= 0 && dx < f.width && dy < f.height;
                uint32_t want =
                    inside ? widened(pattern(dx * 660 / f.width, dy * 300 / f.height)) : 0;
                if ((image->pixel(tx, ty) & 0xFFFFFF) != want) ++wrong;
            }
    }
    return wrong;
}

// What the check does once the window shows the frame: nothing more; hide the
// window and show it again (which leaves it blank under an X server without
// backing store) while the player goes on presenting the same frame; or first
// fill the window's surface with white, as memory a window gets back may hold
// anything, so that only the window's background makes the border black again.
enum class then { nothing, reshow, scribble };

// Reads the window back and compares every pixel with the frame stretched onto
// its place by the nearest pixel; prints what it found.
void check_window(frame_place at, then next) {
    std::string id = x_window();
    x_geometry g = x_geometry_of(id);
    fprintf(stderr, "geometry %d %d %d %d\n", g.x, g.y, g.width, g.height);
    xwd_image image;
    int64_t wrong = wrong_pixels(id, at, &image);
    if (next != then::nothing && wrong == 0) {
        if (next == then::scribble)
            sdl::on_main([] {
                SDL_Surface* s = SDL_GetWindowSurface(s_hwnd->sdl);
                SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 255, 255));
            });
        os_showwindow(s_hwnd, 0);
        std::this_thread::sleep_for(100ms);
        os_showwindow(s_hwnd, 5);
        wrong = wrong_pixels(id, at, &image);
    }
    fprintf(stderr, "read %d size %dx%d wrong %lld\n", wrong >= 0, image.width, image.height,
            static_cast<long long>(wrong));
    x_press(id, "Escape", false);
}

void show(const char* switches, frame_place at = {}, bool fatal = false,
          then next = then::nothing) {
    end_with_test(90);
    if (fatal)  // dismiss the box as a user would
        std::thread([] { x_dismiss(x_window("korvite system panic"), "Return"); }).detach();
    engine_init(switches, 10);
    h_init(1 << 20);
    give_player_assets();
    v_initbuffer(660, 300, 16, 0);
    std::thread([=] { check_window(at, next); }).detach();
    std::exit(s_messageloop());
}

class SdlDisplay : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
};

TEST_F(SdlDisplay, AWindowOfExactlyTheFramesSizeShowsTheFrame) {
    x_server x;
    ASSERT_TRUE(x.ok());
    EXPECT_EXIT(show("-gdi"), ::testing::ExitedWithCode(0),
                "geometry [0-9]+ [0-9]+ 660 300\nread 1 size 660x300 wrong 0\n");
}

// The player presents the same frame pass after pass, and a frame the window
// shows already is not sent to the X server again; but a window that was
// hidden and shown again is drawn anew.
TEST_F(SdlDisplay, AWindowShownAgainShowsTheFrameAgain) {
    x_server x;
    ASSERT_TRUE(x.ok());
    EXPECT_EXIT(show("-gdi", {}, false, then::reshow), ::testing::ExitedWithCode(0),
                "geometry [0-9]+ [0-9]+ 660 300\nread 1 size 660x300 wrong 0\n");
}

// "-gdi -fullscreen", and "-fullscreen" on a display without a 660 x 300 mode
// (the DirectDraw-style path gives up), both stretch the frame over the screen.
TEST_F(SdlDisplay, FullscreenOnTheGdiPathStretchesTheFrameOverTheScreen) {
    x_server x(24, false, 1024, 768);
    ASSERT_TRUE(x.ok());
    for (const char* switches : {"-gdi -fullscreen", "-fullscreen"})
        EXPECT_EXIT(show(switches), ::testing::ExitedWithCode(0),
                    "geometry 0 0 1024 768\nread 1 size 1024x768 wrong 0\n")
            << switches;
}

// With "-aspect" the frame keeps its proportions in the middle of the screen,
// on the window's black background, which comes back black whatever the
// window's memory held.
TEST_F(SdlDisplay, FullscreenWithAspectKeepsTheFrameOnBlack) {
    x_server x(24, false, 1024, 768);
    ASSERT_TRUE(x.ok());
    for (const char* switches : {"-gdi -fullscreen -aspect", "-fullscreen -aspect"})
        EXPECT_EXIT(show(switches, {0, 151, 1024, 465}, false, then::scribble),
                    ::testing::ExitedWithCode(0),
                    "geometry 0 0 1024 768\nread 1 size 1024x768 wrong 0\n")
            << switches;
}

// The DirectDraw-style path: the converter the display's format chose, and the
// window's pixels equal to the frame as that converter writes it.
const char* converter_name() {
    struct named {
        dx_converter convert;
        const char* name;
    };
    const named names[] = {{dx_565_xrgb32, "xrgb32"},
                           {dx_copy16, "copy16"},
                           {dx_565_555, "555"},
                           {dx_565_rgb24, "rgb24"},
                           {nullptr, "none"}};
    for (const named& n : names)
        if (dx_convert == n.convert) return n.name;
    return "other";
}

// Reads the window back, until it agrees or ten seconds have passed, against
// the frame as the chosen converter writes it; prints what it found.
void check_converted() {
    std::string id = x_window();
    std::vector<uint16_t> frame(660 * 300);
    for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 0; x < 660; ++x) frame[y * 660 + x] = pattern(x, y);
    auto deadline = std::chrono::steady_clock::now() + 10s;
    bool read = false;
    int64_t wrong = -1;
    while (wrong != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        xwd_image image;
        read = xwd_read(id, &image);
        if (!read) continue;
        int32_t bytes = image.bits_per_pixel / 8;
        std::vector<uint8_t> expected(660 * 300 * 4);
        dx_convert(expected.data(), 660 * bytes, reinterpret_cast<uint8_t*>(frame.data()), 1320,
                   300);
        wrong = 0;
        for (int32_t y = 0; y < 300; ++y)
            for (int32_t x = 0; x < 660; ++x) {
                uint32_t want = 0;
                memcpy(&want, expected.data() + (y * 660 + x) * bytes, bytes);
                uint32_t mask = bytes == 4 ? 0xFFFFFF : 0xFFFF;
                if ((image.pixel(x, y) & mask) != (want & mask)) ++wrong;
            }
    }
    fprintf(stderr, "converter %s read %d wrong %lld\n", converter_name(), read,
            static_cast<long long>(wrong));
    x_press(id, "Escape", false);
}

void show_converted() {
    end_with_test(90);
    engine_init("", 10);
    h_init(1 << 20);
    give_player_assets();
    v_initbuffer(660, 300, 16, 0);
    std::thread(check_converted).detach();
    std::exit(s_messageloop());
}

struct depth_case {
    int depth;
    const char* converter;
};

TEST_F(SdlDisplay, TheDisplaysOwnFormatPicksTheConverterAndTheFrameArrivesConverted) {
    const depth_case cases[] = {{24, "xrgb32"}, {16, "copy16"}, {15, "555"}};
    for (const depth_case& c : cases) {
        x_server x(c.depth);
        ASSERT_TRUE(x.ok());
        EXPECT_EXIT(show_converted(), ::testing::ExitedWithCode(0),
                    std::string("converter ") + c.converter + " read 1 wrong 0\n")
            << "depth " << c.depth;
    }
}

// At depth 8 the DirectDraw-style path gives up (no RGB format), and the
// GDI-style path cannot have a window surface either.
TEST_F(SdlDisplay, APaletteDisplayCannotTakeTheFrameBuffers) {
    x_server x(8);
    ASSERT_TRUE(x.ok());
    for (const char* switches : {"", "-gdi"})
        EXPECT_EXIT(show(switches, {}, true), ::testing::ExitedWithCode(1),
                    "korvite system panic: v_initbuffer_gdi: could not create the frame buffers");
}

}  // namespace
