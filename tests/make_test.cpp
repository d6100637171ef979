// korvite make as a musician runs it, on twelve modules of someone else's
// (the disk fixtures: titles long, short, accented, Greek, empty, with a
// control character): the disk, its modules beside it, its caption, its
// pictures as the player loads them, korvite check's verdict on it; the order
// and the title's cut; and every refusal, each leaving the output folder
// exactly as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/title.h"
#include "tests/make_support.h"
#include "tests/paths.h"
#include "tools/tunegen/fixtures.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;

const std::string fixtures = std::string(KORVITE_FIXTURES_DIR) + "/" + disk_fixture_dir;
const std::string bare_player = std::string(KORVITE_BUILD_DIR) + "/musicdisk-bare";

// A made disk's folder: the disk, then its modules under the player's names.
std::vector<std::string> disk_files() {
    std::vector<std::string> names{"musicdisk"};
    names.insert(names.end(), std::begin(module_names), std::end(module_names));
    return names;
}

// The caption field as a disk holds it: the title, zeros to 40 bytes.
std::string field_of(const std::string& title) {
    std::string field = title;
    field.resize(sizeof title_line, '\0');
    return field;
}

size_t count_of(const std::vector<uint8_t>& bytes, const std::string& text) {
    std::vector<uint8_t> what = bytes_of(text);
    size_t count = 0;
    for (auto it = bytes.begin();
         (it = std::search(it, bytes.end(), what.begin(), what.end())) != bytes.end(); ++it)
        count++;
    return count;
}

TEST(Make, DiskOfSomeoneElsesModulesHasItsModulesCaptionAndPictures) {
    scratch_dir dir;
    fs::create_directories(dir.path("disk"));
    fs::create_directories(dir.path("elsewhere"));
    const std::string title = "\u00DCn\u00EFcode Disk: the fixtures";
    const std::string out = dir.path("disk/musicdisk");
    run_result made = korvite({"make", "--modules", fixtures, "--title", title, out});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "");

    // The disk and the twelve modules beside it, in the order of their names.
    EXPECT_EQ(listing(dir.path("disk")), disk_files());
    std::vector<std::string> sources = disk_fixture_paths();
    for (size_t i = 0; i < sources.size(); ++i)
        EXPECT_TRUE(file_bytes(dir.path("disk/" + disk_files()[i + 1])) == file_bytes(sources[i]))
            << disk_files()[i + 1];
    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0111, 0111u) << "the disk is a program";
    expect_checks_clean(out, dir.path("disk"));

    // Its caption is the disk's title; the player's own is gone.
    std::vector<uint8_t> disk = file_bytes(out);
    EXPECT_EQ(count_of(disk, field_of(title)), 1u);
    EXPECT_EQ(count_of(disk, std::string(title_line, sizeof title_line)), 0u);

    // Every picture loads from the disk's own archive through the player's
    // reader (from a folder with none of them), at the size the player takes.
    for (const char* name : picture_names) {
        run_result loaded = korvite({"decode", name, "--from", out}, dir.path("elsewhere"));
        EXPECT_EQ(loaded.status, 0) << name << ": " << loaded.err;
        EXPECT_EQ(loaded.out, std::string(name) == "numbers.gif" ? "84 12 2\n" : "660 300 2\n")
            << name;
    }
}

TEST(Make, OrderFileSetsTheSongsAndAMadeDiskCanBeMadeAgain) {
    scratch_dir dir;
    std::string modules = copy_disk_fixtures(dir, "my modules");
    std::string order = "# last first\r\n\r\n";
    for (int i = 11; i >= 0; --i) order += std::string("  ") + disk_fixtures[i].file + "\r\n";
    dir.write("order.txt", order);
    fs::create_directories(dir.path("out"));
    // Made twice into the same place: the second replaces the first whole.
    for (int pass = 0; pass < 2; ++pass) {
        run_result made = korvite({"make", "--order", dir.path("order.txt"), "--modules", modules,
                                   "--title", "Backwards", dir.path("out/disk")});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    std::vector<std::string> sources = disk_fixture_paths();
    for (int n = 1; n <= 12; ++n)
        EXPECT_TRUE(file_bytes(dir.path("out/" + disk_files()[n])) == file_bytes(sources[12 - n]))
            << n;
    EXPECT_THAT(listing(dir.path("out")), ::testing::Contains("disk"));
    EXPECT_EQ(listing(dir.path("out")).size(), 13u);
    expect_checks_clean(dir.path("out/disk"), dir.path("out"));
}

// A title longer than the caption's 39 bytes is cut on a character's
// boundary, and make says so.
TEST(Make, LongTitleIsCutToTheCaptionAndSaidSo) {
    scratch_dir dir;
    std::string accents;
    for (int i = 0; i < 20; ++i) accents += "\u00E9";          // two bytes each
    const std::string cut = "Title " + accents.substr(0, 32);  // 38 bytes
    run_result made =
        korvite({"make", "--modules", fixtures, "--title", "Title " + accents, dir.path("disk")});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_THAT(made.err, HasSubstr("longer than 39 bytes; it is cut to \"" + cut + "\""));
    EXPECT_EQ(count_of(file_bytes(dir.path("disk")), field_of(cut)), 1u);
    expect_checks_clean(dir.path("disk"), dir.root.string());
}

// The caption's field holds 39 bytes and its zero. Plain titles at the
// boundary: 39 bytes are kept whole and nothing is said; 40 and 41 are cut
// to 39 and make says so; either way the 40-byte field in the disk holds the
// 39 bytes and ends in its zero, as the player copies it into its caption.
TEST(Make, PlainTitlesOfThirtyNineFortyAndFortyOneBytes) {
    const std::string kept = "Thirty-nine plain ASCII bytes, no more!";
    ASSERT_EQ(kept.size(), 39u);
    const struct {
        std::string title;
        std::string err;
    } cases[] = {
        {kept, ""},
        {kept + "X",
         "korvite make: the title is longer than 39 bytes; it is cut to \"" + kept + "\"\n"},
        {kept + "XY",
         "korvite make: the title is longer than 39 bytes; it is cut to \"" + kept + "\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.title.size()) + " bytes");
        scratch_dir dir;
        run_result made =
            korvite({"make", "--modules", fixtures, "--title", c.title, dir.path("disk")});
        ASSERT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(made.err, c.err);
        std::vector<uint8_t> disk = file_bytes(dir.path("disk"));
        ASSERT_EQ(count_of(disk, kept), 1u);
        auto field = std::search(disk.begin(), disk.end(), kept.begin(), kept.end());
        ASSERT_GE(disk.end() - field, 40);
        EXPECT_EQ(std::string(field, field + 40), kept + '\0');
    }
}

mode_t mode_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// A file korvite writes gets the mode any new file gets, 0666 less the
// writer's umask, and a disk, which is a program, 0777 less it: under umasks
// that tell these apart from a fixed 0600, 0644 or 0755, and from the
// player's own mode.
TEST(Make, WhatKorviteWritesGetsTheModeOfANewFile) {
    for (mode_t mask : {mode_t(002), mode_t(027)}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        scratch_dir dir;
        fs::create_directories(dir.path("pictures"));
        const std::string disk = dir.path("musicdisk");
        const std::vector<std::vector<std::string>> runs = {
            {"make", "--modules", fixtures, "--title", "Modes", "--pictures", dir.path("pictures"),
             disk},
            {"show", disk, "0", dir.path("intro.png")},
            {"show", disk, "1", dir.path("song.ppm")},
            {"decode", "numbers.gif", "--from", disk, "--image", dir.path("font.png"), "--raw",
             dir.path("font.raw"), "--palette", dir.path("font.pal")},
            {"fit", dir.path("pictures/2.gif"), dir.path("fitted.gif")},
            {"pack", dir.path("archive"), dir.path("pictures/links.gif")},
        };
        mode_t before = umask(mask);
        for (const std::vector<std::string>& args : runs) {
            run_result r = korvite(args);
            EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
        }
        umask(before);
        for (const std::string& name : listing(dir.root.string())) {
            if (name == "pictures") continue;
            mode_t want = name == "musicdisk" ? 0777 & ~mask : 0666 & ~mask;
            EXPECT_EQ(mode_of(dir.path(name)), want) << name;
        }
        EXPECT_EQ(listing(dir.root.string()).size(), 1 + 18 + 12 + 1 + 7u);
    }
}

// A disk maker names a new folder for an output more often than not: every
// verb that writes makes the folders missing on the way to its outputs, as
// mkdir -p does, with the mode of a new folder. (A run that fails after
// making one takes it away again: Tool.AFailedDecodeLeavesNoFileBehind.)
TEST(Make, EveryVerbMakesTheFoldersItsOutputsNeed) {
    scratch_dir dir;
    const std::string disk = dir.path("made/disk/musicdisk");
    const std::vector<std::vector<std::string>> runs = {
        {"make", "--modules", fixtures, "--title", "Folders", "--pictures",
         dir.path("made/pictures"), disk},
        {"show", disk, "0", dir.path("shown/intro.png")},
        {"decode", "numbers.gif", "--from", disk, "--raw", dir.path("decoded/raw/font.raw"),
         "--image", dir.path("decoded/font.png")},
        {"fit", dir.path("made/pictures/2.gif"), dir.path("fitted/a/b/2.gif")},
        {"pack", dir.path("packed/archive"), dir.path("made/pictures/links.gif")},
    };
    mode_t before = umask(022);
    for (const std::vector<std::string>& args : runs) {
        run_result r = korvite(args);
        EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
    }
    umask(before);
    for (const char* folder : {"made", "made/disk", "made/pictures", "shown", "decoded",
                               "decoded/raw", "fitted", "fitted/a", "fitted/a/b", "packed"})
        EXPECT_EQ(mode_of(dir.path(folder)), 0755u) << folder;
    for (const char* file : {"shown/intro.png", "decoded/raw/font.raw", "decoded/font.png",
                             "fitted/a/b/2.gif", "packed/archive", "made/pictures/greetings.gif"})
        EXPECT_TRUE(fs::is_regular_file(dir.path(file))) << file;
    EXPECT_EQ(listing(dir.path("made/disk")), disk_files());
    expect_checks_clean(disk, dir.path("made/disk"));
}

struct refusal {
    const char* name;
    // Prepares the case in the scratch folder; returns make's arguments.
    std::function<std::vector<std::string>(const scratch_dir&)> setup;
    const char* message;  // a regular expression for stderr
};

std::vector<std::string> make_args(const std::string& modules, const scratch_dir& dir,
                                   std::vector<std::string> more = {}) {
    std::vector<std::string> args{"make", "--modules", modules, "--title", "Refused"};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(dir.path("out/musicdisk"));
    return args;
}

std::vector<std::string> with_order(const scratch_dir& dir, int count, const char* extra = "") {
    std::string order;
    for (int i = 0; i < count; ++i) order += std::string(disk_fixtures[i].file) + "\n";
    dir.write("order.txt", order + extra);
    return make_args(copy_disk_fixtures(dir, "modules"), dir, {"--order", dir.path("order.txt")});
}

const refusal refusals[] = {
    {"eleven_modules",
     [](const scratch_dir& d) {
         std::string m = copy_disk_fixtures(d, "modules");
         fs::remove(m + "/07-wide.it");
         return make_args(m, d);
     },
     "modules holds 11 modules; a disk takes 12"},
    {"thirteen_modules",
     [](const scratch_dir& d) {
         std::string m = copy_disk_fixtures(d, "modules");
         fs::copy_file(m + "/02-short.it", m + "/13-extra.it");
         return make_args(m, d);
     },
     "modules holds 13 modules; a disk takes 12"},
    {"a_file_that_is_not_a_module",
     [](const scratch_dir& d) {
         std::string m = copy_disk_fixtures(d, "modules");
         fs::copy_file(std::string(KORVITE_FIXTURES_DIR) + "/not_a_module.it", m + "/05-greek.it",
                       fs::copy_options::overwrite_existing);
         return make_args(m, d);
     },
     "modules/05-greek.it is not a module libopenmpt can play"},
    {"no_such_folder", [](const scratch_dir& d) { return make_args(d.path("nothing"), d); },
     "cannot read the folder .*nothing: No such file or directory"},
    {"out_inside_a_file",
     [](const scratch_dir& d) {
         d.write("plain", std::string("a file"));
         std::vector<std::string> args = make_args(fixtures, d);
         args.back() = d.path("plain/musicdisk");
         return args;
     },
     "cannot write .*plain/musicdisk: Not a directory"},
    {"out_is_a_folder",
     [](const scratch_dir& d) {
         std::vector<std::string> args = make_args(fixtures, d);
         args.back() = d.path("out");
         return args;
     },
     "cannot write .*out: Is a directory"},
    {"pictures_under_a_file",
     [](const scratch_dir& d) {
         d.write("plain", std::string("a file"));
         return make_args(fixtures, d, {"--pictures", d.path("plain/pictures")});
     },
     "cannot write .*plain/pictures/links.gif: Not a directory"},
    {"order_lists_eleven", [](const scratch_dir& d) { return with_order(d, 11); },
     "order.txt lists 11 modules; a disk takes 12"},
    {"order_names_a_missing_module",
     [](const scratch_dir& d) { return with_order(d, 11, "99-missing.it\n"); },
     "modules/99-missing.it is not a file"},
    {"order_names_one_twice",
     [](const scratch_dir& d) { return with_order(d, 12, "01-long.it\n"); },
     "order.txt lists 01-long.it twice"},
    {"player_without_the_title",
     [](const scratch_dir& d) {
         d.write("player", std::string("#!/bin/sh\n"));
         return make_args(fixtures, d, {"--player", d.path("player")});
     },
     "player holds the player's title line \".*\" 0 times, not once"},
    {"player_with_the_title_twice",
     [](const scratch_dir& d) {
         std::vector<uint8_t> player = file_bytes(bare_player);
         player.insert(player.end(), title_line, title_line + sizeof title_line);
         d.write("player", player);
         return make_args(fixtures, d, {"--player", d.path("player")});
     },
     "player holds the player's title line \".*\" 2 times, not once"},
    {"empty_title",
     [](const scratch_dir& d) {
         std::vector<std::string> args = make_args(fixtures, d);
         args[4] = " \t";
         return args;
     },
     "the title is empty"},
    {"no_fonts",
     [](const scratch_dir& d) {
         return make_args(fixtures, d, {"--fonts", d.path("fonts")});
     },
     "cannot open the font .*fonts/DejaVuSans.ttf"},
};

void PrintTo(const refusal& r, std::ostream* os) {
    *os << r.name;
}

class MakeRefuses : public ::testing::TestWithParam<refusal> {};

TEST_P(MakeRefuses, WithAMessageStatusOneAndNothingWritten) {
    scratch_dir dir;
    // An older disk in the output folder stays as it was.
    dir.write("out/musicdisk", std::string("the old disk"));
    dir.write("out/tune01.it", std::string("the old tune"));
    std::vector<std::string> args = GetParam().setup(dir);
    run_result made = korvite(args);
    EXPECT_EQ(made.status, 1);
    EXPECT_THAT(made.err, ContainsRegex(std::string("^korvite make: (.*/)?") + GetParam().message))
        << made.err;
    EXPECT_EQ(made.out, "");
    EXPECT_EQ(listing(dir.path("out")), (std::vector<std::string>{"musicdisk", "tune01.it"}));
    EXPECT_EQ(dir.read("out/musicdisk"), bytes_of("the old disk"));
    EXPECT_EQ(dir.read("out/tune01.it"), bytes_of("the old tune"));
    for (const std::string& name : listing(dir.root.string()))
        EXPECT_EQ(name.find("/."), std::string::npos) << "left behind: " << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MakeRefuses, ::testing::ValuesIn(refusals),
                         [](const ::testing::TestParamInfo<refusal>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
