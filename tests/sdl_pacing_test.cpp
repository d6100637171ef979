// The SDL backend's presents at the display's pace, under an X server of the
// test's own: on both output paths, with the window shown and hidden (where a
// present shows nothing), a run of presents from a thread of the program's
// own takes at least one refresh period per present after the first. Only a
// lower bound is checked: a busy machine makes presents slower, never faster.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/common/pacing.h"
#include "platform/messages.h"
#include "platform/sdl/sdl.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "system/sys.h"
#include "tests/display_support.h"
#include "tests/test_process.h"
#include "tests/xserver.h"
#include "video/ddraw.h"
#include "video/display.h"

namespace {

constexpr int presents = 31;

struct run {
    bool ddraw, hidden;
};

// On the presenting thread: the window shown or hidden, then the presents,
// timed; the verdict on stderr, and the message loop ended.
uint32_t present_run(void* param) {
    const run& r = *static_cast<const run*>(param);
    if (r.hidden) os_showwindow(s_hwnd, 0);
    auto period = core::refresh_period(sdl::the_window()->refresh_hz.load());
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < presents; ++i) v_present(v_buffer);
    auto took = std::chrono::steady_clock::now() - start;
    fprintf(stderr, "%s %s: %s\n", r.ddraw ? "ddraw" : "gdi", r.hidden ? "hidden" : "shown",
            took >= (presents - 1) * period ? "paced" : "too fast");
    os_postquitmessage(0);
    return 0;
}

// The window and the output path as v_initbuffer makes them, with the run in
// place of the player; in a death test's child.
void present(run r) {
    end_with_test(60);
    if (!open_window()) std::exit(2);
    if (!r.ddraw)
        v_initbuffer_gdi();
    else if (!v_initbuffer_dx())
        std::exit(3);
    os_createthread(present_run, &r);
    std::exit(s_messageloop());
}

class SdlPacing : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
};

TEST_F(SdlPacing, EachPresentTakesARefreshOnBothPathsShownOrHidden) {
    x_server x;
    ASSERT_TRUE(x.ok());
    for (bool ddraw : {false, true})
        for (bool hidden : {false, true}) {
            std::string verdict = std::string(ddraw ? "ddraw" : "gdi") +
                                  (hidden ? " hidden" : " shown") + ": paced\n";
            EXPECT_EXIT(present({ddraw, hidden}), ::testing::ExitedWithCode(0), verdict);
        }
}

}  // namespace
