// tests/player_fixture.h -- the player on the fake backend, pass by pass on
// the test's thread: pictures whose screens tell themselves apart by colour,
// a link map where any code can be clicked, modules the fake library knows,
// and the audio calls a test's steps led to.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/player.h"
#include "app/playtime.h"
#include "app/startup.h"
#include "platform/fake/fake.h"
#include "system/wndproc.h"
#include "tests/engine.h"
#include "video/display.h"

inline constexpr int32_t frame_pixels = 660 * 300;
// Row 250 of the link map holds code x at column x, so that any code can be
// clicked; greetings (16) also fills the top right corner, and screen 2's link
// (3) lies where a position past the right edge would land in the next row.
inline constexpr int32_t code_row = 250;

// Screen s is painted with index 100 + s, each index has a colour of its own.
inline uint16_t colour(int32_t index) {
    return static_cast<uint16_t>(0x1000 + index * 37);
}

inline void give_assets() {
    static std::vector<uint8_t> pictures[screen_count], map, font;
    static std::vector<uint16_t> palette;
    if (map.empty()) {
        for (int32_t s = 0; s < screen_count; ++s) pictures[s].assign(frame_pixels, 100 + s);
        map.assign(frame_pixels, 0);
        for (int32_t x = 0; x < 256; ++x) map[code_row * 660 + x] = static_cast<uint8_t>(x);
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 600; x < 660; ++x) map[y * 660 + x] = 16;
        map[11 * 660 + 40] = 3;
        font.assign(84 * 12, 7);
        for (int32_t i = 0; i < 256; ++i) palette.push_back(colour(i));
    }
    for (int32_t s = 0; s < screen_count; ++s) screens[s].pixels = pictures[s].data();
    links = map.data();
    digits = font.data();
    pal16 = palette.data();
}

// tuneNN.it has NN + 3 orders.
inline void declare_modules() {
    for (int32_t s = 1; s <= 12; ++s) fake::set_module(screens[s].module, s + 3);
}

// The audio calls since the test's last mark.
inline std::vector<std::string> audio_since_mark() {
    std::vector<std::string> all = fake::calls(), out;
    for (const std::string& line : all) {
        if (line == "mark") out.clear();
        if (line.compare(0, 3, "au_") == 0) out.push_back(line);
    }
    return out;
}

inline void mark() {
    fake::record("mark");
}

// The screen the last present showed, told by the colour of its top-left pixel.
inline int32_t shown_screen() {
    fake::frame f = fake::presented();
    if (f.pixels.size() < 2) return -1;
    uint16_t pixel = static_cast<uint16_t>(f.pixels[0] | f.pixels[1] << 8);
    return (pixel - 0x1000) / 37 - 100;
}

// The lines music_play records for module handle m (its predecessor p, or 0).
inline std::vector<std::string> play_calls(const char* file, int32_t m, int32_t p) {
    std::vector<std::string> calls;
    std::string mm = std::to_string(m), pp = std::to_string(p);
    if (p) calls.push_back("au_channelremovesync " + pp + " " + std::to_string(100 + p));
    calls.push_back("au_stop");
    if (p) calls.push_back("au_musicfree " + pp);
    calls.push_back(std::string("au_musicload ") + file + " 1");
    calls.push_back("au_start");
    calls.push_back("au_musicsetpositionscaler " + mm + " 1");
    calls.push_back("au_channelsetsync " + mm + " 2 0 0");
    calls.push_back("au_musicgetlength " + mm);
    calls.push_back("au_musicplay " + mm);
    return calls;
}

class Player : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_reset();
        fake::hold_threads(true);  // the test runs the player's passes itself
        fake::fail("dd_create");   // the GDI-style path, whose frames the fake keeps
        engine_init(switches());
        v_initbuffer(660, 300, 16, 0);
        give_assets();
        declare_modules();
        fake::set_time(5000);
        music_init();
        mark();
    }

    // The command line the player starts with.
    virtual std::string switches() const { return ""; }

    void pass() { ASSERT_TRUE(player_pass()); }

    void click_at(int32_t x, int32_t y) {
        s_mousex = x;
        s_mousey = y;
        s_clicked = 1;
        pass();
    }

    void click(int32_t code) { click_at(code, code_row); }

    // Steps that end in a pass, then the state and the audio calls they led
    // to. A pass paints before it acts, so the next pass shows the screen chosen.
    template <typename Steps>
    void expect_outcome(Steps steps, int32_t screen, int32_t song,
                        const std::vector<std::string>& calls) {
        mark();
        steps();
        EXPECT_EQ(cur_screen, screen);
        pass();
        EXPECT_EQ(shown_screen(), screen);
        EXPECT_EQ(cur_song, song);
        EXPECT_EQ(audio_since_mark(), calls);
    }

    // Clicks, each on a pass of its own, and what they led to.
    void expect_after(std::initializer_list<int32_t> codes, int32_t screen, int32_t song,
                      const std::vector<std::string>& calls) {
        expect_outcome(
            [&] {
                for (int32_t c : codes) click(c);
            },
            screen, song, calls);
    }
};

inline const std::vector<std::string> nothing;

// A press (of a key, of a media command) in a situation, and what it leads to.
struct press_case {
    const char* situation;
    std::vector<int32_t> clicks;  // link codes clicked first
    uint32_t code;                // the key or the media command
    int32_t screen, song;         // afterwards
    bool paused;
    std::vector<std::string> calls;
};

inline void PrintTo(const press_case& c, std::ostream* out) {
    *out << c.situation;
}
