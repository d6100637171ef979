// Play on ("-continuous") on the fake backend and its clock: a song's end
// starts the next song, on its screen or behind the screen shown; the last
// song's end and a paused song stop there; without the switch nothing moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/player_fixture.h"

namespace {

class PlayOn : public Player {
  protected:
    std::string switches() const override { return "-continuous"; }

    // The loaded song plays for ms and then ends, on the library's own thread.
    void play_to_end(uint32_t ms) {
        fake::advance_time(ms);
        pass();
        fake::end_music();
    }

    // What the next pass does.
    void expect_next_pass(int32_t screen, int32_t song, const std::vector<std::string>& calls) {
        expect_outcome([this] { pass(); }, screen, song, calls);
    }
};

TEST_F(PlayOn, TheEndOfASongStartsTheNextOnItsScreen) {
    click(2);  // song 1
    play_to_end(7000);
    EXPECT_EQ(shown_seconds, 7);
    expect_next_pass(2, 2, play_calls("tune02.it", 2, 1));
    EXPECT_EQ(shown_seconds, 0);
    fake::advance_time(3000);
    pass();
    EXPECT_EQ(shown_seconds, 3);
}

TEST_F(PlayOn, AnotherScreenShownStaysWhileTheNextSongStarts) {
    click(4);   // song 3
    click(15);  // credits
    play_to_end(2000);
    expect_next_pass(14, 4, play_calls("tune04.it", 2, 1));
    click(5);  // song 4's entry now leads to the song that plays, not a new start
    EXPECT_EQ(cur_screen, 4);
    EXPECT_EQ(cur_song, 4);
}

// Song 11 plays on into song 12, whose end leaves the disk silent with its
// time held, as without the switch.
TEST_F(PlayOn, TheLastSongsEndStopsThere) {
    click(12);  // song 11
    play_to_end(1000);
    pass();
    EXPECT_EQ(cur_song, 12);
    play_to_end(4000);
    expect_next_pass(12, 12, nothing);
    fake::advance_time(60000);
    pass();
    EXPECT_EQ(shown_seconds, 4);
    EXPECT_EQ(song_ended.load(), 1u);
}

// An end that comes while the song is paused (the library may have rendered
// it before the pause took hold) moves nothing until the song is resumed.
TEST_F(PlayOn, APausedSongNeverAdvances) {
    click(2);
    click(2);  // paused
    play_to_end(5000);
    for (int i = 0; i < 5; ++i) expect_next_pass(1, 1, nothing);
    mark();
    click(2);  // resumed: now the end counts
    pass();
    EXPECT_EQ(cur_song, 2);
    std::vector<std::string> calls = {"au_start"};
    for (const std::string& line : play_calls("tune02.it", 2, 1)) calls.push_back(line);
    EXPECT_EQ(audio_since_mark(), calls);
}

// The switch is found as "-gdi" is: minus or slash, any case, anywhere.
class PlayOnSwitch : public PlayOn, public ::testing::WithParamInterface<const char*> {
  protected:
    std::string switches() const override { return GetParam(); }
};

TEST_P(PlayOnSwitch, IsFoundInAnySpelling) {
    click(2);
    play_to_end(1000);
    pass();
    EXPECT_EQ(cur_song, 2);
}

INSTANTIATE_TEST_SUITE_P(Spellings, PlayOnSwitch,
                         ::testing::Values("/CONTINUOUS", "-gdi -Continuous", "x /continuous"));

// Without the switch an ended song stays where it is.
class WithoutPlayOn : public PlayOn {
  protected:
    std::string switches() const override { return "-gdi"; }
};

TEST_F(WithoutPlayOn, AnEndedSongStaysSilent) {
    click(2);
    fake::end_music();
    for (int i = 0; i < 3; ++i) expect_next_pass(1, 1, nothing);
}

}  // namespace
