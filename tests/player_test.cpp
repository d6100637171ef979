// The player on the fake backend, pass by pass on the test's thread: screens
// and songs chosen by clicks on the link map, pause and order steps through
// the recording audio library, the play time on a clock the test moves, the
// end of a song, the way out on Escape, and the fatal start-up failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/window.h"
#include "system/sys.h"
#include "tests/player_fixture.h"

namespace {

TEST_F(Player, StartsOnTheIntroWithNoSongAndShowsThePictureThroughThePalette) {
    fake::advance_time(90000);
    pass();
    EXPECT_EQ(shown_screen(), 0);
    EXPECT_EQ(cur_song, -1);
    EXPECT_EQ(shown_seconds, 0);
    EXPECT_EQ(audio_since_mark(), nothing);
    EXPECT_EQ(fake::presents(), 1);
    // Every pixel but the time's is the picture's through pal16.
    fake::frame f = fake::presented();
    int64_t wrong = 0;
    for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 0; x < 660; ++x) {
            uint16_t pixel = static_cast<uint16_t>(f.pixels[y * 1320 + 2 * x] |
                                                   f.pixels[y * 1320 + 2 * x + 1] << 8);
            bool time = y >= 38 && y < 50 && x >= 482 && x < 510;
            if (pixel != colour(time ? 7 : 100)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

// Every row of the outcomes of a click on a screen's link: T the link's
// screen, C the current screen, P the playing song's screen.
TEST_F(Player, TOtherThanCButPShowsTheSongsScreenWithoutRestartingIt) {
    click(4);   // song 3
    click(15);  // credits
    expect_after({4}, 3, 3, nothing);
}

TEST_F(Player, TOtherThanCAndPWithAModuleReplacesTheSongFromTheStart) {
    expect_after({4}, 3, 3, play_calls("tune03.it", 1, 0));
    click(15);
    fake::advance_time(3000);
    expect_after({6}, 5, 5, play_calls("tune05.it", 2, 1));
    EXPECT_EQ(time_start, 8000u);
    EXPECT_EQ(music_length, 8);
    EXPECT_EQ(shown_seconds, 0);
}

TEST_F(Player, TOtherThanCAndPWithoutAModuleLeavesTheSongAsItIs) {
    click(4);
    expect_after({15}, 14, 3, nothing);
    click(4);
    click(4);  // paused
    expect_after({14}, 13, 3, nothing);
    EXPECT_NE(pause_start, 0u);
}

TEST_F(Player, TEqualToCAndPPausesAndResumesInPlace) {
    click(4);
    expect_after({4}, 3, 3, {"au_pause"});
    EXPECT_EQ(pause_start, 5000u);
    expect_after({4}, 3, 3, {"au_start"});
    EXPECT_EQ(pause_start, 0u);
}

TEST_F(Player, TheOwnLinkOfAScreenWithoutASongLeadsToThePlayingSong) {
    click(4);
    click(15);
    expect_after({15}, 3, 3, nothing);
}

TEST_F(Player, TheOwnLinkOfASongScreenWithNoSongYetStartsIt) {
    cur_screen = 7;
    expect_after({8}, 7, 7, play_calls("tune07.it", 1, 0));
}

TEST_F(Player, TheOwnLinkOfAScreenWithoutASongAndNoSongDoesNothing) {
    expect_after({1}, 0, -1, nothing);
    click(14);
    expect_after({14}, 13, -1, nothing);
}

TEST_F(Player, APauseLeavesItsTimeOutOfThePlayTime) {
    click(4);
    fake::advance_time(42000);
    pass();
    EXPECT_EQ(shown_seconds, 42);
    click(4);  // pause at 0:42 for a minute
    fake::advance_time(60000);
    pass();
    EXPECT_EQ(shown_seconds, 42);
    click(4);
    EXPECT_EQ(shown_seconds, 42);
    EXPECT_EQ(pause_total, 60000u);
    fake::advance_time(1000);
    pass();
    EXPECT_EQ(shown_seconds, 43);
}

// The clock reads 0 as the pause begins: that counts as no pause, so the time
// runs on and the next click pauses again.
TEST_F(Player, APauseThatBeginsAtClockZeroCountsAsNone) {
    fake::set_time(4294960000u);
    click(4);
    fake::set_time(0);
    expect_after({4}, 3, 3, {"au_pause"});
    EXPECT_EQ(pause_start, 0u);
    fake::advance_time(3000);
    pass();
    EXPECT_EQ(shown_seconds, 10);  // 7.296 s to the wrap and 3 s after it
    expect_after({4}, 3, 3, {"au_pause"});
}

struct step_case {
    uint32_t position;  // where the module is
    int32_t code;
    uint32_t target;
};

TEST_F(Player, OrderStepsStayInsideTheModule) {
    click(4);  // tune03.it: 6 orders
    const step_case cases[] = {
        {0, 17, 0}, {3, 17, 2}, {5, 17, 4},          {3, 18, 4},
        {4, 18, 5}, {5, 18, 5}, {0x00070003, 18, 4},  // row 7 of order 3: only the order counts
    };
    for (const step_case& c : cases) {
        fake::set_position(c.position);
        expect_after(
            {c.code}, 3, 3,
            {"au_channelgetposition 1", "au_channelsetposition 1 " + std::to_string(c.target)});
    }
}

TEST_F(Player, AStepResumesAPausedSongWithoutCountingThePause) {
    click(4);
    fake::advance_time(10000);
    click(4);
    fake::advance_time(30000);
    fake::set_position(2);
    expect_after({18}, 3, 3, {"au_start", "au_channelgetposition 1", "au_channelsetposition 1 3"});
    EXPECT_EQ(pause_start, 0u);
    EXPECT_EQ(shown_seconds, 10);
    fake::advance_time(1000);
    click(17);  // a step back does not set the time back
    EXPECT_EQ(shown_seconds, 11);
}

// Two pauses of one song, the first ended by the song's link and the second by
// a step: after each the time goes on from where it was held, so the second
// pause adds to the time paused before instead of taking its place.
TEST_F(Player, EveryPauseOfASongIsLeftOutOfItsTime) {
    struct step {
        int32_t click;     // a link code
        uint32_t then_ms;  // the time that passes after it
        int32_t seconds;   // shown then
    };
    const step steps[] = {
        {4, 10000, 10},  // song 3 plays for 10 s
        {4, 20000, 10},  // paused at 0:10 for 20 s
        {4, 5000, 15},   // resumed by its link, plays 5 s
        {4, 30000, 15},  // paused at 0:15 for 30 s
        {18, 1000, 16},  // resumed by a step forward, plays 1 s
    };
    for (const step& s : steps) {
        click(s.click);
        fake::advance_time(s.then_ms);
        pass();
        EXPECT_EQ(shown_seconds, s.seconds) << "after code " << s.click;
    }
    EXPECT_EQ(pause_total, 50000u);
}

// Each present carries the player's word on how long its frame stays as it
// is: to the play time's next second while it runs, a second while it stands.
TEST_F(Player, EachPresentSaysHowLongItsFrameStays) {
    struct step {
        const char* what;
        uint32_t after_ms;  // time passed before the pass
        int32_t click;      // a link code clicked on the pass, 0 for none
        uint32_t still;
    };
    const step steps[] = {
        {"no song yet", 0, 0, 1000},     {"song 3 starts on this pass", 0, 4, 1000},
        {"0.3 s into it", 300, 0, 700},  {"paused at 0.5 s", 200, 4, 1000},
        {"while paused", 5000, 0, 1000}, {"resumed at 0.5 s", 0, 4, 500},
        {"just before 0:01", 499, 0, 1}, {"at 0:01", 1, 0, 1000},
    };
    for (const step& s : steps) {
        fake::advance_time(s.after_ms);
        if (s.click)
            click(s.click);
        else
            pass();
        EXPECT_EQ(fake::calls_of({"waitrefresh"}).back(), "waitrefresh " + std::to_string(s.still))
            << s.what;
    }
}

TEST_F(Player, StepsWithNoModuleGoToTheLibraryUnchanged) {
    expect_after({18}, 0, -1, {"au_channelgetposition 0", "au_channelsetposition 0 4294967295"});
    expect_after({17}, 0, -1, {"au_channelgetposition 0", "au_channelsetposition 0 0"});
}

TEST_F(Player, ANewSongWhilePausedPlaysUnpausedFromZero) {
    click(4);
    fake::advance_time(5000);
    click(4);
    fake::advance_time(5000);
    expect_after({6}, 5, 5, play_calls("tune05.it", 2, 1));
    EXPECT_EQ(pause_start, 0u);
    EXPECT_EQ(pause_total, 0u);
    EXPECT_EQ(shown_seconds, 0);
    fake::advance_time(2000);
    pass();
    EXPECT_EQ(shown_seconds, 2);
}

TEST_F(Player, AfterTheEndTheTimeHoldsAndTheOwnLinkOnlyPauses) {
    click(4);
    fake::advance_time(7000);
    pass();
    fake::end_music();  // on a thread of the library's own
    EXPECT_EQ(song_ended.load(), 1u);
    fake::advance_time(10000);
    pass();
    EXPECT_EQ(shown_seconds, 7);
    expect_after({15}, 14, 3, nothing);
    EXPECT_EQ(shown_seconds, 7);
    expect_after({4}, 3, 3, nothing);  // its screen again: not reloaded
    expect_after({4}, 3, 3, {"au_pause"});
    expect_after({4}, 3, 3, {"au_start"});
    EXPECT_EQ(shown_seconds, 7);
    // Another module plays, and the time runs again from 0:00.
    expect_after({6}, 5, 5, play_calls("tune05.it", 2, 1));
    EXPECT_EQ(song_ended.load(), 0u);
    fake::advance_time(1000);
    pass();
    EXPECT_EQ(shown_seconds, 1);
}

TEST_F(Player, CodesWithoutALinkChangeNothing) {
    for (int32_t song : {-1, 3}) {
        if (song == 3) {
            click(4);
            click(4);  // paused
        }
        for (int32_t code : {0, 19, 20, 100, 255}) {
            uint32_t paused_at = pause_start;
            expect_after({code}, song == -1 ? 0 : 3, song, nothing);
            EXPECT_EQ(pause_start, paused_at) << code;
        }
    }
}

struct mapped_click {
    int32_t client_width, client_height;
    int32_t x, y;
    int32_t screen;  // shown after the click
};

// The mouse position is in client pixels; the frame is stretched over the
// client area, so the position is scaled to the frame before the map is read.
TEST_F(Player, AClickIsReadWhereThePictureShowsUnderIt) {
    const mapped_click cases[] = {
        {660, 300, 630, 10, 15},    // greetings' corner
        {1320, 600, 1260, 20, 15},  // the same spot, stretched twice
        {1320, 600, 630, 10, 0},    // where the corner would be unstretched
        {330, 150, 315, 5, 15},     // shrunk
        {1280, 1024, 1250, 50, 15},
        {660, 300, 700, 10, 0},    // right of the map: not the next row's link
        {660, 300, 65535, 10, 0},  // left of the window while the button is held
        {660, 300, 10, 300, 0},    // below the map
        {0, 0, 630, 10, 0},        // minimised
    };
    for (const mapped_click& c : cases) {
        cur_screen = 0;  // each click is made on the intro, with no song playing
        fake::window()->client = os_rect{0, 0, c.client_width, c.client_height};
        click_at(c.x, c.y);
        EXPECT_EQ(cur_screen, c.screen)
            << c.client_width << "x" << c.client_height << " at " << c.x << "," << c.y;
    }
}

TEST_F(Player, EscapeEndsTheLoopAfterThePassIsPresented) {
    pass();
    s_keys[VK_ESCAPE] = 1;
    EXPECT_FALSE(player_pass());
    EXPECT_EQ(fake::presents(), 2);
}

// A short press of Escape, down and up again before the player looks, still
// ends the loop at the end of the next pass.
TEST_F(Player, AnEscapeTapBetweenTwoPassesEndsTheLoop) {
    pass();
    s_wndproc(s_hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    s_wndproc(s_hwnd, WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_EQ(s_keys[VK_ESCAPE].load(), 0);
    EXPECT_FALSE(player_pass());
    EXPECT_EQ(fake::presents(), 2);
}

// The thread's whole life on this thread: the click latched before it starts
// plays song 2, Escape is already down, and the exit sequence closes the
// window, whose destruction shuts the program down.
TEST_F(Player, OnEscapeTheThreadStopsTheAudioAndClosesTheWindow) {
    s_keys[VK_ESCAPE] = 1;
    s_mousex = 3;
    s_mousey = code_row;
    s_clicked = 1;
    EXPECT_EQ(player_thread(nullptr), 0u);
    std::vector<std::string> expected = {"au_getversion",    "au_init -1 44100 0 window",
                                         "au_stop",          "au_musicplay 1",  // the click
                                         "au_stop",          "au_free",
                                         "sendmessage 16",  // the exit
                                         "destroywindow",    "stopthread",
                                         "au_stop",          "au_free",
                                         "postquitmessage 0"};
    std::vector<std::string> story =
        fake::calls_of({"au_getversion", "au_init", "au_musicplay", "au_stop", "au_free",
                        "sendmessage", "destroywindow", "stopthread", "postquitmessage"});
    story.erase(story.begin(), story.begin() + 2);  // music_init of SetUp
    EXPECT_EQ(story, expected);
    EXPECT_EQ(cur_song, 2);
}

struct start_failure {
    const char* fail;
    const char* message;
};

TEST_F(Player, TheAudioLibraryMustStart) {
    const start_failure cases[] = {
        {"au_getversion", "korvite system panic: bass version 0.8 was not loaded"},
        {"au_init", "korvite system panic: bass: can't initialize device"},
    };
    for (const start_failure& c : cases)
        EXPECT_EXIT((fake::fail(c.fail), music_init()), ::testing::ExitedWithCode(1), c.message)
            << c.fail;
}

TEST_F(Player, AModuleThatDoesNotLoadIsFatalWithItsName) {
    fake::set_module("tune05.it", -1);
    EXPECT_EXIT(click(6), ::testing::ExitedWithCode(1),
                "korvite system panic: bass: can't play file tune05.it");
}

}  // namespace
