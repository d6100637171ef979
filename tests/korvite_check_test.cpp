// korvite check as disk makers run it: the default disk, and disks made here
// with one thing broken each (by giflib, ImageMagick or by hand), each giving
// its finding and its status. Beside it, the heap's placement rule against the
// engine's own h_alloc, and the GIF layouts the player's reader does not take.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/disk.h"
#include "data/heap.h"
#include "tests/giflib_oracle.h"
#include "tests/paths.h"
#include "tests/run.h"
#include "tests/scratch.h"
#include "tools/korvite/archive_writer.h"
#include "tools/korvite/gif_layout.h"
#include "tools/korvite/heap_plan.h"

namespace {

using bytes = std::vector<uint8_t>;

// Source pictures are read from assets and copied into every test disk; the built musicdisk and
// the twelve modules tune01.it to tune12.it are read from build.
const std::string assets = KORVITE_ASSETS_DIR;
const std::string build = KORVITE_BUILD_DIR;

// Splits on newlines with std::getline, so a trailing newline adds no empty last line and empty
// text gives no lines; BrokenDisk counts findings plus the summary this way.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// ---- the default disk ------------------------------------------------------

// With 12 font rows the pictures end 96 bytes past a multiple of 512 from the
// block's start: at worst 496 bytes go to the palette table's alignment.
const std::string clean = "0 errors, 0 warnings; the player's heap keeps 34288 of its 4194304 "
                          "bytes free\n";

// Checks the built disk with the build folder as module folder; a clean disk must give status 0,
// exactly the summary line on stdout and nothing on stderr.
TEST(Check, TheDefaultDiskChecksClean) {
    scratch_dir dir;
    run_result run = korvite({"check", build + "/musicdisk", "--modules", build}, dir.root);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, clean);
    EXPECT_EQ(run.err, "");
}

// ---- disks with one thing broken ---------------------------------------------

// A disk as the test makes it: pictures for its archive, files in the
// current folder, modules in the folder "mods".
struct disk_setup {
    // Kept as an ordered vector of pairs rather than a map, so entries keep the order they are
    // packed in and one name can appear twice, as the case-differing names case needs.
    std::vector<std::pair<std::string, bytes>> archive;
    std::map<std::string, bytes> folder;
    std::map<std::string, bytes> modules;
    bool damaged = false;  // a trailer whose data area reaches before the file

    // Returns the first entry of that name by reference, so assigning to it edits the archive in
    // place; for an unknown name it records a non-fatal failure and hands back the first entry so
    // the test runs on, which needs a non-empty archive.
    bytes& picture(const std::string& name) {
        for (auto& [n, b] : archive)
            if (n == name) return b;
        ADD_FAILURE() << "no " << name;
        return archive[0].second;
    }
    // Removes the entry of that name from the archive; a name not in it leaves the archive
    // unchanged.
    void drop(const std::string& name) {
        for (size_t i = 0; i < archive.size(); ++i)
            if (archive[i].first == name) archive.erase(archive.begin() + long(i));
    }
};

// Pictures come in the order of picture_names; the module names come from snprintf with %02d, so n
// = 5 gives "tune05.it", nine characters and the terminator within the 16-byte buffer. The folder
// starts empty and damaged false.
disk_setup default_setup() {
    disk_setup s;
    for (const char* p : picture_names) s.archive.emplace_back(p, file_bytes(assets + "/" + p));
    for (int n = 1; n <= 12; ++n) {
        char name[16];
        snprintf(name, sizeof name, "tune%02d.it", n);
        s.modules[name] = file_bytes(build + "/" + name);
    }
    return s;
}

// A picture re-encoded by giflib (a plain GIF) with its pixels and palette
// changed by edit.
bytes edited(const bytes& gif, const std::function<void(giflib::picture&)>& edit) {
    // EXPECT_TRUE does not stop the test, so edit still runs after a failed read; only width,
    // height, pixels and table reach the writer.
    giflib::picture p = giflib::read(gif);
    EXPECT_TRUE(p.ok);
    edit(p);
    return giflib::write(p.width, p.height, p.pixels, p.table);
}

// The picture cut or widened (with index 0) to width x height.
bytes resized(const bytes& gif, int width, int height) {
    // Builds a zero-filled buffer of the new size and copies only the overlap row by row, reading
    // with the old width and writing with the new one. For the font at 84 x 500, rows 0 to 11 are
    // copied and rows 12 to 499 stay index 0; at 84 x 11 the last row is cut.
    return edited(gif, [&](giflib::picture& p) {
        bytes pixels(size_t(width) * height, 0);
        for (int y = 0; y < std::min(height, p.height); ++y)
            for (int x = 0; x < std::min(width, p.width); ++x)
                pixels[size_t(y) * width + x] = p.pixels[size_t(y) * p.width + x];
        p.pixels = pixels;
        p.width = width;
        p.height = height;
    });
}

// What ImageMagick writes from gif as out (its format by the name) with args.
bytes imagemagick(const bytes& gif, const std::string& out, std::vector<std::string> args = {}) {
    // The input name goes first and the output name last, so options such as -fill and -draw sit
    // between them; a non-zero status is a non-fatal failure and the output file is still read
    // back.
    scratch_dir dir;
    dir.write("in.gif", gif);
    args.insert(args.begin(), "in.gif");
    args.push_back(out);
    run_result run = ::imagemagick(args, dir.root);
    EXPECT_EQ(run.status, 0) << run.err;
    return dir.read(out);
}

// The setup written into dir: "disk" (a host with the archive), the files of
// the current folder, and "mods".
void write_disk(const scratch_dir& dir, const disk_setup& s) {
    // The archive is appended after other bytes so it is found at the end of a larger file, not at
    // offset 0. ASSERT_TRUE returns from this void function if appending fails, before anything is
    // written.
    std::string host = "a player program";
    bytes disk(host.begin(), host.end());
    std::vector<packed_entry> entries;
    for (const auto& [name, b] : s.archive) entries.push_back(pack_entry(name, b, true));
    ASSERT_TRUE(append_archive(disk, entries));
    // Overwrites the trailer's field at offset trailer_data_size with 1 << 30 (1073741824), far
    // more bytes than the written disk holds.
    if (s.damaged) put_u32(&disk[disk.size() - archive_trailer_size + trailer_data_size], 1u << 30);
    dir.write("disk", disk);
    for (const auto& [name, b] : s.folder) dir.write(name, b);
    // The mods folder is created even when every module is erased, so check finds the folder and
    // reports the missing modules rather than an unreadable folder.
    std::filesystem::create_directories(dir.path("mods"));
    for (const auto& [name, b] : s.modules) dir.write("mods/" + name, b);
}

// A finding matches when it starts with start and contains every piece, so wording around the
// pieces may change without breaking a case.
struct expected_line {
    std::string start;                // the line begins with it
    std::vector<std::string> pieces;  // and holds each of these
};

// The number of findings must match lines exactly; only the summary is compared by prefix.
struct broken_disk {
    const char* what;
    std::function<void(disk_setup&)> change;
    int status;
    std::vector<expected_line> lines;  // the findings, in order
    std::string summary;               // how the last line begins
};

// Lets googletest print a case by its what string instead of dumping the struct's bytes.
void PrintTo(const broken_disk& b, std::ostream* out) {
    *out << b.what;
}

class BrokenDisk : public ::testing::TestWithParam<broken_disk> {};

// Each case starts from the default setup, applies its change, writes it into a fresh scratch
// folder and runs check with the relative names "disk" and "mods" from that folder.
TEST_P(BrokenDisk, GivesItsFindingAndStatus) {
    const broken_disk& b = GetParam();
    disk_setup s = default_setup();
    b.change(s);
    scratch_dir dir;
    write_disk(dir, s);
    run_result run = korvite({"check", "disk", "--modules", "mods"}, dir.root);
    EXPECT_EQ(run.status, b.status) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), b.lines.size() + 1) << run.out;
    for (size_t i = 0; i < b.lines.size(); ++i) {
        // rfind with position 0 only matches at the start, so a result of 0 means the line begins
        // with the expected text.
        EXPECT_EQ(lines[i].rfind(b.lines[i].start, 0), 0u) << lines[i];
        for (const std::string& piece : b.lines[i].pieces)
            EXPECT_NE(lines[i].find(piece), std::string::npos) << piece << "\nin " << lines[i];
    }
    EXPECT_EQ(lines.back().rfind(b.summary, 0), 0u) << lines.back();
}

const std::string way_out = "korvite fit turns it into a GIF the player reads";

// The first case runs the default pictures through write_disk; its summary is clean without its
// newline, because lines_of drops newlines, so a disk built here must leave exactly the same free
// bytes as the built one.
INSTANTIATE_TEST_SUITE_P(
    Check, BrokenDisk,
    ::testing::Values(
        broken_disk{
            "the default pictures", [](disk_setup&) {}, 0, {}, clean.substr(0, clean.size() - 1)},
        broken_disk{
            "a screen 661 wide",
            [](disk_setup& s) { s.picture("4.gif") = resized(s.picture("4.gif"), 661, 300); },
            1,
            {{"4.gif: error: ",
              {"the player stops with \"load_assets: 4.gif has the wrong size (661 x 300, "
               "needs 660 x 300)\""}}},
            "1 error, 0 warnings"},
        broken_disk{"a font under 12 rows",
                    [](disk_setup& s) {
                        // Eleven rows: one fewer than the twelve the font needs, with the width
                        // kept at 84.
                        s.picture("numbers.gif") = resized(s.picture("numbers.gif"), 84, 11);
                    },
                    1,
                    {{"numbers.gif: error: ",
                      {"numbers.gif has the wrong size (84 x 11, needs 84 x 12 or more rows)"}}},
                    "1 error, 0 warnings"},
        broken_disk{
            "a PNG named .gif",
            [](disk_setup& s) { s.picture("2.gif") = imagemagick(s.picture("2.gif"), "out.png"); },
            1,
            {{"2.gif: error: ",
              {"the player stops with \"l_loadgif: 2.gif is not a GIF file\"",
               "it is a PNG picture", way_out}}},
            "1 error, 0 warnings"},
        broken_disk{
            "a JPEG screen",
            [](disk_setup& s) { s.picture("3.gif") = imagemagick(s.picture("3.gif"), "out.jpg"); },
            1,
            {{"3.gif: error: ",
              {"\"l_loadgif: 3.gif is not a GIF file\"", "it is a JPEG picture",
               "asks it for palette indices", way_out}}},
            "1 error, 0 warnings"},
        broken_disk{"a GIF89a from ImageMagick",
                    [](disk_setup& s) {
                        // Drawing a red rectangle and rewriting through ImageMagick yields the
                        // GIF89a the expected finding names.
                        s.picture("1.gif") =
                            imagemagick(s.picture("1.gif"), "out.gif",
                                        {"-fill", "red", "-draw", "rectangle 10,10 50,50"});
                    },
                    1,
                    {{"1.gif: error: ",
                      {"the player stops with \"l_loadgif: 1.gif has size problems\"",
                       "extension blocks", "a GIF89a as ordinary editors write it", way_out}}},
                    "1 error, 0 warnings"},
        broken_disk{
            "a map with code 19 and without code 17",
            [](disk_setup& s) {
                // Every pixel with code 17 becomes 19, so 17 disappears and 19 appears; both give
                // warnings only, so status stays 0.
                s.picture("links.gif") = edited(s.picture("links.gif"), [](giflib::picture& p) {
                    for (uint8_t& c : p.pixels)
                        if (c == 17) c = 19;
                });
            },
            0,
            {{"links.gif: warning: code 19 (", {"pixels) marks areas that do nothing"}},
             {"links.gif: warning: no area has code 17, which steps the song one order back", {}}},
            "0 errors, 2 warnings"},
        broken_disk{"a screen in another palette",
                    [](disk_setup& s) {
                        // Every entry inverted: no colour keeps its top five bits.
                        s.picture("5.gif") = edited(s.picture("5.gif"), [](giflib::picture& p) {
                            // The count 198000 is every pixel of a 660 x 300 screen, since no
                            // colour matches.
                            for (uint8_t& c : p.table) c = uint8_t(255 - c);
                        });
                    },
                    0,
                    {{"5.gif: warning: 198000 pixels show in a wrong colour",
                      {"differs from that of greetings.gif", "OKLab", "--palette"}}},
                    "0 errors, 1 warning"},
        broken_disk{
            "a heap overflow by too large a font",
            [](disk_setup& s) {
                // 84 x 500 makes 42000 font bytes; with seventeen 198000-byte pictures that is
                // 3408000, plus the 512-byte table and two 396000-byte buffers 4200512, plus 496
                // of gap 4201008, which is 6704 over 4194304.
                s.picture("numbers.gif") = resized(s.picture("numbers.gif"), 84, 500);
            },
            1,
            // 42000 font bytes: the pictures end 128 bytes past a multiple
            // of 512, so up to 496 go to the table's alignment.
            {{"disk: error: the player's internal heap of 4194304 bytes is 6704 bytes short",
              {"the eighteen pictures take 3408000 bytes", "up to 496 bytes",
               "when it sets up its DirectDraw-style output"}}},
            "1 error, 0 warnings"},
        broken_disk{"a missing module",
                    [](disk_setup& s) { s.modules.erase("tune05.it"); },
                    1,
                    {{"tune05.it: error: missing from mods",
                      {"\"bass: can't play file tune05.it\" when its song starts"}}},
                    "1 error, 0 warnings"},
        broken_disk{"a file that is not a module",
                    [](disk_setup& s) { s.modules["tune06.it"] = bytes_of("no module at all"); },
                    1,
                    {{"tune06.it: error: not a module libopenmpt can load", {"tune06.it"}}},
                    "1 error, 0 warnings"},
        broken_disk{"a picture only in the current folder",
                    [](disk_setup& s) {
                        s.folder["9.gif"] = s.picture("9.gif");
                        s.drop("9.gif");
                    },
                    1,
                    {{"9.gif: error: not in the archive of disk",
                      {"a file in the current folder", "a listener will not have"}}},
                    "1 error, 0 warnings"},
        broken_disk{"a picture missing",
                    [](disk_setup& s) { s.drop("credits.gif"); },
                    1,
                    {{"credits.gif: error: missing: neither in the archive of disk nor a file in "
                      "the current folder",
                      {"\"l_loadfile: credits.gif not found\""}}},
                    "1 error, 0 warnings"},
        broken_disk{"two names differing in case",
                    [](disk_setup& s) { s.archive.emplace_back("INTRO.GIF", s.picture("7.gif")); },
                    0,
                    {{"intro.gif: warning: the archive holds 2 entries of this name",
                      {"(\"intro.gif\", \"INTRO.GIF\")", "only ever finds the first"}}},
                    "0 errors, 1 warning"},
        broken_disk{"a damaged archive",
                    [](disk_setup& s) { s.damaged = true; },
                    1,
                    {{"disk: error: the player stops with \"open_archive: damaged archive\"", {}}},
                    "1 error, 0 warnings"}));

// ---- bad command lines and files ---------------------------------------------

TEST(Check, RefusesWhatItCannotCheckWithAMessageNamingIt) {
    // The disk holds plain bytes with no archive; each case must fail with status 1, print nothing
    // on stdout and start stderr with err.
    scratch_dir dir;
    dir.write("disk", bytes_of("a player program"));
    const struct {
        std::vector<std::string> args;
        std::string err;  // how stderr begins
    } cases[] = {
        {{"check", "gone"}, "korvite check: cannot read gone: No such file or directory\n"},
        {{"check", "."}, "korvite check: cannot read .: Is a directory\n"},
        {{"check", "disk", "--modules", "disk"},
         "korvite check: cannot read disk: Not a directory\n"},
        {{"check", "disk", "--modules", "gone"}, "korvite check: cannot read gone: No such file"},
        {{"check", "disk", "--module", "."},
         "korvite check: unknown option --module; did you mean --modules?\n"
         "usage: korvite check DISK [--modules DIR]\n"},
        {{"check", "disk", "--modules"},
         "korvite check: --modules needs a value\nusage: korvite check DISK [--modules DIR]\n"},
        {{"check"}, "korvite check: no DISK given\nusage: korvite check"},
        {{"check", "disk", "disk"}, "korvite check: too many operands: disk\nusage: korvite check"},
    };
    for (const auto& c : cases) {
        run_result run = korvite(c.args, dir.root);
        EXPECT_EQ(run.status, 1) << c.args[1];
        EXPECT_EQ(run.out, "") << c.args[1];
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    }
    // No refused command may leave a file behind in the folder.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"disk"});
}

// ---- the heap's rule ------------------------------------------------------------

// The default disk's requests, in the player's order: the link map, the font,
// sixteen screens, the palette table, two frame buffers.
std::vector<heap_request> default_requests(int64_t font_rows) {
    // Order matters because each request is placed after the previous one. The default total is 17
    // x 198000 + 84 x 12 + 512 + 2 x 396000 = 4159520 bytes.
    std::vector<heap_request> r{{198000, 2}, {84 * font_rows, 2}};
    for (int i = 0; i < 16; ++i) r.push_back({198000, 2});
    r.push_back({512, 9});
    r.push_back({396000, 2});
    r.push_back({396000, 2});
    return r;
}

// h_alloc on a real block, wherever the general heap put it, ends where the
// plan at that block's offset says, for sizes that leave gaps of every kind.
TEST(HeapPlan, PlacesEveryRequestWhereHAllocDoes) {
    // The third list mixes odd sizes, a zero size and larger alignments.
    const std::vector<std::vector<heap_request>> lists = {
        default_requests(12),
        default_requests(13),
        {{3, 0}, {5, 2}, {1, 9}, {7, 3}, {0, 9}, {513, 2}, {2, 4}},
    };
    // Each list gets a fresh 4 << 20 = 4194304-byte block; the plan is given the block's own
    // address modulo 512 so it sees the same misalignment as h_alloc.
    for (const auto& requests : lists) {
        h_init(4 << 20);
        int64_t offset = int64_t(reinterpret_cast<uintptr_t>(h_base) % 512);
        for (const heap_request& r : requests) h_alloc(int32_t(r.size), r.alignment);
        EXPECT_EQ(h_next - h_base, plan_at(requests, offset, 4 << 20).used);
        h_deinit();
    }
}

TEST(HeapPlan, TakesTheWorstGapAndNamesTheFirstRequestShort) {
    // 4159520 requested plus 496 of gap is 4160016, leaving 34288 of 4194304 free, as clean
    // states.
    heap_outcome fits = plan_heap(default_requests(12), player_heap_size);
    EXPECT_EQ(fits.used, 4194304 - 34288);
    EXPECT_EQ(fits.gaps, 496);
    EXPECT_EQ(fits.first_short, -1);
    // 420 font rows are the most that fit; one more needs 508 bytes of gap.
    EXPECT_EQ(plan_heap(default_requests(420), player_heap_size).first_short, -1);
    heap_outcome over = plan_heap(default_requests(421), player_heap_size);
    EXPECT_EQ(over.gaps, 508);
    // Index 20 counts the link map, font, sixteen screens, palette table and first buffer before
    // it. At 421 rows the requests total 4193876, leaving 428 bytes, fewer than the 508 of gap.
    EXPECT_EQ(over.first_short, 20);  // the second frame buffer
}

// ---- GIF layouts ------------------------------------------------------------------

// A GIF of 2 x 1 pixels laid out as asked, up to its image data.
bytes gif_of(const char* version, bool global, int extensions, bool local, bool interlaced) {
    // Follows the GIF block layout: signature and version, a 2 x 1 screen descriptor whose flag
    // 0x80 marks a two-entry global table, graphic-control extensions (0x21 0xF9, four data bytes,
    // terminator), an image descriptor whose flags mark a local table (0x80) and interlacing
    // (0x40), then a code size, one two-byte data sub-block, its terminator and the trailer 0x3B.
    bytes g = bytes_of(std::string("GIF") + version);
    g.insert(g.end(), {2, 0, 1, 0, uint8_t(global ? 0x80 : 0), 0, 0});
    if (global) g.insert(g.end(), {0, 0, 0, 255, 255, 255});
    for (int i = 0; i < extensions; ++i) g.insert(g.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});
    g.insert(g.end(), {0x2C, 0, 0, 0, 0, 2, 0, 1, 0});
    g.push_back(uint8_t((local ? 0x80 : 0) | (interlaced ? 0x40 : 0)));
    if (local) g.insert(g.end(), {0, 0, 0, 9, 9, 9});
    g.insert(g.end(), {2, 2, 0x44, 0x01, 0, 0x3B});
    return g;
}

// Takes b by value so the caller's bytes stay whole.
bytes cut(bytes b, size_t size) {
    b.resize(size);
    return b;
}

// Cutting the one-extension GIF89a at 22 bytes keeps 6 of signature, 7 of screen descriptor, 6 of
// table and the extension's first three bytes, so the extension is seen but no image.
TEST(GifLayout, FindsWhatThePlayersReaderDoesNotTake) {
    const struct {
        bytes file;
        bool global, image, local, interlaced, graphic_control;
        int extensions;
    } cases[] = {
        {gif_of("87a", true, 0, false, false), true, true, false, false, false, 0},
        {gif_of("89a", true, 2, false, false), true, true, false, false, true, 2},
        {gif_of("89a", true, 0, true, false), true, true, true, false, false, 0},
        {gif_of("87a", true, 0, false, true), true, true, false, true, false, 0},
        {gif_of("87a", false, 0, false, false), false, true, false, false, false, 0},
        {cut(gif_of("89a", true, 1, false, false), 22), true, false, false, false, true, 1},
    };
    for (const auto& c : cases) {
        gif_layout g = gif_layout_of(c.file.data(), c.file.size());
        EXPECT_TRUE(g.gif);
        EXPECT_TRUE(g.screen);
        EXPECT_EQ(g.global_table, c.global);
        EXPECT_EQ(g.extensions, c.extensions);
        EXPECT_EQ(g.graphic_control, c.graphic_control);
        EXPECT_EQ(g.image, c.image);
        EXPECT_EQ(g.local_table, c.local);
        EXPECT_EQ(g.interlaced, c.interlaced);
    }
    // Seven bytes hold a signature but not the seven-byte screen descriptor; cut to two bytes, not
    // even the signature is there.
    bytes short_file = bytes_of("GIF89a\x02");
    gif_layout g = gif_layout_of(short_file.data(), short_file.size());
    EXPECT_TRUE(g.gif);
    EXPECT_FALSE(g.screen);
    EXPECT_FALSE(gif_layout_of(short_file.data(), 2).gif);
}

}  // namespace
