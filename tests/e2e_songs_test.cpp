// End to end: the songs. Clicks on the built disk's link areas under an X
// server of the test's own; what they do is seen in the window (the screen and
// the play time, read back from its pixels) and heard in the sound that SDL's
// disk driver writes (32-bit float stereo at 44100 Hz; zeros while paused).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e_session.h"
#include "tests/scratch.h"
#include "tests/xserver.h"

namespace {

using namespace std::chrono_literals;
using e2e::session;
using ::testing::HasSubstr;
using clock_type = std::chrono::steady_clock;

// Link codes: screen n is code n + 1; song k is screen k.
constexpr int intro = 0, credits = 14, code_back = 17, code_forward = 18;
int code_of(int screen) {
    return screen + 1;
}

// A song's link starts it on its own screen; the second click pauses it (the
// time holds, the sound stops), the third resumes it. A spot of code 0 changes
// nothing, before a song and while one plays.
TEST(E2eSongs, ASongsLinkStartsPausesAndResumesIt) {
    session s;
    ASSERT_FALSE(s.id.empty()) << s.disk.errors();
    ASSERT_EQ(s.shows(intro), "");
    s.click(0);
    EXPECT_EQ(s.shows(intro), "");
    EXPECT_EQ(s.time(), "0:00");
    EXPECT_TRUE(s.quiet()) << "sound before any song";

    s.click(code_of(1));
    EXPECT_EQ(s.shows(1), "");
    EXPECT_TRUE(s.playing());
    EXPECT_GE(s.reaches(2), 2) << "the time does not count";

    s.click(code_of(1));
    EXPECT_TRUE(s.quiet()) << "sound while paused";
    int held = s.seconds();
    std::this_thread::sleep_for(3000ms);
    EXPECT_EQ(s.seconds(), held) << "the time moves while paused";
    EXPECT_EQ(s.shows(1), "");

    auto resumed = clock_type::now();
    s.click(code_of(1));
    // Going on from where it stood: the pause (more than three seconds) is not
    // counted, so the time is at most the seconds since the resume past where
    // it was held, however slowly this machine reads it back.
    int after = s.reaches(held + 1);
    auto since = std::chrono::duration_cast<std::chrono::seconds>(clock_type::now() - resumed);
    EXPECT_GE(after, held + 1) << "the time does not go on from " << held;
    EXPECT_LE(after, held + 1 + since.count()) << "the pause was counted";
    EXPECT_TRUE(s.playing());

    s.click(0);
    EXPECT_EQ(s.shows(1), "");
    EXPECT_TRUE(s.playing());
    EXPECT_EQ(s.quit(), 0) << s.disk.errors();
}

// Stepping moves through the song without touching the time: forward to the
// last order and straight back to the first, the song plays on for longer than
// the last order lasts; forward to the last order again, it ends within it, and
// the time then holds and the sound stops.
TEST(E2eSongs, StepsMoveThroughTheSongAndKeepTheTime) {
    session s;
    ASSERT_FALSE(s.id.empty()) << s.disk.errors();
    s.click(code_of(1));
    ASSERT_EQ(s.shows(1), "");
    int before = s.reaches(1);
    ASSERT_GE(before, 1);

    s.click(code_forward, 30);  // more than any song has orders
    EXPECT_GE(s.seconds(), before) << "a step set the time back";
    s.click(code_back, 30);
    int stepped = s.seconds();
    EXPECT_GE(stepped, before) << "a step set the time back";
    EXPECT_EQ(s.shows(1), "");
    // The last order of the first song lasts about seven seconds.
    EXPECT_GE(s.reaches(stepped + 9, 12000), stepped + 9) << "the song ended after stepping back";
    EXPECT_TRUE(s.playing());

    s.click(code_forward, 30);
    int end = s.stops(15000);
    EXPECT_GE(end, stepped + 9) << "the song did not end on its last order";
    EXPECT_TRUE(s.quiet()) << "sound after the song's end";
    EXPECT_EQ(s.shows(1), "");
    EXPECT_EQ(s.quit(), 0) << s.disk.errors();
}

// The credits, and a screen's own link on it, lead back to the playing song,
// which neither restarts nor stops meanwhile.
TEST(E2eSongs, CreditsAndBackKeepTheSongAndItsTime) {
    session s;
    ASSERT_FALSE(s.id.empty()) << s.disk.errors();
    s.click(code_of(3));
    ASSERT_EQ(s.shows(3), "");
    int before = s.reaches(1);
    ASSERT_GE(before, 1);

    s.click(code_of(credits));
    EXPECT_EQ(s.shows(credits), "");
    EXPECT_TRUE(s.playing());
    EXPECT_GE(s.reaches(before + 1), before + 1) << "the time stops on the credits";

    s.click(code_of(credits));  // its own link: to the song that plays
    EXPECT_EQ(s.shows(3), "");
    int later = s.seconds();
    EXPECT_GE(later, before + 1) << "the song restarted";
    EXPECT_GE(s.reaches(later + 1), later + 1) << "the song is paused";

    s.click(code_of(credits));
    EXPECT_EQ(s.shows(credits), "");
    s.click(code_of(3));
    EXPECT_EQ(s.shows(3), "");
    EXPECT_GE(s.seconds(), later) << "the song restarted";
    EXPECT_TRUE(s.playing());
    EXPECT_EQ(s.quit(), 0) << s.disk.errors();
}

// Stretched over the whole screen, the picture's areas still answer clicks.
TEST(E2eSongs, ClicksLandOnTheStretchedFrame) {
    session s({"-fullscreen"}, e2e::build_dir(), e2e::disk_program(), 1024, 768);
    ASSERT_FALSE(s.id.empty()) << s.disk.errors();
    ASSERT_EQ(s.shows(intro), "");
    s.click(code_of(12));
    EXPECT_EQ(s.shows(12), "");
    EXPECT_TRUE(s.playing());
    s.click(code_of(credits));
    EXPECT_EQ(s.shows(credits), "");
    s.click(code_of(intro));
    EXPECT_EQ(s.shows(intro), "");
    EXPECT_EQ(s.quit(), 0) << s.disk.errors();
}

// The keys: Down and Up choose songs round the list, two taps in a row count
// twice, Space pauses and resumes without leaving the screen, a key held down
// through its auto-repeat acts once, and Escape ends the disk.
TEST(E2eSongs, KeysChooseSongsAndPauseThem) {
    session s;
    ASSERT_FALSE(s.id.empty()) << s.disk.errors();
    ASSERT_EQ(s.shows(intro), "");
    x_press(s.id, "Down", false);
    EXPECT_EQ(s.shows(1), "");
    EXPECT_TRUE(s.playing());
    x_press(s.id, "Up Up", false);
    EXPECT_EQ(s.shows(11), "");
    EXPECT_TRUE(s.playing());

    x_press(s.id, "space", false);
    EXPECT_TRUE(s.quiet()) << "sound while paused";
    int held = s.seconds();
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(s.seconds(), held) << "the time moves while paused";
    EXPECT_EQ(s.shows(11), "");
    x_press(s.id, "space", false);
    EXPECT_TRUE(s.playing());

    // Held for longer than the auto-repeat's delay.
    x_command("xdotool windowfocus --sync " + s.id + " keydown Down sleep 1.5 keyup Down", 10);
    EXPECT_EQ(s.shows(12), "");
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(s.shows(12), "") << "the held key acted again";
    EXPECT_EQ(s.quit(), 0) << s.disk.errors();
}

// The keyboard's media keys reach the disk as the desktop's media commands do:
// Next and Previous choose songs round the list, Play pauses and resumes, Stop
// pauses; Mute is left to the desktop.
TEST(E2eSongs, MediaKeysActAsTheDesktopsMediaCommands) {
    session s;
    ASSERT_FALSE(s.id.empty()) << s.disk.errors();
    ASSERT_EQ(s.shows(intro), "");
    x_press(s.id, "XF86AudioNext", false);
    EXPECT_EQ(s.shows(1), "");
    EXPECT_TRUE(s.playing());
    x_press(s.id, "XF86AudioPrev", false);
    EXPECT_EQ(s.shows(12), "");
    EXPECT_TRUE(s.playing());

    x_press(s.id, "XF86AudioPlay", false);
    EXPECT_TRUE(s.quiet()) << "sound after Play paused";
    x_press(s.id, "XF86AudioPlay", false);
    EXPECT_TRUE(s.playing());
    x_press(s.id, "XF86AudioMute", false);
    EXPECT_TRUE(s.playing());
    x_press(s.id, "XF86AudioStop", false);
    EXPECT_TRUE(s.quiet()) << "sound after Stop";
    EXPECT_EQ(s.shows(12), "");
    EXPECT_EQ(s.quit(), 0) << s.disk.errors();
}

// Playing on: song 1, stepped to its last order, ends within it and song 2
// follows on its own screen, with its time from 0:00.
TEST(E2eSongs, PlayingOnTheNextSongFollowsTheEnd) {
    session s({"-continuous"});
    ASSERT_FALSE(s.id.empty()) << s.disk.errors();
    x_press(s.id, "Down", false);
    ASSERT_EQ(s.shows(1), "");
    std::string steps;
    for (int i = 0; i < 30; ++i) steps += " Right";  // more than any song has orders
    x_press(s.id, steps, false);
    // The last order of the first song lasts about seven seconds.
    EXPECT_EQ(s.shows(2, 15000), "");
    EXPECT_LE(s.seconds(), 3) << "song 2 did not start from 0:00";
    EXPECT_TRUE(s.playing());
    EXPECT_EQ(s.quit(), 0) << s.disk.errors();
}

// A song whose module is not in the current directory ends the program with
// the fatal box, once the user has dismissed it, and status 1; the songs
// whose modules are there play.
struct missing_case {
    const char* name;
    bool copy_of_build;  // a copy of build/ without tune05.it, or an empty directory
    int song;            // the song clicked last, whose module is missing
};

void PrintTo(const missing_case& c, std::ostream* out) {
    *out << c.name;
}

class MissingModule : public ::testing::TestWithParam<missing_case> {};

TEST_P(MissingModule, ClickingItsSongShowsTheFatalBoxAndEndsWithOne) {
    const missing_case& c = GetParam();
    scratch_dir dir;
    namespace fs = std::filesystem;
    if (c.copy_of_build) {
        fs::copy_file(e2e::disk_program(), dir.path("musicdisk"));
        for (int i = 1; i <= 12; ++i) {
            char name[16];
            snprintf(name, sizeof name, "tune%02d.it", i);
            if (i != c.song) fs::copy_file(e2e::build_dir() + "/" + name, dir.path(name));
        }
    }
    std::string program = c.copy_of_build ? dir.path("musicdisk") : e2e::disk_program();
    session s({}, dir.root.string(), program);
    ASSERT_FALSE(s.id.empty()) << s.disk.errors();
    ASSERT_EQ(s.shows(intro), "");
    if (c.copy_of_build) {
        s.click(code_of(1));
        EXPECT_EQ(s.shows(1), "");
        EXPECT_TRUE(s.playing());
    }
    s.click(code_of(c.song));
    std::string box = x_window("korvite system panic");
    ASSERT_FALSE(box.empty()) << s.disk.errors();
    x_dismiss(box, "Return");
    EXPECT_TRUE(x_gone(box));
    EXPECT_EQ(s.disk.wait(), 1);
    char message[80];
    snprintf(message, sizeof message, "korvite system panic: bass: can't play file tune%02d.it\n",
             c.song);
    EXPECT_THAT(s.disk.errors(), HasSubstr(message));
}

INSTANTIATE_TEST_SUITE_P(E2e, MissingModule,
                         ::testing::Values(missing_case{"CopyWithoutOneTune", true, 5},
                                           missing_case{"AnotherDirectory", false, 1}));

}  // namespace
