// The titles a made disk shows, read back from its screens with korvite show.
//
// Two disks are made of the same twelve fixture modules (titles long, short,
// accented, Greek, empty, with a control character, in block graphics), the
// second with every title, and its title line, a full stop (whose ink lies
// clear of nearly all of the first disk's).
// Each title's text, as the screens should show it (shortened with an
// ellipsis where it does not fit), is drawn with the generator's own type at
// each of its places: the list on every screen, the heading of its song's
// screen, its row of the module table, and the title line on the intro.
// Every pixel in which the two disks' frames differ must lie on those texts,
// and every stroke of each text must show: a title that is wrong, garbled,
// past its room, drawn anywhere else or not at all fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "tests/files.h"
#include "tests/make_support.h"
#include "tests/paths.h"
#include "tools/artgen/frame.h"
#include "tools/artgen/layout.h"
#include "tools/artgen/text.h"
#include "tools/tunegen/fixtures.h"

namespace {

namespace fs = std::filesystem;

const std::string fixtures = std::string(KORVITE_FIXTURES_DIR) + "/" + disk_fixture_dir;

// What the fixtures' titles read as on a disk: control characters left out,
// and the untitled module named by its file.
const char* const fixture_titles[12] = {
    "An Exceedingly Long Title",
    "A",
    "D\u00E9j\u00E0 vu \u00E0 Z\u00FCrich",
    "04-untitled",
    "\u03A9mega \u03A3 \u03C0\u00B2 \u2248 \u221E",
    "Bell ringer",
    "WWWWWWWWWWWWWWWWWWWWWWWWW",
    "\u2591\u2592\u2593 Blocks \u2593\u2592\u2591",
    "Nine",
    "Ten",
    "Eleven",
    "Twelve",
};

struct disk_texts {
    std::string title;                // the title line
    std::vector<std::string> titles;  // the songs' titles, song 1 first
};

// One text as a screen should show it: its type, where its baseline starts
// (or is centred), the room it may take, and whether a shadow lies under it.
struct placed {
    style s;
    float x, y;
    align a;
    float room;
    bool shadowed;
    std::string text;  // as shown: shortened to the room
};

// The largest size from the style's own down to smallest, in half pixels,
// at which the text fits the room; shortened with an ellipsis at the smallest.
placed shrunk(placed p, const std::string& text, float smallest) {
    while (p.s.size > smallest && text_width(p.s, text) > p.room) p.s.size -= 0.5f;
    p.text = fit_text(p.s, text, p.room);
    return p;
}

placed fitted(placed p, const std::string& text) {
    p.text = fit_text(p.s, text, p.room);
    return p;
}

// Where the house style puts the disk's titles on a screen.
std::vector<placed> titles_on(int screen, const disk_texts& d) {
    std::vector<placed> out;
    // The list down the left edge: each song's entry, bold and shadowed on
    // its own screen; the label ends before the marker's place.
    for (int song = 1; song <= 12; ++song) {
        area entry = link_area(song + 1);
        bool current = screen == song;
        style label{current ? face::sans_bold : face::sans, 10.5f};
        out.push_back(fitted(
            {label, entry.x + 27.0f, entry.y + 10.0f, align::left, entry.w - 41.0f, current, ""},
            d.titles[song - 1]));
    }
    // A song's screen is headed by its title, left of the transport panel.
    if (screen >= 1 && screen <= 12)
        out.push_back(shrunk({{face::condensed_bold, 27}, 179, 60, align::left, 200, true, ""},
                             d.titles[screen - 1], 16));
    // The module table's title column, before the style column.
    if (screen == 13)
        for (int song = 1; song <= 12; ++song)
            out.push_back(fitted(
                {{face::sans_bold, 10}, 208, 113 + 14.5f * (song - 1), align::left, 106, false, ""},
                d.titles[song - 1]));
    // The title line across the intro's stage.
    if (screen == 0)
        out.push_back(shrunk({{face::sans_bold, 15},
                              stage_centre,
                              91,
                              align::centre,
                              screen_width - stage_left - 24.0f,
                              true,
                              ""},
                             d.title, 11));
    return out;
}

using coverage = std::vector<float>;  // 0..1 a pixel, screen_width x screen_height

// The text's ink in white on black, at its place and, with shadow, at the
// shadow's two offsets too.
coverage ink_of(const placed& p, bool with_shadow) {
    canvas c(screen_width, screen_height);
    style white = p.s;
    white.colour = {255, 255, 255};
    white.alpha = 1;
    int offsets = with_shadow && p.shadowed ? 3 : 1;
    for (int k = 0; k < offsets; ++k) draw_text(c, white, p.x + k, p.y + k, p.text, p.a);
    coverage ink(c.pixels.size());
    for (size_t i = 0; i < ink.size(); ++i) ink[i] = c.pixels[i].r / 255;
    return ink;
}

// Pixels with any ink, and those beside them (anti-aliasing and the
// dither may show a text's faintest edge one pixel out).
std::vector<bool> reach_of(const std::vector<coverage>& inks) {
    std::vector<bool> reach(size_t(screen_width) * screen_height, false);
    for (const coverage& ink : inks)
        for (int y = 0; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x) {
                if (ink[size_t(y) * screen_width + x] <= 0) continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int u = x + dx, v = y + dy;
                        if (u >= 0 && v >= 0 && u < screen_width && v < screen_height)
                            reach[size_t(v) * screen_width + u] = true;
                    }
            }
    return reach;
}

// Screen of disk as korvite show draws it, as 0x00RRGGBB; empty if it is not
// a screen's size.
std::vector<uint32_t> shown(const std::string& disk, int screen, const scratch_dir& dir) {
    std::string out = dir.path("screen.ppm");
    run_result r = korvite({"show", disk, std::to_string(screen), out});
    EXPECT_EQ(r.status, 0) << r.err;
    ppm_picture p = read_ppm(file_bytes(out));
    if (p.width != screen_width || p.height != screen_height) return {};
    return p.pixels;
}

std::string at(size_t i) {
    return "(" + std::to_string(i % screen_width) + ", " + std::to_string(i / screen_width) + ")";
}

// The buttons' one-pixel outlines, drawn over everything else on every
// screen (a list entry's leaves its last row open).
std::vector<bool> outlines() {
    std::vector<bool> on(size_t(screen_width) * screen_height, false);
    for (int code = 1; code <= link_count; ++code) {
        area a = link_area(code);
        if (code < step_back) a.h -= 1;
        for (int y = a.y; y < a.y + a.h; ++y)
            for (int x = a.x; x < a.x + a.w; ++x)
                if (y == a.y || y == a.y + a.h - 1 || x == a.x || x == a.x + a.w - 1)
                    on[size_t(y) * screen_width + x] = true;
    }
    return on;
}

// The strokes of one text that neither the other disk's texts nor an outline
// cover: how many there are, and how many of them differ between the two
// frames. A stroke is ink of three quarters' cover or more: fainter edges may
// blend over a light picture into the very colour it has.
struct strokes {
    size_t clear = 0, differing = 0;
};

strokes strokes_of(const placed& p, const std::vector<bool>& other_reach,
                   const std::vector<bool>& differs) {
    static const std::vector<bool> outline = outlines();
    strokes s;
    coverage ink = ink_of(p, false);
    for (size_t i = 0; i < ink.size(); ++i) {
        if (ink[i] < 0.75f || other_reach[i] || outline[i]) continue;
        s.clear++;
        if (differs[i]) s.differing++;
    }
    return s;
}

// The text's ink lies within its room: shortened texts never run past it.
void expect_within_room(const placed& p) {
    float left = p.a == align::centre ? p.x - p.room / 2 : p.x;
    coverage ink = ink_of(p, false);
    int first = screen_width, last = -1;
    for (size_t i = 0; i < ink.size(); ++i)
        if (ink[i] > 0) {
            first = std::min(first, int(i % screen_width));
            last = std::max(last, int(i % screen_width));
        }
    ASSERT_GE(last, 0) << "\"" << p.text << "\" shows nothing";
    EXPECT_GE(first, int(left) - 1) << p.text;
    EXPECT_LE(last, int(left + p.room) + 1) << p.text;
}

class MadeDiskScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(text_init(KORVITE_FONT_DIR, error)) << error;
    }
    void TearDown() override { text_done(); }
};

TEST_F(MadeDiskScreens, EveryScreenShowsTheTitlesOfItsModules) {
    scratch_dir dir;
    // The second disk's modules: the fixtures, every title a full stop.
    disk_texts one{"\u00DCn\u00EFcode Disk: the fixtures", {}}, two{".", {}};
    for (int song = 1; song <= 12; ++song) {
        disk_fixture f = disk_fixtures[song - 1];
        f.title = ".";
        dir.write(std::string("stops/") + f.file, disk_fixture_bytes(f));
        one.titles.push_back(fixture_titles[song - 1]);
        two.titles.push_back(".");
    }
    fs::create_directories(dir.path("one"));
    fs::create_directories(dir.path("two"));
    std::string disk_one = dir.path("one/musicdisk"), disk_two = dir.path("two/musicdisk");
    for (auto [modules, d, disk] :
         {std::tuple{fixtures, &one, disk_one}, std::tuple{dir.path("stops"), &two, disk_two}}) {
        run_result made = korvite({"make", "--modules", modules, "--title", d->title, disk});
        ASSERT_EQ(made.status, 0) << made.err;
        expect_checks_clean(disk, fs::path(disk).parent_path().string());
    }

    for (int screen = 0; screen < 16; ++screen) {
        SCOPED_TRACE("screen " + std::to_string(screen));
        std::vector<uint32_t> a = shown(disk_one, screen, dir), b = shown(disk_two, screen, dir);
        ASSERT_FALSE(a.empty() || b.empty());
        std::vector<placed> on_one = titles_on(screen, one), on_two = titles_on(screen, two);
        std::vector<coverage> inks_one, inks_two;
        for (const placed& p : on_one) inks_one.push_back(ink_of(p, true));
        for (const placed& p : on_two) inks_two.push_back(ink_of(p, true));
        std::vector<bool> reach_one = reach_of(inks_one), reach_two = reach_of(inks_two);

        // Where the frames differ, a title of one disk or the other is drawn.
        std::vector<bool> differs(a.size());
        size_t stray = 0, first_stray = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            differs[i] = a[i] != b[i];
            if (differs[i] && !reach_one[i] && !reach_two[i] && stray++ == 0) first_stray = i;
        }
        EXPECT_EQ(stray, 0u) << "pixels differ off the titles, the first at " << at(first_stray);

        // Each title shows whole, within its room. (The second disk's full
        // stops may lie wholly under the first disk's texts.)
        for (auto [texts, other_reach] :
             {std::pair{&on_one, &reach_two}, std::pair{&on_two, &reach_one}})
            for (const placed& p : *texts) {
                SCOPED_TRACE("\"" + p.text + "\"");
                expect_within_room(p);
                strokes s = strokes_of(p, *other_reach, differs);
                if (texts == &on_one) {
                    EXPECT_GT(s.clear, 0u);
                }
                EXPECT_EQ(s.differing, s.clear) << "strokes that do not show";
            }
    }
}

}  // namespace
