// The DirectDraw-style path on the fake display: every give-up falls back to
// the GDI-style path with nothing held, every display layout gets its
// converter, and presenting converts, flips or blits, or drops the frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/heap.h"
#include "platform/ddraw.h"
#include "platform/fake/fake.h"
#include "platform/window.h"
#include "system/sys.h"
#include "system/wndproc.h"
#include "tests/engine.h"
#include "video/convert.h"
#include "video/ddraw.h"
#include "video/display.h"

namespace {

// The system as start-up leaves it before v_initbuffer, with the internal heap
// the DirectDraw-style frame buffers come from; threads are made but the
// player does not run.
void prepare(const std::string& cmdline) {
    engine_reset();
    fake::hold_threads(true);
    // 4194304 bytes is a 4 MiB internal heap. v_initbuffer takes the frame buffers from it, and
    // the tests watch h_next to see whether it did.
    h_init(4194304);
    engine_init(cmdline);
}

// The fake's call log narrowed to the four release calls, in the order they were made.
std::vector<std::string> releases() {
    return fake::calls_of(
        {"dd_surface_release", "dd_clipper_release", "dd_release2", "dd_release"});
}

// True when all five DirectDraw-style objects are null.
bool nothing_held() {
    return !dx_ddraw && !dx_ddraw2 && !dx_primary && !dx_back && !dx_clipper;
}

struct give_up_case {
    const char* cmdline;
    const char* fail;  // operation to fail, "" for none
    bool palette;      // a display without an RGB format
    std::vector<std::string> released;
    // Whether at least two frame-sized blocks were taken from the heap before the give-up.
    bool buffers_taken;
};

TEST(DirectDraw, EveryGiveUpLeavesNothingHeldAndTheGdiPathServing) {
    const std::vector<std::string> surfaces_and_all = {"dd_surface_release", "dd_clipper_release",
                                                       "dd_surface_release", "dd_release2",
                                                       "dd_release"};
    // Each case fails one step further into setup. Exactly the objects made before the failure are
    // released, later ones first, and the object whose creation failed is not. The last case
    // therefore releases the clipper, the first surface and then both interfaces.
    const give_up_case cases[] = {
        {"", "dd_create", false, {}, false},
        {"", "dd_queryinterface2", false, {"dd_release"}, false},
        {"", "dd_setcooperativelevel 8", false, {"dd_release2", "dd_release"}, false},
        {"-fullscreen", "", false, {"dd_release2", "dd_release"}, false},  // no 660 x 300 mode
        {"", "dd_createsurface flags=1 ", false, {"dd_release2", "dd_release"}, false},
        {"",
         "dd_surface_getpixelformat",
         false,
         {"dd_surface_release", "dd_release2", "dd_release"},
         false},
        {"", "", true, {"dd_surface_release", "dd_release2", "dd_release"}, false},
        {"", "dd_createclipper", false, {"dd_surface_release", "dd_release2", "dd_release"}, false},
        {"",
         "dd_clipper_sethwnd",
         false,
         {"dd_clipper_release", "dd_surface_release", "dd_release2", "dd_release"},
         false},
        {"",
         "dd_surface_setclipper",
         false,
         {"dd_clipper_release", "dd_surface_release", "dd_release2", "dd_release"},
         false},
        {"",
         "dd_createsurface flags=7 ",
         false,
         {"dd_clipper_release", "dd_surface_release", "dd_release2", "dd_release"},
         false},
    };
    for (const give_up_case& c : cases) {
        prepare(c.cmdline);
        if (*c.fail) fake::fail(c.fail);
        // Flags 0 and 8 bits give a display without an RGB format, which is given up before any
        // converter is chosen.
        if (c.palette) fake::set_display(0, 8, 0, 0, 0, 0);
        // Heap position before setup, used to see whether frame buffers were taken.
        uint8_t* before = h_next;
        v_initbuffer(660, 300, 16, 0);
        std::string what = std::string(c.cmdline) + " / " + c.fail;
        EXPECT_TRUE(nothing_held()) << what;
        EXPECT_EQ(releases(), c.released) << what;
        EXPECT_NE(v_dc, nullptr) << what;  // the GDI-style path took over
        // None of these give-ups comes after the frame buffers are taken, so every case expects
        // false.
        EXPECT_EQ(h_next - before >= 2 * v_size, c.buffers_taken) << what;
    }
    // A layout no converter covers is given up after the frame buffers were
    // taken from the heap; they stay taken.
    prepare("");
    // These masks are runs of ten bits, which no converter covers. Setup gets as far as the
    // converter search and then releases every object in the full order.
    fake::set_display(DDPF_RGB, 32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0);
    uint8_t* before = h_next;
    v_initbuffer(660, 300, 16, 0);
    EXPECT_TRUE(nothing_held());
    EXPECT_EQ(releases(), surfaces_and_all);
    EXPECT_GE(h_next - before, 2 * v_size);
    // The frame buffer stays usable, now for the GDI-style path.
    EXPECT_NE(v_buffer, nullptr);
    EXPECT_NE(v_dc, nullptr);
}

// Level 13 is the one asked for with -fullscreen. Refusing it leaves DirectDraw in use, but
// windowed.
TEST(DirectDraw, RefusedExclusiveModeGoesOnWindowedInTheScreenSizedWindow) {
    prepare("-fullscreen");
    fake::fail("dd_setcooperativelevel 13");
    v_initbuffer(660, 300, 16, 0);
    EXPECT_EQ(v_fullscreen, 0);
    EXPECT_NE(dx_ddraw, nullptr);
    // The window is still made at the origin with the fake screen's size of 1280 x 1024.
    EXPECT_NE(fake::calls_of({"createwindow"})[0].find("style=80000000 x=0 y=0 w=1280 h=1024"),
              std::string::npos);
    v_present(v_buffer);
    // The 660 x 300 frame is stretched over the whole screen-sized window.
    EXPECT_EQ(fake::calls_of({"dd_surface_blt"}).back(),
              "dd_surface_blt 0 0 1280 1024 from 0 0 660 300 flags=0");
}

struct layout_case {
    uint32_t bits, red, green, blue, alpha;
    dx_converter expected;
};

// The frame as the chosen converter writes it into a surface with the fake's
// row length; the bytes beyond each row keep the fake's fill.
std::vector<uint8_t> converted(const fake::display_frame& f) {
    std::vector<uint8_t> out(static_cast<size_t>(f.pitch) * f.height, 0xCD);
    // Uses the converter and pitch that v_initbuffer left in the globals, so comparing against
    // this checks both the choice and the presenting path.
    dx_convert(out.data(), f.pitch, v_buffer, v_pitch, v_height);
    return out;
}

TEST(DirectDraw, EachDisplayLayoutGetsItsConverterAndFramesArriveConverted) {
    const layout_case cases[] = {
        {32, 0xFF0000, 0xFF00, 0xFF, 0, dx_565_xrgb32},
        {32, 0xFF, 0xFF00, 0xFF0000, 0, dx_565_xbgr32},
        {32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF, dx_565_rgba32},
        {32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF, dx_565_bgra32},
        {24, 0xFF0000, 0xFF00, 0xFF, 0, dx_565_rgb24},
        {24, 0xFF, 0xFF00, 0xFF0000, 0, dx_565_bgr24},
        {16, 0xF800, 0x07E0, 0x001F, 0, dx_copy16},
        {16, 0x001F, 0x07E0, 0xF800, 0, dx_565_bgr565},
        {16, 0x7C00, 0x03E0, 0x001F, 0, dx_565_555},
        {16, 0x001F, 0x03E0, 0x7C00, 0, dx_565_bgr555},
    };
    for (const layout_case& c : cases) {
        prepare("");
        fake::set_display(DDPF_RGB, c.bits, c.red, c.green, c.blue, c.alpha);
        v_initbuffer(660, 300, 16, 0);
        ASSERT_NE(dx_ddraw, nullptr) << c.bits << " " << std::hex << c.red;
        EXPECT_EQ(dx_convert, c.expected) << c.bits << " " << std::hex << c.red;
        EXPECT_EQ(dx_format.depth, static_cast<int32_t>(c.bits));
        // 1320 bytes is one 660-pixel row of the 16-bit frame, so the pattern shifts by one each
        // row and no two rows match.
        for (int32_t i = 0; i < v_size; ++i) v_buffer[i] = static_cast<uint8_t>(i * 131 + i / 1320);
        v_present(v_buffer);
        fake::display_frame f = fake::shown();
        ASSERT_EQ(f.width, 660);
        // The fake's shown memory, gap bytes included, must equal a fresh conversion of the same
        // frame.
        EXPECT_TRUE(f.memory == converted(f)) << c.bits << " " << std::hex << c.red;
    }
}

TEST(DirectDraw, FullscreenFlipsTheBackBufferInTheFramesOwnMode) {
    prepare("-fullscreen");
    // Giving the fake a 660 x 300 x 16 mode is what lets -fullscreen proceed, unlike the give-up
    // case without it.
    fake::set_modes({{660, 300, 16}});
    v_initbuffer(660, 300, 16, 0);
    ASSERT_NE(dx_ddraw, nullptr);
    EXPECT_EQ(v_fullscreen, 1);
    EXPECT_EQ(dx_back, nullptr);  // looked up by the first frame
    // Setup asks for one surface with a back buffer and no clipper: dd_createclipper is in the
    // filter but absent from the expected calls.
    std::vector<std::string> setup = {"dd_create",
                                      "dd_queryinterface2",
                                      "dd_setcooperativelevel 13",
                                      "dd_setdisplaymode 660 300 16 0 0",
                                      "dd_createsurface flags=21 caps=4218 back=1 w=0 h=0 size=" +
                                          std::to_string(sizeof(dd_surfacedesc)),
                                      "dd_surface_getpixelformat size=32"};
    EXPECT_EQ(fake::calls_of({"dd_create", "dd_queryinterface2", "dd_setcooperativelevel",
                              "dd_setdisplaymode", "dd_createsurface", "dd_surface_getpixelformat",
                              "dd_createclipper"}),
              setup);
    fake::reset();
    v_present(v_buffer);
    // A fullscreen frame fetches the attached surface, checks for loss twice, then locks, unlocks
    // and flips, all between enterlock and leavelock. It makes no blit.
    std::vector<std::string> frame = {"enterlock",
                                      "dd_surface_getattachedsurface 4",
                                      "dd_surface_islost",
                                      "dd_surface_islost",
                                      "dd_surface_lock all flags=1 size=" +
                                          std::to_string(sizeof(dd_surfacedesc)),
                                      "dd_surface_unlock",
                                      "dd_surface_flip 1",
                                      "leavelock",
                                      "waitrefresh 0"};
    EXPECT_EQ(fake::calls(), frame);
    // The first present looked the back buffer up and kept it for later frames.
    EXPECT_NE(dx_back, nullptr);
}

TEST(DirectDraw, LostSurfacesAndFailedLocksDropTheFrame) {
    // The three runs are surfaces lost, the lock failing and the unlock failing. In each, the
    // present must show nothing and blit nothing.
    const char* failures[] = {"", "dd_surface_lock", "dd_surface_unlock"};
    for (const char* failure : failures) {
        prepare("");
        v_initbuffer(660, 300, 16, 0);
        if (*failure)
            fake::fail(failure);
        else
            fake::set_lost(true);
        v_present(v_buffer);
        EXPECT_EQ(fake::shows(), 0) << failure;
        EXPECT_TRUE(fake::calls_of({"dd_surface_blt"}).empty()) << failure;
    }
}

// Windowed, every present converts its frame and blits it, the frame of the
// present before as well: what the window shows already is the backend's
// business. A frame changed only in its last pixel arrives changed; after
// lost surfaces the frame is converted again.
TEST(DirectDraw, EveryPresentConvertsAndBlitsItsFrame) {
    struct step {
        const char* what;
        bool change;  // the frame's last pixel differs from the one before
        bool lost;    // the surfaces are lost during this present
        int locks, blits;
    };
    const step steps[] = {
        {"the first frame", false, false, 1, 1},     {"the same frame", false, false, 1, 1},
        {"a changed last pixel", true, false, 1, 1}, {"while lost", false, true, 0, 0},
        {"lost and changed", true, true, 0, 0},      {"after the loss", false, false, 1, 1},
    };
    prepare("");
    v_initbuffer(660, 300, 16, 0);
    ASSERT_NE(dx_ddraw, nullptr);
    for (int32_t i = 0; i < v_size; ++i) v_buffer[i] = static_cast<uint8_t>(i * 7 + i / 660);
    for (const step& s : steps) {
        // The last byte of the frame belongs to its last pixel, so toggling it changes the frame
        // between steps.
        if (s.change) v_buffer[v_size - 1] ^= 0xFF;
        // The surfaces are lost for this present only and found again right after it, so the next
        // step starts with them back.
        fake::set_lost(s.lost);
        // Counts taken before the present, so each step checks only its own locks and blits.
        size_t locks = fake::calls_of({"dd_surface_lock"}).size();
        size_t blits = fake::calls_of({"dd_surface_blt"}).size();
        v_present(v_buffer);
        fake::set_lost(false);
        EXPECT_EQ(fake::calls_of({"dd_surface_lock"}).size() - locks, size_t(s.locks)) << s.what;
        EXPECT_EQ(fake::calls_of({"dd_surface_blt"}).size() - blits, size_t(s.blits)) << s.what;
        if (s.blits) {
            // What arrives is the conversion of the frame as it is now, including any toggled
            // pixel.
            EXPECT_TRUE(fake::shown().memory == converted(fake::shown())) << s.what;
        }
    }
}

TEST(DirectDraw, TheBlitFollowsTheWindow) {
    prepare("");
    v_initbuffer(660, 300, 16, 0);
    v_present(v_buffer);
    fake::window()->x = 300;
    fake::window()->y = 200;
    v_present(v_buffer);
    // The fake's client area sits 3 pixels in and 26 down from the window's corner.
    std::vector<std::string> expected = {"dd_surface_blt 103 106 763 406 from 0 0 660 300 flags=0",
                                         "dd_surface_blt 303 226 963 526 from 0 0 660 300 flags=0"};
    // The first blit at 103,106 puts the window's corner at 100,80. After the move, 300 + 3 and
    // 200 + 26 give 303,226. Each right and bottom edge is the left or top edge plus 660 or 300.
    EXPECT_EQ(fake::calls_of({"dd_surface_blt"}), expected);
}

TEST(DirectDraw, ReleaseGivesEveryObjectUpInOrder) {
    prepare("");
    v_initbuffer(660, 300, 16, 0);
    fake::reset();
    v_release();
    // The second release finds nothing held and makes no calls, so the log holds only one set.
    v_release();
    std::vector<std::string> expected = {"dd_surface_release", "dd_clipper_release",
                                         "dd_surface_release", "dd_release2", "dd_release"};
    EXPECT_EQ(releases(), expected);
    EXPECT_TRUE(nothing_held());
}

void start_on_a_broken_display() {
    prepare("");
    // A red mask of 0x0F0F is not a single run. Decoding it during setup panics and shows 0x0F0F
    // shifted past its low run of 4, which is 0xF0.
    fake::set_display(DDPF_RGB, 16, 0x0F0F, 0x00F0, 0, 0);
    v_initbuffer(660, 300, 16, 0);
}

TEST(DirectDrawDeathTest, AMaskThatIsNotOneRunIsFatal) {
    // EXPECT_EXIT runs the setup in a child process, so the panic's exit code ends that process
    // and not the test.
    EXPECT_EXIT(start_on_a_broken_display(), ::testing::ExitedWithCode(1),
                "korvite system panic: dx_decodemask: invalid mask \\(000000f0\\)");
}

}  // namespace
