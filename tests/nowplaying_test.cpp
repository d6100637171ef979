// The desktop's media controls on the fake backend: their commands as the
// window gets them (WM_APPCOMMAND), what the controls are told as songs start,
// pause and end, the song's texts made valid UTF-8, and their withdrawal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/nowplaying.h"
#include "platform/media.h"
#include "platform/messages.h"
#include "system/sys.h"
#include "tests/player_fixture.h"

namespace {

class NowPlaying : public Player {
  protected:
    void SetUp() override {
        Player::SetUp();
        // The tags of tune01.it to tune03.it; the others have none.
        fake::set_tags("tune01.it", {"Opening Theme", "Someone", 95000});
        fake::set_tags("tune02.it", {"  Second  ", "", 61500});
        fake::set_tags("tune03.it", {"Caf\xE9 \xFF", "Jo\xC3\xABl", 1000});
        media_start();
        mark();
    }

    // What the controls send for a command of theirs.
    intptr_t send(uint32_t appcommand) {
        return s_wndproc(s_hwnd, WM_APPCOMMAND, 0, os_makeappcommand(appcommand));
    }

    // The updates the controls were told since the test's last mark.
    std::vector<std::string> updates() {
        std::vector<std::string> all = fake::calls(), out;
        for (const std::string& line : all) {
            if (line == "mark") out.clear();
            if (line.rfind("mediaupdate", 0) == 0) out.push_back(line);
        }
        return out;
    }
};

// A song started while the controls are offered: its tags are read for them.
std::vector<std::string> play_told(const char* file, int32_t m, int32_t p) {
    std::vector<std::string> calls = play_calls(file, m, p);
    calls.push_back("au_musicgettags " + std::to_string(m));
    return calls;
}

// Song n is screen n and link code n + 1; credits is screen 14.
const press_case command_cases[] = {
    {"Play before any song", {}, APPCOMMAND_MEDIA_PLAY, 1, 1, false, play_told("tune01.it", 1, 0)},
    {"Play while paused", {4, 4, 15}, APPCOMMAND_MEDIA_PLAY, 14, 3, false, {"au_start"}},
    {"Play while playing", {4}, APPCOMMAND_MEDIA_PLAY, 3, 3, false, {}},
    {"Pause while playing", {4, 15}, APPCOMMAND_MEDIA_PAUSE, 14, 3, true, {"au_pause"}},
    {"Pause while paused", {4, 4}, APPCOMMAND_MEDIA_PAUSE, 3, 3, true, {}},
    {"Pause before any song", {}, APPCOMMAND_MEDIA_PAUSE, 0, -1, false, {}},
    {"Stop pauses", {4}, APPCOMMAND_MEDIA_STOP, 3, 3, true, {"au_pause"}},
    {"PlayPause as Space", {4}, APPCOMMAND_MEDIA_PLAY_PAUSE, 3, 3, true, {"au_pause"}},
    {"PlayPause before any song", {}, APPCOMMAND_MEDIA_PLAY_PAUSE, 0, -1, false, {}},
    {"Next as Down", {13}, APPCOMMAND_MEDIA_NEXTTRACK, 1, 1, false, play_told("tune01.it", 2, 1)},
    {"Previous as Up",
     {},
     APPCOMMAND_MEDIA_PREVIOUSTRACK,
     12,
     12,
     false,
     play_told("tune12.it", 1, 0)},
};

class MediaCommand : public NowPlaying, public ::testing::WithParamInterface<press_case> {};

TEST_P(MediaCommand, ActsAsTheKeyOrClickItStandsFor) {
    const press_case& c = GetParam();
    for (int32_t code : c.clicks) click(code);
    auto command = [&] {
        EXPECT_EQ(send(c.code), 1);  // handled
        pass();
    };
    expect_outcome(command, c.screen, c.song, c.calls);
    EXPECT_EQ(pause_start != 0, c.paused);
}

INSTANTIATE_TEST_SUITE_P(Commands, MediaCommand, ::testing::ValuesIn(command_cases));

TEST_F(NowPlaying, QuitEndsTheLoopAfterThePass) {
    pass();
    EXPECT_EQ(send(APPCOMMAND_CLOSE), 1);
    EXPECT_FALSE(player_pass());
}

// Media commands the disk has no use for take the default handling.
TEST_F(NowPlaying, OtherMediaCommandsDoNothing) {
    for (uint32_t other : {0u, 8u, 10u, 15u, 45u, 48u, 0xFFFu}) EXPECT_EQ(send(other), 0) << other;
    pass();
    pass();
    EXPECT_EQ(cur_song, -1);
    EXPECT_EQ(audio_since_mark(), nothing);
}

// The controls hear of every change of the status and of the song, with the
// play time where it stands then, and of nothing else: not of passes, steps
// or screens.
TEST_F(NowPlaying, TheControlsAreToldEveryChangeOfStatusAndSong) {
    pass();
    click(2);  // song 1 at 5000
    fake::advance_time(4000);
    click(18);  // a step
    click(15);  // the credits
    click(2);   // back: the song goes on
    click(2);   // paused at 0:04
    fake::advance_time(10000);
    click(2);  // resumed at 19000
    fake::advance_time(2500);
    pass();
    fake::end_music();  // at 0:06.5
    fake::advance_time(1000);
    pass();
    fake::advance_time(1000);
    pass();
    click(3);  // song 2 at 23500
    const std::string song1 = " song=1 title=Opening Theme artist=Someone length=95000";
    std::vector<std::string> expected = {
        "mediaupdate status=1" + song1 + " played=0 at=5000",
        "mediaupdate status=2" + song1 + " played=4000 at=9000",
        "mediaupdate status=1" + song1 + " played=4000 at=19000",
        "mediaupdate status=0" + song1 + " played=6500 at=22500",
        "mediaupdate status=1 song=2 title=Second artist= length=61500 played=0 at=23500",
    };
    EXPECT_EQ(updates(), expected);
    EXPECT_EQ(fake::media_shown().title, "Second");
}

// A song started again in one pass (Down, then Up) is told: its time is back
// at 0:00 though its status and number are what they were.
TEST_F(NowPlaying, ASongStartedAgainIsTold) {
    click(2);
    fake::advance_time(3000);
    pass();
    mark();
    s_wndproc(s_hwnd, WM_KEYDOWN, VK_DOWN, 0);
    s_wndproc(s_hwnd, WM_KEYDOWN, VK_UP, 0);
    pass();
    ASSERT_EQ(updates().size(), 1u);
    EXPECT_EQ(fake::media_shown().song, 1);
    EXPECT_EQ(fake::media_shown().played_ms, 0u);
}

struct title_case {
    const char* module;  // clicked
    std::string title, artist;
};

// Titles the module gives, made valid UTF-8 and without padding; a module
// without one goes by its file name.
TEST_F(NowPlaying, TitlesAreValidUtf8AndNeverEmpty) {
    fake::set_tags("tune04.it", {"   ", "  ", 0});
    fake::set_tags("tune05.it", {"\t\x01Tabbed\n", "A\x7F", 0});
    const title_case cases[] = {
        {"tune03.it", "Caf\xEF\xBF\xBD \xEF\xBF\xBD", "Jo\xC3\xABl"},
        {"tune04.it", "tune04.it", ""},
        {"tune05.it", "Tabbed", "A\x7F"},
        {"tune06.it", "tune06.it", ""},
    };
    for (const title_case& c : cases) {
        click(c.module[5] - '0' + 1);
        pass();
        EXPECT_EQ(fake::media_shown().title, c.title) << c.module;
        EXPECT_EQ(fake::media_shown().artist, c.artist) << c.module;
    }
}

struct repair_case {
    const char* what;
    std::string in, out;
};

TEST(Utf8Repair, KeepsUtf8AndReplacesEveryByteThatIsNot) {
    const std::string bad = "\xEF\xBF\xBD";  // U+FFFD
    const repair_case cases[] = {
        {"plain", "Opening Theme", "Opening Theme"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5"},
        {"the edges of the code space", "\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF",
         "\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF"},
        {"code page 437", "Caf\x82 \xE9", "Caf" + bad + " " + bad},
        {"a lone continuation", "a\x80z", "a" + bad + "z"},
        {"overlong forms", "\xC0\xAF\xE0\x80\xAF", bad + bad + bad + bad + bad},
        {"a surrogate", "\xED\xA0\x80", bad + bad + bad},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", bad + bad + bad + bad},
        {"cut short at the end", "ok\xE2\x82", "ok" + bad + bad},
        {"control characters", "a\tb\nc\x1B", "a b c "},
    };
    for (const repair_case& c : cases) {
        char out[64];
        utf8_repair(c.in.c_str(), out, sizeof out);
        EXPECT_EQ(std::string(out), c.out) << c.what;
    }
}

// The output is cut after a whole character, also where a replacement or a
// character of several bytes would not fit.
TEST(Utf8Repair, CutsAfterAWholeCharacter) {
    const std::pair<size_t, std::string> cases[] = {
        {1, ""},
        {3, "a"},
        {4, "a\xC3\xA9"},
        {6, "a\xC3\xA9"},
        {7, "a\xC3\xA9\xEF\xBF\xBD"},
        {8, "a\xC3\xA9\xEF\xBF\xBDz"},
    };
    for (const auto& [size, out] : cases) {
        char buffer[16];
        memset(buffer, 'x', sizeof buffer);
        utf8_repair("a\xC3\xA9\xFFz", buffer, size);
        EXPECT_EQ(std::string(buffer), out) << size;
    }
}

// The controls go by the disk's title, made valid UTF-8 as a made disk may
// hold any bytes there.
TEST_F(NowPlaying, TheIdentityIsTheDisksTitle) {
    media_stop();
    strcpy(s_title, "Disk \x80 2026");
    media_start();
    std::vector<std::string> starts = fake::calls_of({"mediastart"});
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1], "mediastart Disk \xEF\xBF\xBD 2026");
}

// The controls are withdrawn once, when the audio is shut down; before they
// were offered nothing is withdrawn.
TEST_F(NowPlaying, MusicDoneWithdrawsTheControlsOnce) {
    EXPECT_TRUE(fake::media_offered());
    music_done();
    music_done();
    EXPECT_FALSE(fake::media_offered());
    EXPECT_EQ(fake::calls_of({"mediastop"}).size(), 1u);
    pass();  // the player is stopped before this in the program; nothing is told
    click(2);
    EXPECT_TRUE(updates().empty());
}

// The thread's whole life: the controls are offered once the audio library
// runs, and withdrawn by the window's destruction after Escape.
TEST_F(Player, TheThreadOffersTheControlsAndTheirWithdrawalFollowsEscape) {
    s_keys[VK_ESCAPE] = 1;
    EXPECT_EQ(player_thread(nullptr), 0u);
    std::vector<std::string> story =
        fake::calls_of({"au_init", "mediastart", "sendmessage", "stopthread", "mediastop"});
    story.erase(story.begin());  // music_init of SetUp
    std::vector<std::string> expected = {"au_init -1 44100 0 window", "mediastart korvite",
                                         "sendmessage 16", "stopthread", "mediastop"};
    EXPECT_EQ(story, expected);
}

}  // namespace
