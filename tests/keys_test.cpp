// The listener's keys on the fake backend: each row of the key table from the
// states that matter, presses that come and go between two passes, keys held
// down through their auto-repeat, and keys that do nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/messages.h"
#include "system/commands.h"
#include "system/sys.h"
#include "tests/player_fixture.h"

namespace {

class Keys : public Player {
  protected:
    // What the window procedure gets from a backend for a tap: the key down
    // and up again.
    void tap(uint32_t key) {
        s_wndproc(s_hwnd, WM_KEYDOWN, key, 0);
        s_wndproc(s_hwnd, WM_KEYUP, key, 0);
    }

    // Taps between two passes, then the state and the audio calls they led to.
    void expect_after_taps(std::initializer_list<uint32_t> keys, int32_t screen, int32_t song,
                           const std::vector<std::string>& calls) {
        auto taps = [&] {
            for (uint32_t k : keys) tap(k);
            pass();
        };
        expect_outcome(taps, screen, song, calls);
    }
};

// Song n is screen n and link code n + 1; credits is screen 14. Each song's
// module is the next handle the fake library gives (1, then 2). The module
// stands at order 2 when a step is taken.
const press_case key_cases[] = {
    {"Space before any song", {}, VK_SPACE, 0, -1, false, {}},
    {"Space while song 3 plays on the credits", {4, 15}, VK_SPACE, 14, 3, true, {"au_pause"}},
    {"Space while song 3 is paused on the credits",
     {4, 4, 15},
     VK_SPACE,
     14,
     3,
     false,
     {"au_start"}},
    {"Down before any song", {}, VK_DOWN, 1, 1, false, play_calls("tune01.it", 1, 0)},
    {"Down from song 3 on the credits",
     {4, 15},
     VK_DOWN,
     4,
     4,
     false,
     play_calls("tune04.it", 2, 1)},
    {"Down from song 12", {13}, VK_DOWN, 1, 1, false, play_calls("tune01.it", 2, 1)},
    {"Down from a paused song", {4, 4}, VK_DOWN, 4, 4, false, play_calls("tune04.it", 2, 1)},
    {"Up before any song", {}, VK_UP, 12, 12, false, play_calls("tune12.it", 1, 0)},
    {"Up from song 1", {2}, VK_UP, 12, 12, false, play_calls("tune12.it", 2, 1)},
    {"Up from song 5 on the intro", {6, 1}, VK_UP, 4, 4, false, play_calls("tune04.it", 2, 1)},
    {"Right while song 3 plays",
     {4},
     VK_RIGHT,
     3,
     3,
     false,
     {"au_channelgetposition 1", "au_channelsetposition 1 3"}},
    {"Left while song 3 plays",
     {4},
     VK_LEFT,
     3,
     3,
     false,
     {"au_channelgetposition 1", "au_channelsetposition 1 1"}},
    {"Right while song 3 is paused: resumed first",
     {4, 4},
     VK_RIGHT,
     3,
     3,
     false,
     {"au_start", "au_channelgetposition 1", "au_channelsetposition 1 3"}},
    {"Left before any song, as link 17 does",
     {},
     VK_LEFT,
     0,
     -1,
     false,
     {"au_channelgetposition 0", "au_channelsetposition 0 0"}},
};

class KeyRow : public Keys, public ::testing::WithParamInterface<press_case> {};

TEST_P(KeyRow, ActsAsTheClickItStandsFor) {
    const press_case& c = GetParam();
    for (int32_t code : c.clicks) click(code);
    fake::set_position(2);
    expect_after_taps({c.code}, c.screen, c.song, c.calls);
    EXPECT_EQ(pause_start != 0, c.paused);
}

INSTANTIATE_TEST_SUITE_P(KeyTable, KeyRow, ::testing::ValuesIn(key_cases));

TEST_F(Keys, EscapeEndsTheLoopAfterThePassIsPresented) {
    pass();
    tap(VK_ESCAPE);
    EXPECT_FALSE(player_pass());
    EXPECT_EQ(fake::presents(), 2);
}

// Every tap counts, in the order they came, also when several fall between
// two passes of the player.
TEST_F(Keys, TapsBetweenTwoPassesEachActOnceInTheirOrder) {
    std::vector<std::string> two_songs = play_calls("tune01.it", 1, 0);
    for (const std::string& line : play_calls("tune02.it", 2, 1)) two_songs.push_back(line);
    expect_after_taps({VK_DOWN, VK_DOWN}, 2, 2, two_songs);
    expect_after_taps({VK_SPACE, VK_SPACE}, 2, 2, {"au_pause", "au_start"});
    EXPECT_EQ(pause_start, 0u);
    // Space before Down pauses the old song, which the new one then replaces
    // unpaused; Down before Space pauses the new one.
    std::vector<std::string> pause_then_next = {"au_pause"};
    for (const std::string& line : play_calls("tune03.it", 3, 2)) pause_then_next.push_back(line);
    expect_after_taps({VK_SPACE, VK_DOWN}, 3, 3, pause_then_next);
    EXPECT_EQ(pause_start, 0u);
    std::vector<std::string> next_then_pause = play_calls("tune04.it", 4, 3);
    next_then_pause.push_back("au_pause");
    expect_after_taps({VK_DOWN, VK_SPACE}, 4, 4, next_then_pause);
    EXPECT_NE(pause_start, 0u);
}

// A key held down acts once: neither its auto-repeated key-downs nor the
// passes it stays down through act again; it stays down in the key table.
TEST_F(Keys, AHeldKeyActsOnceThroughItsAutoRepeat) {
    const intptr_t repeat = intptr_t{KF_REPEAT} << 16;
    s_wndproc(s_hwnd, WM_KEYDOWN, VK_DOWN, 0);
    for (int i = 0; i < 10; ++i) {
        s_wndproc(s_hwnd, WM_KEYDOWN, VK_DOWN, repeat);
        pass();
        EXPECT_EQ(s_keys[VK_DOWN].load(), 1);
    }
    s_wndproc(s_hwnd, WM_KEYUP, VK_DOWN, 0);
    pass();
    EXPECT_EQ(cur_song, 1);
    EXPECT_EQ(s_keys[VK_DOWN].load(), 0);
}

// Keys outside the table, and the table's keys with Alt held (system keys),
// do nothing.
TEST_F(Keys, OtherKeysAndSystemKeysDoNothing) {
    mark();
    for (uint32_t key : {uint32_t{'A'}, VK_RETURN, VK_F1, VK_PRIOR, VK_NEXT, VK_TAB}) tap(key);
    for (const s_keyrow& row : s_keytable) {
        s_wndproc(s_hwnd, WM_SYSKEYDOWN, row.key, 0);
        s_wndproc(s_hwnd, WM_SYSKEYUP, row.key, 0);
    }
    pass();
    pass();
    EXPECT_EQ(cur_screen, 0);
    EXPECT_EQ(cur_song, -1);
    EXPECT_EQ(audio_since_mark(), nothing);
}

// More presses between two passes than the queue holds: the first ones act,
// the rest are dropped, and the queue works on afterwards.
TEST_F(Keys, PressesBeyondWhatTheQueueHoldsAreDropped) {
    for (int i = 0; i < 40; ++i) tap(VK_DOWN);
    pass();
    EXPECT_EQ(cur_song, 8);  // 32 presses from no song: twice round and 8 on
    tap(VK_UP);
    pass();
    EXPECT_EQ(cur_song, 7);
}

}  // namespace
