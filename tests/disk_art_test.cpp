// The generator as korvite make uses it, on what comes from outside: module
// texts made safe to draw, text shortened to its room, characters the faces
// lack, what is read from a module and its song message, and a whole disk of
// someone else's modules in the house style of the default one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/files.h"
#include "tests/giflib_oracle.h"
#include "tests/paths.h"
#include "tools/artgen/disk.h"
#include "tools/artgen/layout.h"
#include "tools/artgen/palette.h"
#include "tools/artgen/text.h"
#include "tools/tunegen/fixtures.h"

namespace {

using bytes = std::vector<uint8_t>;

const std::string fixtures = std::string(KORVITE_FIXTURES_DIR) + "/" + disk_fixture_dir;

struct cleaning {
    const char* given;
    const char* clean;
};

TEST(CleanText, DropsControlsJoinsSpaceAndReplacesBrokenUtf8) {
    const cleaning cases[] = {
        {"  Two \t words\r\n", "Two words"},
        {"\x01"
         "Bell\x7F",
         "Bell"},
        {"caf\xC3\xA9 \xE2\x89\x88", "caf\u00E9 \u2248"},
        {"\xC2\x85line\xC2\x80", "line"},                  // C1 controls
        {"cut \xC3", "cut \uFFFD"},                        // a sequence cut short
        {"\xC0\xAF", "\uFFFD\uFFFD"},                      // an overlong form
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xF0\x9F\x8E\xB5 tune", "\U0001F3B5 tune"},
        {"", ""},
    };
    for (const cleaning& c : cases) EXPECT_EQ(clean_text(c.given), c.clean) << c.given;
}

struct author_line {
    const char* line;
    const char* author;
};

TEST(AuthorLines, NameTheirAuthorAndOtherLinesDoNot) {
    const author_line cases[] = {
        {"Music by Ada Lovelace", "Ada Lovelace"},
        {"composed by  Ada", "Ada"},
        {"BY ADA", "ADA"},
        {"Composer: Ada", "Ada"},
        {"artist:Ada", "Ada"},
        {"by", ""},
        {"A walk by the lake.", ""},
        {"Style: jazz", ""},
        {"drum loop", ""},
    };
    for (const author_line& c : cases) EXPECT_EQ(author_in(c.line), c.author) << c.line;
}

// Everything a screen tells of a module comes from the module.
TEST(ReadTune, TakesTitleAuthorStyleAndLineFromTheModule) {
    struct expected {
        const char* file;
        const char* title;
        const char* artist;
        const char* style;
        const char* description;
        int orders;
    };
    const expected cases[] = {
        {"01-long.it", "An Exceedingly Long Title", "Anna Example", "", "", 4},
        {"03-accents.it", "D\u00E9j\u00E0 vu \u00E0 Z\u00FCrich", "Zo\u00EB \u00DCnder", "waltz",
         "A walk by the lake.", 2},
        {"04-untitled.it", "04-untitled", "", "", "", 1},
        {"05-greek.it", "\u03A9mega \u03A3 \u03C0\u00B2 \u2248 \u221E", "", "", "", 1},
        {"06-control.it", "Bell ringer", "", "", "", 1},
        {"11-eleven.it", "Eleven", "", "test tone", "", 1},
    };
    for (const expected& e : cases) {
        SCOPED_TRACE(e.file);
        tune_info t;
        ASSERT_TRUE(read_tune(file_bytes(fixtures + "/" + e.file), e.file, t));
        EXPECT_EQ(t.title, e.title);
        EXPECT_EQ(t.artist, e.artist);
        EXPECT_EQ(t.style, e.style);
        EXPECT_EQ(t.description, e.description);
        EXPECT_EQ(t.orders, e.orders);
        EXPECT_EQ(t.seconds, e.orders);  // one second an order
        EXPECT_EQ(t.channels, 1);
        EXPECT_EQ(t.tempo, 160);
    }
    tune_info t;
    EXPECT_FALSE(read_tune(file_bytes(std::string(KORVITE_FIXTURES_DIR) + "/not_a_module.it"),
                           "not_a_module.it", t));
    EXPECT_FALSE(read_tune({}, "empty.it", t));
}

class Typography : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(text_init(KORVITE_FONT_DIR, error)) << error;
    }
    void TearDown() override { text_done(); }
};

TEST_F(Typography, TextShortenedWithAnEllipsisNeverPassesItsRoom) {
    const style s{face::sans_bold, 10.5f};
    const std::string ellipsis = "\u2026";
    EXPECT_EQ(fit_text(s, "Nine", 100), "Nine");
    for (const char* text : {"An Exceedingly Long Title", "WWWWWWWWWWWWWWWWWWWWWWWWW",
                             "\u2591\u2592\u2593 Blocks \u2593\u2592\u2591 and more blocks",
                             "D\u00E9j\u00E0 vu \u00E0 Z\u00FCrich, encore et encore"}) {
        for (float room : {115.0f, 60.0f, 20.0f}) {
            SCOPED_TRACE(std::string(text) + " in " + std::to_string(room));
            std::string fitted = fit_text(s, text, room);
            EXPECT_LE(text_width(s, fitted), room);
            ASSERT_GE(fitted.size(), ellipsis.size());
            EXPECT_EQ(fitted.substr(fitted.size() - ellipsis.size()), ellipsis);
            // The beginning of the text, whole characters, no space before the ellipsis.
            std::string head = fitted.substr(0, fitted.size() - ellipsis.size());
            EXPECT_EQ(std::string(text).rfind(head, 0), 0u);
            EXPECT_EQ(clean_text(head), head);
            if (!head.empty()) {
                EXPECT_NE(head.back(), ' ');
            }
        }
    }
    EXPECT_EQ(fit_text(s, "Anything", 2), "");
}

// A character the face lacks comes from DejaVu Sans; one no face has, or of a
// script written right to left, shows as the replacement character.
TEST_F(Typography, MissingCharactersAreDrawnFromTheFallbackOrReplaced) {
    auto same = [](const glyph_image& a, const glyph_image& b) {
        return a.width == b.width && a.height == b.height && a.coverage == b.coverage;
    };
    glyph_image replacement = render_glyph(face::sans_light, 20, 0xFFFD);
    ASSERT_GT(replacement.width, 0);
    // ExtraLight has no "approximately equal"; Sans has.
    glyph_image approx = render_glyph(face::sans_light, 20, 0x2248);
    EXPECT_GT(approx.width, 0);
    EXPECT_FALSE(same(approx, replacement));
    EXPECT_TRUE(same(render_glyph(face::sans_light, 20, 0x65E5), replacement));  // CJK
    EXPECT_TRUE(same(render_glyph(face::sans_light, 20, 0x05D0), replacement));  // Hebrew
    EXPECT_TRUE(same(render_glyph(face::sans, 20, 0x0627),
                     render_glyph(face::sans, 20, 0xFFFD)));  // Arabic, though Sans has it
}

// Someone else's twelve modules get the default disk's palette, link map
// and digit font, and screens of their own.
TEST(DrawDisk, OtherModulesKeepTheHouseStyle) {
    disk_info disk{"Someone else's disk", {}};
    for (const disk_fixture& f : disk_fixtures) {
        tune_info t;
        ASSERT_TRUE(read_tune(file_bytes(fixtures + "/" + f.file), f.file, t));
        t.number = static_cast<int>(disk.tunes.size()) + 1;
        disk.tunes.push_back(t);
    }
    std::vector<disk_picture> pictures;
    std::string error;
    ASSERT_TRUE(draw_disk(disk, KORVITE_FONT_DIR, pictures, error)) << error;
    ASSERT_EQ(pictures.size(), 18u);
    EXPECT_EQ(pictures[0].name, links_file);
    EXPECT_EQ(pictures[1].name, font_file);
    const std::string assets = KORVITE_ASSETS_DIR;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const disk_picture& p = pictures[i];
        SCOPED_TRACE(p.name);
        if (i >= 2) {
            EXPECT_EQ(p.name, screen_files[i - 2]);
        }
        giflib::picture read = giflib::read(p.gif);
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.table, palette_rgb());
        bytes default_picture = file_bytes(assets + "/" + p.name);
        // Every screen lists the songs' titles; the map and the font are the same.
        bool shared = p.name == links_file || p.name == font_file;
        EXPECT_EQ(p.gif == default_picture, shared);
    }
    std::string missing;
    EXPECT_FALSE(draw_disk(disk, "/nonexistent", pictures, missing));
    EXPECT_THAT(missing, ::testing::HasSubstr("/nonexistent/DejaVuSans.ttf"));
}

}  // namespace
