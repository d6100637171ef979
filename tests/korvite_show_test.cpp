// korvite show as disk makers run it: the frame it writes against the frame
// the end-to-end tests work out from the pictures alone (giflib, the palette
// rule, the time's placement, the 0x00RRGGBB converter's widening), the link
// areas it outlines on a map made here, and its refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/disk.h"
#include "tests/e2e_support.h"
#include "tests/files.h"
#include "tests/giflib_oracle.h"
#include "tests/paths.h"
#include "tests/png_files.h"
#include "tests/run.h"
#include "tests/scratch.h"
#include "tools/korvite/archive_writer.h"

namespace {

constexpr int width = frame_width, height = frame_height;
const std::string assets = KORVITE_ASSETS_DIR;
const std::string disk = KORVITE_BUILD_DIR "/musicdisk";
bytes asset(const std::string& name) {
    return file_bytes(assets + "/" + name);
}

// korvite show with args into out.ppm in dir, read back.
std::vector<uint32_t> show(const scratch_dir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), "show");
    args.push_back("out.ppm");
    run_result run = korvite(args, dir.root);
    EXPECT_EQ(run.status, 0) << run.err;
    ppm_picture shown = read_ppm(dir.read("out.ppm"));
    EXPECT_EQ(shown.width, width);
    EXPECT_EQ(shown.height, height);
    return shown.pixels;
}

// The frame the player builds, widened as a display of 24 bits shows it
// through the DirectDraw-style path.
std::vector<uint32_t> expected(int screen, const std::string& time) {
    std::vector<uint16_t> frame = e2e::expected_frame(screen, time);
    std::vector<uint32_t> out(frame.size());
    for (size_t i = 0; i < frame.size(); ++i) out[i] = e2e::shown(frame[i], 24, false);
    return out;
}

// Pixels that differ, with the first of them, for a message.
std::string differences(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) {
    if (got.size() != want.size()) return "sizes differ";
    size_t wrong = 0, first = 0;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && wrong++ == 0) first = i;
    if (wrong == 0) return "";
    char text[160];
    snprintf(text, sizeof text, "%zu pixels differ, the first at (%zu, %zu): %06x, not %06x", wrong,
             first % width, first / width, got[first], want[first]);
    return text;
}

TEST(Show, TheIntroAtZeroIsTheFrameWorkedOutFromThePictures) {
    scratch_dir dir;
    EXPECT_EQ(differences(show(dir, {disk, "0"}), expected(0, "0:00")), "");
}

// Right-aligned: every length of time ends at column 509, so one of five
// characters starts at 474.
TEST(Show, PlacesEveryTimeAsThePlayerDoes) {
    scratch_dir dir;
    const struct {
        int screen;
        const char* time;
    } cases[] = {{0, "10:00"}, {7, "0:59"}, {13, "9:07"}, {15, "100:00"}, {1, "71582:47"}};
    for (const auto& c : cases)
        EXPECT_EQ(differences(show(dir, {disk, std::to_string(c.screen), "--time", c.time}),
                              expected(c.screen, c.time)),
                  "")
            << c.time;
}

// The "1" of 10:00 is the font's glyph 1 (columns 8 to 15) through the ruling
// palette, in columns 474 to 481 of rows 38 to 49; column 473 is the picture's.
TEST(Show, TenMinutesStartAtColumn474) {
    scratch_dir dir;
    std::vector<uint32_t> ten = show(dir, {disk, "0", "--time", "10:00"});
    std::vector<uint32_t> zero = show(dir, {disk, "0"});
    giflib::picture font = giflib::read(asset("numbers.gif"));
    giflib::picture ruling = giflib::read(asset("greetings.gif"));
    ASSERT_TRUE(font.ok && ruling.ok);
    for (int r = 0; r < 12; ++r) {
        EXPECT_EQ(ten[(38 + r) * width + 473], zero[(38 + r) * width + 473]);
        for (int k = 0; k < 8; ++k) {
            const uint8_t* c = &ruling.table[3 * font.pixels[r * 84 + 8 + k]];
            uint16_t pixel = uint16_t((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | c[2] >> 3);
            EXPECT_EQ(ten[(38 + r) * width + 474 + k], e2e::shown(pixel, 24, false));
        }
    }
}

TEST(Show, AScreenByNumberOrByNameAndAsPngOrPpm) {
    scratch_dir dir;
    std::vector<uint32_t> by_number = show(dir, {disk, "15"});
    EXPECT_EQ(differences(show(dir, {disk, "greetings.gif"}), by_number), "");
    EXPECT_EQ(differences(show(dir, {disk, "GREETINGS.GIF"}), by_number), "");
    run_result run = korvite({"show", disk, "15", "out.PNG"}, dir.root);
    ASSERT_EQ(run.status, 0) << run.err;
    int32_t w = 0, h = 0;
    bytes rgb = png_read_rgb(dir.read("out.PNG"), &w, &h);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    std::vector<uint32_t> png(width * height);
    for (size_t i = 0; i < png.size(); ++i)
        png[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    EXPECT_EQ(differences(png, by_number), "");
    EXPECT_EQ(run.out, "out.PNG: screen 15 (greetings.gif) at 0:00\n");
}

// ---- link areas ----------------------------------------------------------------

struct area {
    int code, left, top, right, bottom;  // inclusive
};

// A map of three areas on nothing: a button, an area that does nothing, and a
// speck too small to be labelled.
const area areas[] = {{5, 100, 50, 199, 99}, {19, 300, 200, 339, 219}, {7, 600, 10, 602, 10}};

int code_at(int x, int y) {
    for (const area& a : areas)
        if (x >= a.left && x <= a.right && y >= a.top && y <= a.bottom) return a.code;
    return 0;
}

// The label of an area: its code's digits (6 pixels wide, 2 apart) with 2
// pixels around them, centred on the middle of the area.
bool in_label(const area& a, int x, int y) {
    int digits = a.code >= 10 ? 2 : 1;
    int w = digits * 6 + (digits - 1) * 2 + 4, h = 14;
    int left = (a.left + a.right + 1) / 2 - w / 2, top = (a.top + a.bottom + 1) / 2 - h / 2;
    return x >= left && x < left + w && y >= top && y < top + h;
}

TEST(Show, LinksOutlineEveryAreaAndWriteItsCode) {
    scratch_dir dir;
    std::vector<std::pair<std::string, bytes>> files;
    for (const char* p : picture_names) files.emplace_back(p, asset(p));
    bytes map(width * height), grey(768);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) map[y * width + x] = uint8_t(code_at(x, y));
    for (int i = 0; i < 768; ++i) grey[i] = uint8_t(i / 3);
    files[0].second = giflib::write(width, height, map, grey);
    bytes made = bytes_of("a player program");
    std::vector<packed_entry> entries;
    for (const auto& [name, b] : files) entries.push_back(pack_entry(name, b, true));
    ASSERT_TRUE(append_archive(made, entries));
    dir.write("disk", made);

    std::vector<uint32_t> plain = show(dir, {"disk", "4"});
    std::vector<uint32_t> links = show(dir, {"disk", "4", "--links"});
    ASSERT_EQ(links.size(), plain.size());
    int labelled[2] = {0, 0};  // pixels of the label's box in black and in the area's colour
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int code = code_at(x, y);
            uint32_t got = links[y * width + x], colour = code <= 18 ? 0xFFFF00 : 0xFF0000;
            if (code == 0) {
                ASSERT_EQ(got, plain[y * width + x]) << x << ", " << y;
                continue;
            }
            const area& a = *std::find_if(std::begin(areas), std::end(areas),
                                          [&](const area& b) { return b.code == code; });
            bool edge = x == a.left || x == a.right || y == a.top || y == a.bottom;
            if (a.code != 7 && in_label(a, x, y)) {
                ASSERT_TRUE(got == 0 || got == colour) << x << ", " << y;
                ++labelled[got == 0 ? 0 : 1];
            } else {
                ASSERT_EQ(got, edge ? colour : plain[y * width + x]) << x << ", " << y;
            }
        }
    EXPECT_GT(labelled[0], 0);
    EXPECT_GT(labelled[1], 0);
}

// ---- refusals --------------------------------------------------------------------

TEST(Show, RefusesWithAMessageNamingWhatIsWrongAndWritesNothing) {
    scratch_dir dir;
    // A player without an archive reads the pictures here, 4.gif a row short.
    std::vector<std::string> names = {"notadisk"};
    for (const char* p : picture_names) {
        dir.write(p, asset(p));
        names.push_back(p);
    }
    giflib::picture four = giflib::read(asset("4.gif"));
    ASSERT_TRUE(four.ok);
    four.pixels.resize(four.pixels.size() - four.width);
    dir.write("4.gif", giflib::write(four.width, four.height - 1, four.pixels, four.table));
    dir.write("notadisk", bytes_of("no archive at its end"));
    const struct {
        std::vector<std::string> args;
        std::string err;  // a line of stderr begins with it
    } cases[] = {
        {{disk, "16", "out.png"},
         "korvite show: no screen 16: give 0 to 15 or a screen's picture name"},
        {{disk, "-1", "out.png"}, "korvite show: no screen -1"},
        {{disk, "credit.gif", "out.png"}, "korvite show: no screen credit.gif"},
        {{disk, "0", "out.png", "--time", "1:60"}, "korvite show: --time takes M:SS"},
        {{disk, "0", "out.png", "--time", "1:5"}, "korvite show: --time takes M:SS"},
        {{disk, "0", "out.png", "--time", ":05"}, "korvite show: --time takes M:SS"},
        {{disk, "0", "out.png", "--time", "71582:48"},
         "korvite show: --time takes M:SS (seconds 00 to 59, at most 71582:47), not 71582:48"},
        {{disk, "0", "out.png", "--time"}, "korvite show: --time needs a value"},
        {{disk, "0", "out.png", "--link"},
         "korvite show: unknown option --link; did you mean --links?"},
        {{disk, "0"}, "korvite show: no OUT given"},
        {{disk, "0", "out.png", "more"}, "korvite show: too many operands: more"},
        {{disk, "0", "notadisk/out.png"}, "korvite show: cannot write notadisk/out.png: Not a"},
        {{"notadisk", "0", "out.png"},
         "korvite show: load_assets: 4.gif has the wrong size (660 x 299, needs 660 x "
         "300)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"show"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        run_result run = korvite(args, dir.root);
        EXPECT_EQ(run.status, 1) << c.err;
        EXPECT_NE(("\n" + run.err).find("\n" + c.err), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dir.names(), names);
}

}  // namespace
