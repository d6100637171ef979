// The frame on large screens, on the fake backend: the window's whole-pixel
// scale by the desktop's size, the frame's place on a fullscreen window with
// and without "-aspect", on both output paths, and clicks taken back to the
// frame through that place.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/heap.h"
#include "platform/fake/fake.h"
#include "system/sys.h"
#include "tests/engine.h"
#include "tests/player_fixture.h"
#include "video/ddraw.h"
#include "video/display.h"

namespace {

// The display as start-up leaves it on a desktop of width x height, on the
// DirectDraw-style path unless cmdline says "-gdi", with the fake's operation
// fail failing if given; the player does not run.
void open_on(int32_t width, int32_t height, const std::string& cmdline, const char* fail = "") {
    engine_reset();
    fake::hold_threads(true);
    if (*fail) fake::fail(fail);
    h_init(4194304);
    fake::set_screen(width, height);
    engine_init(cmdline);
    v_initbuffer(660, 300, 16, 0);
}

std::string rect_text(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    char text[64];
    snprintf(text, sizeof text, "%d %d %d %d", left, top, right, bottom);
    return text;
}

// Where the last present put the frame, in the window's own pixels for the
// GDI-style stretch and on the screen for the blit, as "left top right bottom".
std::string last_stretch() {
    std::vector<std::string> lines = fake::calls_of({"stretchblt"});
    if (lines.empty()) return "none";
    int32_t x = 0, y = 0, w = 0, h = 0;
    sscanf(lines.back().c_str(), "stretchblt %d %d %d %d", &x, &y, &w, &h);
    return rect_text(x, y, x + w, y + h);
}

std::string last_blit() {
    std::vector<std::string> lines = fake::calls_of({"dd_surface_blt"});
    if (lines.empty()) return "none";
    return lines.back().substr(std::string("dd_surface_blt ").size(),
                               lines.back().find(" from") - std::string("dd_surface_blt ").size());
}

// The outer size the window was made with, "width height".
std::string window_size() {
    std::vector<std::string> lines = fake::calls_of({"createwindow"});
    if (lines.size() != 1) return "no single window";
    int32_t w = 0, h = 0;
    sscanf(lines[0].c_str() + lines[0].find(" w="), " w=%d h=%d", &w, &h);
    return std::to_string(w) + " " + std::to_string(h);
}

struct desktop_case {
    int32_t width, height;
    const char* switches;
    int32_t scale;  // of the frame in the window
};

// The fake's window frame adds 6 pixels across and 29 down; its client area
// starts at (103, 106) on the screen.
TEST(Scaling, AWindowTakesTheLargestWholeMultipleThatLeavesHalfTheDesktop) {
    const desktop_case cases[] = {
        {1280, 1024, "", 1},
        {2639, 1600, "", 1},  // 1319 is half: twice 660 does not fit
        {2640, 1600, "", 2},
        {3840, 2160, "", 2},
        {5120, 2880, "", 3},
        {7920, 4320, "", 6},
        {5760, 1080, "", 3},  // three screens side by side: the height holds it to 3
        {1000, 200, "", 1},   // smaller than the frame: still the frame's own size
        {0, 0, "", 1},        // a desktop that reports no size
        {3840, 2160, "-fullscreen -windowed", 2},
        {3840, 2160, "-aspect", 2},
    };
    for (const desktop_case& c : cases)
        for (const char* path : {"", " -gdi"}) {
            std::string cmdline = std::string(c.switches) + path;
            open_on(c.width, c.height, cmdline);
            std::string where =
                std::to_string(c.width) + "x" + std::to_string(c.height) + " \"" + cmdline + "\"";
            int32_t w = 660 * c.scale, h = 300 * c.scale;
            EXPECT_EQ(window_size(), std::to_string(w + 6) + " " + std::to_string(h + 29)) << where;
            v_present(v_buffer);
            if (*path)
                EXPECT_EQ(last_stretch(), rect_text(0, 0, w, h)) << where;
            else
                EXPECT_EQ(last_blit(), rect_text(103, 106, 103 + w, 106 + h)) << where;
        }
}

struct screen_case {
    int32_t width, height;
    const char* frame;  // where the frame shows with "-aspect": left top right bottom
};

// Fullscreen covers the screen; the frame is stretched over all of it as
// before, or with "-aspect" kept in proportion, as large as fits and centred.
// On the GDI-style path, and on the DirectDraw-style one where exclusive use
// of the display is refused and it blits onto the screen-sized window.
TEST(Scaling, FullscreenStretchesOverTheScreenOrKeepsTheFramesProportions) {
    const screen_case cases[] = {
        {1280, 1024, "0 221 1280 803"},   // 581.8 rows, rounded to the nearest
        {1920, 1080, "0 103 1920 976"},   // 872.7
        {3840, 2160, "0 207 3840 1952"},  // 1745.5
        {1080, 1920, "0 714 1080 1205"},  // a screen on its side
        {1000, 300, "170 0 830 300"},     // the height runs out first
        {660, 300, "0 0 660 300"},        // the frame's own size
        {2200, 1000, "0 0 2200 1000"},    // the frame's proportions
        {1, 1, "0 0 1 0"},                // too small to show anything
    };
    for (const screen_case& c : cases)
        for (bool gdi : {true, false})
            for (bool aspect : {false, true}) {
                std::string cmdline =
                    std::string("-fullscreen") + (gdi ? " -gdi" : "") + (aspect ? " -aspect" : "");
                open_on(c.width, c.height, cmdline, "dd_setcooperativelevel 13");
                std::string where =
                    std::to_string(c.width) + "x" + std::to_string(c.height) + " " + cmdline;
                ASSERT_EQ(dx_ddraw == nullptr, gdi) << where;
                v_present(v_buffer);
                std::string expected = aspect ? c.frame : rect_text(0, 0, c.width, c.height);
                EXPECT_EQ(gdi ? last_stretch() : last_blit(), expected) << where;
            }
}

class AspectPlayer : public Player {
  protected:
    std::string switches() const override { return "-aspect"; }
};

struct mapped_click {
    const char* what;
    int32_t client_width, client_height;
    int32_t x, y;
    int32_t screen;  // shown after the click
};

// The position is taken back to the frame through the frame's place: a click
// on the border around it is no link, wherever the stretched frame would have
// had one. On the link map's row 250, column x holds code x.
TEST_F(AspectPlayer, AClickIsReadWhereTheFrameShowsUnderIt) {
    const mapped_click cases[] = {
        {"greetings' corner", 1280, 1024, 1222, 241, 15},
        {"just above the frame", 1280, 1024, 1222, 220, 0},
        {"where the stretched corner would be", 1280, 1024, 1222, 10, 0},
        {"last window column of frame column 14", 1280, 1024, 29, 706, 13},
        {"first window column of frame column 15", 1280, 1024, 30, 706, 14},
        {"last window row of frame row 249", 1280, 1024, 30, 705, 0},
        {"below the frame", 1280, 1024, 1222, 803, 0},
        {"frame column 15, row 250, one to one", 1000, 300, 185, 250, 14},
        {"left of the frame", 1000, 300, 169, 250, 0},
        {"right of the frame", 1000, 300, 830, 250, 0},
        {"a window of the frame's proportions", 1320, 600, 1260, 20, 15},
        {"minimised", 0, 0, 630, 10, 0},
    };
    for (const mapped_click& c : cases) {
        cur_screen = 0;  // each click is made on the intro, with no song playing
        fake::window()->client = os_rect{0, 0, c.client_width, c.client_height};
        click_at(c.x, c.y);
        EXPECT_EQ(cur_screen, c.screen) << c.what;
    }
}

}  // namespace
