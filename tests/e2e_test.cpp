// End to end: the built music disk under an X server of the test's own, seen
// from outside as a user sees it. The window, the frames it shows read back
// pixel for pixel at each display depth and on each output path, and the roads
// out of the program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/title.h"
#include "tests/e2e_session.h"
#include "tests/e2e_support.h"
#include "tests/scratch.h"
#include "tests/xserver.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// One way of looking at the disk: the display's depth, the switches, and the
// output path they lead to.
struct look {
    int depth;
    const char* switches;
    bool gdi;
};

void PrintTo(const look& l, std::ostream* out) {
    *out << "depth " << l.depth << " \"" << l.switches << "\"";
}

class Look : public ::testing::TestWithParam<look> {};

// The caption, the client area, and the intro with 0:00 exactly as the
// pictures, the palette rule and the display's format make it; Escape then
// ends the program with 0.
TEST_P(Look, TheIntroShowsPixelExactInAWindowOfTheFramesSize) {
    const look& l = GetParam();
    x_server x(l.depth);
    ASSERT_TRUE(x.ok());
    e2e::disk disk(words(l.switches));
    std::string id = disk.window();
    ASSERT_FALSE(id.empty()) << disk.errors();
    std::string caption;
    x_command("xdotool getwindowname " + id, 5, &caption);
    EXPECT_EQ(caption, std::string(title_line) + "\n");
    x_geometry g = x_geometry_of(id);
    EXPECT_EQ(g.width, 660);
    EXPECT_EQ(g.height, 300);
    EXPECT_EQ(e2e::wait_for_frame(id, e2e::expected_frame(0, "0:00"), l.depth, l.gdi), "");
    x_press(id, "Escape", false);
    EXPECT_EQ(disk.wait(), 0) << disk.errors();
}

INSTANTIATE_TEST_SUITE_P(E2e, Look,
                         ::testing::Values(look{24, "", false}, look{16, "", false},
                                           look{15, "", false}, look{24, "-gdi", true},
                                           look{16, "-GDI", true}, look{15, "/gdi", true},
                                           look{24, "-fullscreen -Windowed", false}));

// Under Xvfb the only mode is the screen's own, so a fullscreen request runs
// in a borderless window over the whole screen on the GDI-style path, with the
// frame stretched by the nearest pixel. On a large screen each stretch takes
// long, and a quick tap of Escape (like every Escape of these tests: pressed,
// released at once and never repeated) comes and goes between two looks of
// the player; it still ends the disk.
struct screen {
    const char* switches;
    int width, height;
};

void PrintTo(const screen& s, std::ostream* out) {
    *out << "\"" << s.switches << "\" on " << s.width << "x" << s.height;
}

class Fullscreen : public ::testing::TestWithParam<screen> {};

TEST_P(Fullscreen, CoversTheScreenWithTheFrameStretchedAndOneEscapeTapEndsIt) {
    const screen& s = GetParam();
    x_server x(24, false, s.width, s.height);
    ASSERT_TRUE(x.ok());
    e2e::disk disk(words(s.switches));
    std::string id = disk.window();
    ASSERT_FALSE(id.empty()) << disk.errors();
    x_geometry g = x_geometry_of(id);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, s.width);
    EXPECT_EQ(g.height, s.height);
    EXPECT_EQ(e2e::wait_for_frame(id, e2e::expected_frame(0, "0:00"), 24, true), "");
    x_press(id, "Escape", false);
    EXPECT_EQ(disk.wait(), 0) << disk.errors();
}

INSTANTIATE_TEST_SUITE_P(E2e, Fullscreen,
                         ::testing::Values(screen{"-fullscreen", 1024, 768},
                                           screen{"-gdi /FullScreen", 1024, 768},
                                           screen{"-gdi -fullscreen", 3840, 2160}));

// Link codes of the screens these tests go to: the intro is screen 0, the
// credits screen 14 with code 15.
constexpr int intro = 0, credits = 14, code_credits = 15;

// Where the frame goes on large screens, on both output paths. A desktop 2640
// pixels wide or more gets a window of the frame at a whole multiple, every
// pixel read back being the frame's repeated scale x scale times; fullscreen
// with "-aspect" keeps the frame in proportion, as large as fits, in the
// middle of the screen with black around it (above and below on a screen
// wider than the frame, left and right on one narrower). Either way a click
// in the middle of the window pixels of a link area's middle acts on that link.
struct placed {
    int screen_width, screen_height;
    const char* switches;
    int window_width, window_height;
    e2e::place where;  // of the frame on the window; width 0: all of it
};

void PrintTo(const placed& p, std::ostream* out) {
    *out << "\"" << p.switches << "\" on " << p.screen_width << "x" << p.screen_height;
}

class LargeScreen : public ::testing::TestWithParam<placed> {};

TEST_P(LargeScreen, ShowsTheFrameInItsPlaceAndClicksActWhereTheyLand) {
    const placed& p = GetParam();
    e2e::session s(words(p.switches), e2e::build_dir(), e2e::disk_program(), p.screen_width,
                   p.screen_height, p.where);
    ASSERT_FALSE(s.id.empty()) << s.disk.errors();
    x_geometry g = x_geometry_of(s.id);
    EXPECT_EQ(g.width, p.window_width);
    EXPECT_EQ(g.height, p.window_height);
    EXPECT_EQ(s.shows(intro), "");
    s.click(code_credits);
    EXPECT_EQ(s.shows(credits), "");
    EXPECT_EQ(s.quit(), 0) << s.disk.errors();
}

INSTANTIATE_TEST_SUITE_P(
    E2e, LargeScreen,
    ::testing::Values(placed{1280, 1024, "", 660, 300, {}},
                      placed{1280, 1024, "-gdi", 660, 300, {}},
                      placed{3840, 2160, "", 1320, 600, {}},
                      placed{3840, 2160, "/GDI", 1320, 600, {}},
                      placed{3840, 2160, "-fullscreen -windowed", 1320, 600, {}},
                      placed{1280, 1024, "-fullscreen -Aspect", 1280, 1024, {0, 221, 1280, 582}},
                      placed{800, 300, "-fullscreen -aspect", 800, 300, {70, 0, 660, 300}}));

// On an 8-bit display neither path can present: the program says so in its
// fatal box, which the user dismisses, and ends with 1.
class PaletteDisplay : public ::testing::TestWithParam<const char*> {};

TEST_P(PaletteDisplay, EndsWithTheFatalBoxAndOne) {
    x_server x(8);
    ASSERT_TRUE(x.ok());
    e2e::disk disk(words(GetParam()));
    std::string box = x_window("korvite system panic");
    ASSERT_FALSE(box.empty()) << disk.errors();
    x_dismiss(box, "Return");
    EXPECT_TRUE(x_gone(box));
    EXPECT_EQ(disk.wait(), 1);
    EXPECT_THAT(disk.errors(), HasSubstr("korvite system panic: v_initbuffer_gdi: could not "
                                         "create the frame buffers\n"));
}

INSTANTIATE_TEST_SUITE_P(E2e, PaletteDisplay, ::testing::Values("", "-gdi"));

TEST(E2eRoads, EscapeEndsWithZeroWhileTheLeftButtonIsHeld) {
    x_server x;
    ASSERT_TRUE(x.ok());
    e2e::disk disk;
    std::string id = disk.window();
    ASSERT_FALSE(id.empty()) << disk.errors();
    e2e::spot nothing = e2e::link_spot(0);
    ASSERT_GE(nothing.x, 0);
    x_command("xdotool mousemove --window " + id + " " + std::to_string(nothing.x) + " " +
              std::to_string(nothing.y) + " mousedown 1");
    x_press(id, "Escape", false);
    x_command("xdotool mouseup 1");
    EXPECT_EQ(disk.wait(), 0) << disk.errors();
}

// Alt+F4 is the window manager's own close here: openbox holds the key and
// asks the window to close, as its close box does.
TEST(E2eRoads, ClosingThroughTheWindowManagerEndsWithZero) {
    x_server x(24, true);
    ASSERT_TRUE(x.ok());
    e2e::disk disk;
    std::string id = disk.window();
    ASSERT_FALSE(id.empty()) << disk.errors();
    std::string tree;
    x_command("xwininfo -tree -id " + id, 5, &tree);
    size_t parent = tree.find("Parent window id:");
    ASSERT_NE(parent, std::string::npos);
    EXPECT_THAT(tree.substr(parent, tree.find('\n', parent) - parent),
                Not(HasSubstr("(the root window)")))
        << "the window manager did not frame the window";
    x_press(id, "alt+F4", true);
    EXPECT_EQ(disk.wait(), 0) << disk.errors();
}

// The pictures travel inside the program's own file.
TEST(E2eRoads, StartedFromAnotherDirectoryThePicturesStillShow) {
    x_server x;
    ASSERT_TRUE(x.ok());
    scratch_dir elsewhere;
    e2e::disk disk({}, elsewhere.root.string());
    std::string id = disk.window();
    ASSERT_FALSE(id.empty()) << disk.errors();
    EXPECT_EQ(e2e::wait_for_frame(id, e2e::expected_frame(0, "0:00"), 24, false), "");
    x_press(id, "Escape", false);
    EXPECT_EQ(disk.wait(), 0) << disk.errors();
}

}  // namespace
