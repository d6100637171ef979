// Every present on the fake backend, on each output path and on each road
// that drops the frame, ends in exactly one wait for the display's refresh,
// made after the display lock was left: a present that shows nothing must
// still hold the player's loop to the display, and the main thread's shutdown
// must not wait behind a sleeping present.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/heap.h"
#include "platform/fake/fake.h"
#include "system/sys.h"
#include "tests/engine.h"
#include "video/ddraw.h"
#include "video/display.h"

namespace {

enum class road { shows, drops };

struct present_case {
    const char* what;
    const char* cmdline;
    const char* fail;  // operation made to fail after set-up, "" for none
    bool lost;         // the surfaces are lost
    bool minimised;    // the client area is empty
    road expected;
};

// The calls of one present, from its lock to its end.
std::vector<std::string> calls_of_present(uint32_t still_ms) {
    fake::record("mark");
    v_present(v_buffer, still_ms);
    std::vector<std::string> all = fake::calls();
    auto mark = std::find(all.rbegin(), all.rend(), "mark").base();
    return std::vector<std::string>(mark, all.end());
}

int64_t frames_shown() {
    return fake::presents() + fake::shows();
}

TEST(Present, EndsInOneWaitForTheRefreshWithTheLockLeftOnEveryRoad) {
    const present_case cases[] = {
        {"GDI-style paint", "-gdi", "", false, false, road::shows},
        {"GDI-style paint of an empty client area", "-gdi", "", false, true, road::shows},
        {"windowed blit", "", "", false, false, road::shows},
        {"windowed: lost surfaces", "", "", true, false, road::drops},
        {"windowed: a failed lock", "", "dd_surface_lock", false, false, road::drops},
        {"windowed: a failed unlock", "", "dd_surface_unlock", false, false, road::drops},
        {"windowed: a failed blit", "", "dd_surface_blt", false, false, road::drops},
        {"windowed blit into an empty client area", "", "", false, true, road::shows},
        {"fullscreen flip", "-fullscreen", "", false, false, road::shows},
        {"fullscreen: no back buffer", "-fullscreen", "dd_surface_getattachedsurface", false, false,
         road::drops},
        {"fullscreen: lost surfaces", "-fullscreen", "", true, false, road::drops},
        {"fullscreen: a failed lock", "-fullscreen", "dd_surface_lock", false, false, road::drops},
        {"fullscreen: a failed flip", "-fullscreen", "dd_surface_flip", false, false, road::drops},
    };
    for (const present_case& c : cases) {
        engine_reset();
        fake::hold_threads(true);
        fake::set_modes({{660, 300, 16}});
        h_init(4194304);
        engine_init(c.cmdline);
        v_initbuffer(660, 300, 16, 0);
        ASSERT_EQ(dx_ddraw != nullptr, std::string(c.cmdline) != "-gdi") << c.what;
        if (*c.fail) fake::fail(c.fail);
        fake::set_lost(c.lost);
        if (c.minimised) fake::window()->client = os_rect{0, 0, 0, 0};
        for (uint32_t still : {0u, 750u}) {
            int64_t before = frames_shown();
            std::vector<std::string> calls = calls_of_present(still);
            std::string wait = "waitrefresh " + std::to_string(still);
            ASSERT_GE(calls.size(), 3u) << c.what;
            EXPECT_EQ(calls.front(), "enterlock") << c.what;
            EXPECT_EQ(calls[calls.size() - 2], "leavelock") << c.what;
            EXPECT_EQ(calls.back(), wait) << c.what;
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "enterlock"), 1) << c.what;
            EXPECT_EQ(
                std::count_if(calls.begin(), calls.end(),
                              [](const std::string& l) { return l.rfind("waitrefresh", 0) == 0; }),
                1)
                << c.what;
            EXPECT_EQ(frames_shown() > before, c.expected == road::shows) << c.what;
        }
    }
}

}  // namespace
