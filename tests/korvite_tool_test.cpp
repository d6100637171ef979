// The korvite tool as users run it: each case starts the built program in a
// scratch folder and looks at its status, its output and the files it left.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/gif_data.h"
#include "tests/run.h"
#include "tests/sample_data.h"
#include "tests/scratch.h"
#include "tools/korvite/archive_writer.h"
#include "tools/korvite/picture_out.h"

namespace {

using bytes = std::vector<uint8_t>;

// One row of `korvite list` output, its fields in the order rows_of reads them: the entry's name,
// its method word, its size in the archive and its size once unpacked.
struct listed {
    std::string name, method;
    unsigned long stored, unpacked;
};

// Reads the listing as whitespace-separated fields, four at a time; reading stops at the first
// group whose size fields are not numbers, so the callers' row-count checks catch a listing that
// does not parse this way.
std::vector<listed> rows_of(const std::string& listing) {
    std::vector<listed> rows;
    std::istringstream in(listing);
    listed r;
    while (in >> r.name >> r.method >> r.stored >> r.unpacked) rows.push_back(r);
    return rows;
}

// Turns bytes into a std::string byte for byte, zeros included, so the captured stdout of `cat`
// can be compared with a file's contents.
std::string text_of(const bytes& b) {
    return std::string(b.begin(), b.end());
}

// The permission and special bits of path; st starts zeroed, so a path stat cannot read gives 0.
mode_t mode_of(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Each test starts in a fresh scratch folder holding a compressible text, incompressible noise, an
// empty file, and a 4000-byte file in a subfolder whose folder part pack must drop.
class Tool : public ::testing::Test {
  protected:
    void SetUp() override {
        // The compressible input: the tests expect lzss to bring it below half its size.
        text = text_like(60000);
        noise = bytes(3000);
        uint32_t x = 1;
        // A fixed-seed linear congruential generator, so noise is the same on every run; each byte
        // is bits 23 to 30 of the state. From x = 1 the state becomes 1103527590, and 1103527590
        // >> 23 is 131, the first byte.
        for (uint8_t& b : noise) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 23);
        dir.write("text.txt", text);
        dir.write("noise.bin", noise);
        // A zero-length file, to check that an entry of no bytes packs, lists and loads.
        dir.write("empty", bytes{});
        dir.write("sub/Pic.GIF", bytes(4000, 7));
    }
    scratch_dir dir;
    bytes text, noise;
};

// Packs the four fixture files, then checks each through `list` and through `cat`.
TEST_F(Tool, PackedEntriesListAndLoadAsTheFiles) {
    run_result packed =
        korvite({"pack", "disk", "text.txt", "noise.bin", "empty", "sub/Pic.GIF"}, dir.root);
    ASSERT_EQ(packed.status, 0) << packed.err;
    run_result list = korvite({"list", "disk"}, dir.root);
    ASSERT_EQ(list.status, 0) << list.err;
    std::vector<listed> rows = rows_of(list.out);
    // Rows come back in the order the files were named to pack.
    ASSERT_EQ(rows.size(), 4u) << list.out;
    // Compression where it pays, storing where it does not.
    EXPECT_EQ(rows[0].name, "text.txt");
    EXPECT_EQ(rows[0].method, "lzss");
    // lzss must do better than halve the text, not merely shrink it.
    EXPECT_LT(rows[0].stored, text.size() / 2);
    EXPECT_EQ(rows[0].unpacked, text.size());
    // The noise does not compress, so it is kept as is and its stored size equals its length.
    EXPECT_EQ(rows[1].method, "stored");
    EXPECT_EQ(rows[1].stored, noise.size());
    EXPECT_EQ(rows[2].method, "stored");
    EXPECT_EQ(rows[2].unpacked, 0u);
    // The entry is named after the file alone; sub/ is dropped.
    EXPECT_EQ(rows[3].name, "Pic.GIF");
    EXPECT_EQ(rows[3].method, "lzss");

    // Names here differ in case from the packed ones, since lookup is expected to ignore case.
    const std::pair<const char*, bytes> entries[] = {
        {"text.txt", text}, {"NOISE.BIN", noise}, {"empty", {}}, {"pic.gif", bytes(4000, 7)}};
    for (const auto& [name, contents] : entries) {
        run_result cat = korvite({"cat", "disk", name}, dir.root);
        EXPECT_EQ(cat.status, 0) << name << cat.err;
        // EXPECT_TRUE on == reports only the name on a mismatch, rather than printing both
        // contents, which run to 60000 bytes for the text.
        EXPECT_TRUE(cat.out == text_of(contents)) << name;
    }
}

TEST_F(Tool, StoreKeepsEveryEntryAsItIs) {
    // --store comes before OUT here, while other tests place options after the operands.
    ASSERT_EQ(korvite({"pack", "--store", "disk", "text.txt", "sub/Pic.GIF"}, dir.root).status, 0);
    for (const listed& row : rows_of(korvite({"list", "disk"}, dir.root).out)) {
        EXPECT_EQ(row.method, "stored") << row.name;
        // A stored entry takes exactly its unpacked size.
        EXPECT_EQ(row.stored, row.unpacked) << row.name;
    }
    EXPECT_TRUE(korvite({"cat", "disk", "text.txt"}, dir.root).out == text_of(text));
}

// "greetings.gif" fills the 13-byte name field: such an entry is stored as is,
// so that its method byte, 0, ends the name for any reader of the format.
TEST_F(Tool, AThirteenCharacterNameIsStoredAndFound) {
    // Contents that would otherwise compress, so "stored" in the listing comes from the name's
    // length alone.
    dir.write("greetings.gif", text);
    ASSERT_EQ(korvite({"pack", "disk", "greetings.gif", "text.txt"}, dir.root).status, 0);
    std::vector<listed> rows = rows_of(korvite({"list", "disk"}, dir.root).out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "greetings.gif");
    EXPECT_EQ(rows[0].method, "stored");
    // The second entry shows that the same text still compresses under a shorter name.
    EXPECT_EQ(rows[1].method, "lzss");
    EXPECT_TRUE(korvite({"cat", "disk", "GREETINGS.GIF"}, dir.root).out == text_of(text));
}

// A name that fills its field and the longest method text keep their rows in
// line with the others: every column starts where it starts in every row.
TEST_F(Tool, ListedColumnsLineUpWhateverTheNameOrMethod) {
    // A hand-built file: "host", 30 zero bytes, then a directory written directly, so the listing
    // meets a method number, 255, that pack itself never writes.
    bytes file = bytes_of("host");
    file.resize(file.size() + 30);
    append_directory(file,
                     {{"greetings.gif", method_stored, 0, 10, 10},
                      {"a", method_lzss, 10, 4000, 10},
                      {"odd.bin", 255, 20, 10, 10}},
                     30);
    dir.write("disk", file);
    run_result list = korvite({"list", "disk"}, dir.root);
    ASSERT_EQ(list.status, 0) << list.err;
    std::vector<std::string> lines;
    std::istringstream in(list.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << list.out;
    // Column positions are compared through where each method's text starts; the unknown method is
    // expected to be shown as "method 255".
    EXPECT_EQ(lines[0].find("stored"), lines[1].find("lzss")) << list.out;
    EXPECT_EQ(lines[0].find("stored"), lines[2].find("method 255")) << list.out;
    // Equal line lengths mean every field is padded to a fixed width.
    for (const std::string& line : lines) EXPECT_EQ(line.size(), lines[0].size()) << list.out;
    // Even a name that fills its 13-character field is followed by a space.
    EXPECT_EQ(lines[0].rfind("greetings.gif ", 0), 0u) << list.out;
}

TEST_F(Tool, CatFallsThroughToDiskAsThePlayerDoes) {
    ASSERT_EQ(korvite({"pack", "disk", "noise.bin"}, dir.root).status, 0);
    // The file on disk now differs from the archive's copy, so the output shows which one cat
    // read.
    dir.write("noise.bin", "newer on disk");  // the archive's copy still wins
    EXPECT_TRUE(korvite({"cat", "disk", "noise.bin"}, dir.root).out == text_of(noise));
    // sub/Pic.GIF was never packed, so cat is expected to read it from disk by its path.
    EXPECT_EQ(korvite({"cat", "disk", "sub/Pic.GIF"}, dir.root).out, std::string(4000, 7));
    // Without the archive file at all, cat still reads the file from disk.
    EXPECT_TRUE(korvite({"cat", "no-such-disk", "text.txt"}, dir.root).out == text_of(text));
    run_result missing = korvite({"cat", "disk", "ghost.gif"}, dir.root);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("korvite cat: l_loadfile: ghost.gif not found"), std::string::npos)
        << missing.err;
}

// --onto copies a program and puts an archive after it; the copy replaces any archive the program
// already carries and takes the program's mode.
TEST_F(Tool, PackingOntoAProgramReplacesItsArchiveAndKeepsItsMode) {
    // A program of its own bytes and no archive, so its copy must begin with exactly these bytes.
    bytes program = bytes_of("#!/bin/false\n");
    program.insert(program.end(), noise.begin(), noise.end());
    std::string exe = dir.write("player", program);
    // An unusual mode, so a copy that got default permissions would show.
    chmod(exe.c_str(), 0751);
    ASSERT_EQ(
        korvite({"pack", "--onto", "player", "first", "text.txt", "noise.bin"}, dir.root).status,
        0);
    // first already carries an archive; packing onto it must replace that archive rather than add
    // a second.
    ASSERT_EQ(korvite({"pack", "--onto", "first", "second", "empty"}, dir.root).status, 0);
    ASSERT_EQ(korvite({"pack", "--onto", "player", "alone", "empty"}, dir.root).status, 0);

    EXPECT_TRUE(dir.read("player") == program);
    // Byte-equal outputs from the bare program and from first show that first's archive was
    // removed before the new one was added.
    EXPECT_TRUE(dir.read("second") == dir.read("alone"));  // one archive, not two stacked
    bytes second = dir.read("second");
    EXPECT_TRUE(bytes(second.begin(), second.begin() + program.size()) == program);
    std::vector<listed> rows = rows_of(korvite({"list", "second"}, dir.root).out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "empty");
    // The mode carries over both from the program and from a copy that was made by korvite.
    EXPECT_EQ(mode_of(dir.path("first")), 0751u);
    EXPECT_EQ(mode_of(dir.path("second")), 0751u);

    // In place: the program itself gets the archive, whole or not at all.
    ASSERT_EQ(korvite({"pack", "--onto", "first", "first", "sub/Pic.GIF"}, dir.root).status, 0);
    // Packing first onto itself leaves one entry, the new one, in place of the two it held.
    EXPECT_EQ(rows_of(korvite({"list", "first"}, dir.root).out).size(), 1u);
    EXPECT_EQ(korvite({"cat", "first", "pic.gif"}, dir.root).out, std::string(4000, 7));
}

// For every failing pack, the folder's names and the contents of out must stay exactly as they
// were.
TEST_F(Tool, FailedRunsLeaveNoFileBehind) {
    dir.write("x/A.TXT", "one");
    dir.write("y/a.txt", "two");
    // Fourteen characters, one more than the name field holds.
    dir.write("fourteen.chars", "14");
    // "host" followed by a 16-byte tail ending in the text "korvite,", which pack must refuse as a
    // damaged archive.
    bytes damaged = bytes_of("host");
    damaged.insert(damaged.end(),
                   {0, 0, 0, 0, 0xFF, 0, 0, 0, 'k', 'o', 'r', 'v', 'i', 't', 'e', ','});
    dir.write("damaged", damaged);
    // Several cases would write out if they went on; its old contents must survive each of them.
    dir.write("out", "old contents");
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"a long name", {"pack", "out", "text.txt", "fourteen.chars"}, "longer than 13"},
        {"names equal but for case", {"pack", "out", "x/A.TXT", "y/a.txt"}, "same name"},
        {"a missing file", {"pack", "out", "text.txt", "missing.txt"}, "cannot read missing.txt"},
        {"a folder as a file", {"pack", "out", "sub"}, "cannot read sub"},
        {"a missing program", {"pack", "--onto", "nothere", "out", "text.txt"}, "nothere"},
        {"a damaged archive on the program",
         {"pack", "--onto", "damaged", "out", "empty"},
         "damaged archive"},
        {"no files", {"pack", "out"}, "korvite pack: no FILE given"},
        {"an unknown option", {"pack", "--fast", "out", "empty"}, "korvite pack: unknown option"},
        {"--onto without its program", {"pack", "--onto"}, "korvite pack: --onto needs a value"},
        {"an output under a file", {"pack", "text.txt/out", "empty"}, "Not a directory"},
        {"an output that is a folder", {"pack", "sub", "empty"}, "cannot write sub"},
    };
    // Taken once; every case is compared against this same list, so a stray file from any case is
    // caught.
    std::vector<std::string> before = dir.names();
    for (const auto& c : cases) {
        run_result run = korvite(c.args, dir.root);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(dir.names(), before) << c.what;
        EXPECT_EQ(dir.read("out"), bytes_of("old contents")) << c.what;
    }
}

TEST_F(Tool, ListRefusesFilesWithoutAnArchive) {
    bytes damaged = bytes_of("host");
    // A tail unlike the one in FailedRunsLeaveNoFileBehind, also expected to be reported as
    // damaged.
    damaged.insert(damaged.end(), {1, 0, 0, 0, 0, 0, 0, 0, 'k', 'o', 'r', 'v', 'i', 't', 'e', ','});
    dir.write("damaged", damaged);
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"text.txt", "text.txt holds no archive"},
        {"empty", "empty holds no archive"},
        {"missing", "cannot read missing"},
        {"damaged", "damaged: damaged archive"},
    };
    // Each message carries the file's name, so it is checked as a substring of stderr.
    for (const auto& c : cases) {
        run_result run = korvite({"list", c.file}, dir.root);
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.file << ": " << run.err;
    }
}

TEST_F(Tool, UsageOnRequestAndOnMistakes) {
    // Help on request exits 0 and goes to stdout; the checks below name each verb's usage line.
    run_result help = korvite({"--help"}, dir.root);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("korvite pack [--store] [--onto EXE] OUT FILE..."), std::string::npos);
    EXPECT_NE(help.out.find("korvite list FILE"), std::string::npos);
    EXPECT_NE(help.out.find("korvite cat FILE NAME"), std::string::npos);
    EXPECT_NE(
        help.out.find("korvite decode FILE [--type N] [--raw OUT] [--palette OUT] [--image OUT] "
                      "[--from DISK]"),
        std::string::npos);
    // Empty arguments, an unknown verb, too few or too many operands, an option without its value,
    // a value that is not a number or is beyond 32 bits, and an unknown option: each must exit 1
    // with usage on stderr.
    const std::vector<std::string> mistakes[] = {{},
                                                 {"unpack", "x"},
                                                 {"list"},
                                                 {"list", "a", "b"},
                                                 {"cat", "disk"},
                                                 {"decode"},
                                                 {"decode", "a", "b"},
                                                 {"decode", "--type"},
                                                 {"decode", "a", "--type", "x"},
                                                 {"decode", "a", "--type", "99999999999"},
                                                 {"decode", "--ppm"},
                                                 {"decode", "a", "--fast"}};
    for (const auto& args : mistakes) {
        run_result run = korvite(args, dir.root);
        // Printing the size tells which case failed, as the lists differ in length.
        EXPECT_EQ(run.status, 1) << args.size();
        EXPECT_NE(run.err.find("usage"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// --- korvite decode ---

// A 3 x 2 GIF of indices 0, 1, 2, 3, 0, 1 over four colours.
bytes six_pixel_gif() {
    // Colour table of four RGB colours; with a minimum code size of 2, GIF's LZW uses 4 as the
    // clear code and 5 as the end code, so the codes between them give the indices 0, 1, 2, 3, 0,
    // 1.
    return gif_data::gif_file(
        3, 2, {200, 100, 50, 0, 0, 255, 10, 20, 30, 255, 255, 255}, 1, 2,
        gif_data::sub_blocks(gif_data::pack_codes(2, {4, 0, 1, 2, 3, 0, 1, 5})));
}

// A binary PPM (P6) with maximum 255 followed by the given RGB triples, the expected form of every
// --ppm output.
bytes ppm_of(int width, int height, const bytes& rgb) {
    bytes out = bytes_of("P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n");
    out.insert(out.end(), rgb.begin(), rgb.end());
    return out;
}

TEST_F(Tool, DecodePrintsTheSizeAndWritesWhatIsAskedFor) {
    dir.write("six.gif", six_pixel_gif());
    run_result run = korvite(
        {"decode", "six.gif", "--raw", "six.raw", "--palette", "six.pal", "--ppm", "six.ppm"},
        dir.root);
    ASSERT_EQ(run.status, 0) << run.err;
    // Width, height, then the type in effect: 2 by default, 1 when --type 1 is given.
    EXPECT_EQ(run.out, "3 2 2\n");
    EXPECT_EQ(dir.read("six.raw"), (bytes{0, 1, 2, 3, 0, 1}));
    bytes palette{200, 100, 50, 0, 0, 255, 10, 20, 30, 255, 255, 255};
    // The palette file always holds 256 entries of three bytes; colours past the table are zero.
    palette.resize(768);
    EXPECT_EQ(dir.read("six.pal"), palette);
    bytes rgb;
    // Expected image: each index looked up in the palette.
    for (uint8_t i : {0, 1, 2, 3, 0, 1})
        rgb.insert(rgb.end(), &palette[3 * i], &palette[3 * i + 3]);
    EXPECT_EQ(dir.read("six.ppm"), ppm_of(3, 2, rgb));
    // umask can only be read by setting it, so it is set to 0 and at once restored; outputs are
    // expected with mode 0666 less the umask.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(mode_of(dir.path("six.raw")), 0666u & ~mask);

    // Grey: grey levels, the ramp, grey in the image; options before FILE too.
    run = korvite({"decode", "--type", "1", "--ppm", "grey.ppm", "--raw", "grey.raw", "six.gif",
                   "--palette", "grey.pal"},
                  dir.root);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "3 2 1\n");
    // Each value equals 0.299 R + 0.587 G + 0.114 B of its colour, cut to an integer: (200, 100,
    // 50) gives 124.2, so 124.
    bytes grey{124, 29, 18, 255, 124, 29};
    EXPECT_EQ(dir.read("grey.raw"), grey);
    // Entry 29 of the grey palette has blue 29, as on a ramp where entry i is grey i.
    EXPECT_EQ(dir.read("grey.pal")[3 * 29 + 2], 29);
    rgb.clear();
    for (uint8_t g : grey) rgb.insert(rgb.end(), {g, g, g});
    EXPECT_EQ(dir.read("grey.ppm"), ppm_of(3, 2, rgb));

    // Nothing asked for, nothing written.
    std::vector<std::string> before = dir.names();
    // No output option, so decode only prints the size.
    run = korvite({"decode", "six.gif", "--type", "2"}, dir.root);
    EXPECT_EQ(run.out, "3 2 2\n");
    EXPECT_EQ(dir.names(), before);
}

TEST_F(Tool, DecodeReadsFromTheArchiveOfADisk) {
    // A RIX picture made by hand: palette values i % 64 stay below 64, and the two pixel bytes 5
    // and 6 must come back unchanged in rix.raw.
    dir.write("pic.rix", [] {
        bytes f = bytes_of("RIX3");
        f.insert(f.end(), {2, 0, 1, 0, 0, 0});
        for (int i = 0; i < 768; ++i) f.push_back(uint8_t(i % 64));
        f.insert(f.end(), {5, 6});
        return f;
    }());
    dir.write("six.gif", six_pixel_gif());
    ASSERT_EQ(korvite({"pack", "disk", "pic.rix", "six.gif"}, dir.root).status, 0);
    // Both originals are gone or replaced, so only the archive's copies can give these results.
    unlink(dir.path("pic.rix").c_str());
    dir.write("six.gif", "not the archive's copy");
    run_result rix = korvite({"decode", "PIC.RIX", "--from", "disk", "--raw", "rix.raw"}, dir.root);
    ASSERT_EQ(rix.status, 0) << rix.err;
    EXPECT_EQ(rix.out, "2 1 2\n");
    EXPECT_EQ(dir.read("rix.raw"), (bytes{5, 6}));
    EXPECT_EQ(korvite({"decode", "six.gif", "--from", "disk"}, dir.root).out, "3 2 2\n");
    run_result disk_file =
        korvite({"decode", "six.gif"}, dir.root);  // without --from, the file on disk
    EXPECT_EQ(disk_file.status, 1);
    EXPECT_NE(disk_file.err.find("l_loadgif: six.gif is not a GIF file"), std::string::npos);
}

TEST_F(Tool, DecodeHoldsPicturesOfUpTo256MiB) {
    // 16384 x 16384 bytes is 8192 x 8192 at four bytes a pixel.
    auto big = [](uint16_t width, uint16_t height) {
        // Two colours, and codes clear, index 1, end.
        return gif_data::gif_file(width, height, {1, 2, 3, 4, 5, 6}, 0, 2,
                                  gif_data::sub_blocks(gif_data::pack_codes(2, {4, 1, 5})));
    };
    // 16384 x 16384 one-byte pixels is exactly 256 MiB; 16400 rows is 262144 bytes over.
    dir.write("fits.gif", big(16384, 16384));
    dir.write("over.gif", big(16384, 16400));
    run_result fits = korvite({"decode", "fits.gif"}, dir.root);
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_EQ(fits.out, "16384 16384 2\n");
    run_result over = korvite({"decode", "over.gif"}, dir.root);
    EXPECT_EQ(over.status, 1);
    EXPECT_NE(over.err.find("h_alloc: internal heap is full."), std::string::npos) << over.err;
}

TEST_F(Tool, AFailedDecodeLeavesNoFileBehind) {
    dir.write("six.gif", six_pixel_gif());
    bytes cut = six_pixel_gif();
    // Five bytes cut from the end, so the data stops early.
    cut.resize(cut.size() - 5);
    dir.write("cut.gif", cut);
    dir.write("out.ppm", "old picture");
    dir.write("plain", "a file");
    // A link to nothing passes for a missing folder until one is made in its place.
    ASSERT_EQ(symlink("nowhere", dir.path("dangling").c_str()), 0);
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"a missing file",
         {"decode", "none.gif", "--raw", "a.raw"},
         "l_loadfile: none.gif not found"},
        {"a type the reader refuses",
         {"decode", "six.gif", "--type", "3", "--ppm", "out.ppm"},
         "l_loadgif: six.gif cannot be converted"},
        {"a damaged picture",
         {"decode", "cut.gif", "--raw", "a.raw", "--ppm", "out.ppm"},
         "gif.getb: unexpected end of gif file"},
        {"a name of no picture type",
         {"decode", "six.png", "--raw", "a.raw"},
         "l_loadpic: unidentified picture six.png"},
        {"a file where a folder must be",
         {"decode", "six.gif", "--raw", "a.raw", "--palette", "plain/p", "--ppm", "out.ppm"},
         "cannot write plain/p: Not a directory"},
        {"a folder that cannot be made, after another was made",
         {"decode", "six.gif", "--raw", "new/deeper/a.raw", "--palette", "dangling/p"},
         "cannot write dangling/p"},
        {"an output that is a folder",
         {"decode", "six.gif", "--raw", "a.raw", "--ppm", "sub"},
         "cannot write sub"},
    };
    // Taken after every input is in place; no case may add a file, even where an earlier output
    // would succeed.
    std::vector<std::string> before = dir.names();
    for (const auto& c : cases) {
        run_result run = korvite(c.args, dir.root);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(dir.names(), before) << c.what;
        // out.ppm is named in several cases and must keep its old contents through all of them.
        EXPECT_EQ(dir.read("out.ppm"), bytes_of("old picture")) << c.what;
    }
}

// The direct-colour forms only the JPEG reader gives, and which reader's
// numbering a result follows.
TEST(PictureOut, EveryFormBecomesEightBitsPerChannel) {
    // Entries 0 and 1 are (9, 8, 7) and (6, 5, 4); the rest are zero.
    const uint8_t palette[768] = {9, 8, 7, 6, 5, 4};
    const struct {
        pixel_form form;
        bytes pixels, rgb;
    } cases[] = {
        {pixel_form::grey, {0, 128, 255}, {0, 0, 0, 128, 128, 128, 255, 255, 255}},
        {pixel_form::indexed, {1, 0, 2}, {6, 5, 4, 9, 8, 7, 0, 0, 0}},
        {pixel_form::rgb565,
         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x10, 0x84, 0xFF, 0xFF},
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 132, 130, 132, 255, 255, 255}},
        {pixel_form::xrgb8888,
         {0x56, 0x34, 0x12, 0x00, 0x01, 0x02, 0x03, 0xFF},
         {0x12, 0x34, 0x56, 0x03, 0x02, 0x01}},
    };
    for (const auto& c : cases) {
        // One row, as wide as the expected RGB triples.
        int32_t width = int32_t(c.rgb.size() / 3);
        // Two bytes a pixel for rgb565 and four for xrgb8888. In rgb565, 0x8410 has red 16, green
        // 32 and blue 16, which widen by repeating their top bits to 132, 130, 132.
        EXPECT_EQ(c.pixels.size(), size_t(width * bytes_per_pixel(c.form)));
        EXPECT_EQ(ppm_image(c.pixels.data(), width, 1, c.form, palette), ppm_of(width, 1, c.rgb))
            << int(c.form);
    }
    // An empty picture gives the header alone.
    EXPECT_EQ(ppm_image(nullptr, 0, 0, pixel_form::grey, palette), bytes_of("P6\n0 0\n255\n"));
}

// The name's last extension, in any case, picks the reader: for JPEG, results 1 to 3 mean grey,
// rgb565 and xrgb8888; for the others, 1 and 2 mean grey and indexed; any other result is unknown.
TEST(PictureOut, TheResultCodeIsReadByTheReaderTheNameChooses) {
    const struct {
        const char* name;
        int32_t result;
        bool known;
        pixel_form form;
    } cases[] = {
        {"a.jpg", 1, true, pixel_form::grey},        {"a.JPG", 2, true, pixel_form::rgb565},
        {"jpg", 3, true, pixel_form::xrgb8888},      {"a.gif.Jpg", 3, true, pixel_form::xrgb8888},
        {"a.gif", 1, true, pixel_form::grey},        {"a.gif", 2, true, pixel_form::indexed},
        {"a.jpg.rix", 2, true, pixel_form::indexed}, {"a.gif", 3, false, pixel_form::grey},
        {"a.jpg", 0, false, pixel_form::grey},       {"a.jpg", 4, false, pixel_form::grey},
    };
    for (const auto& c : cases) {
        // Preset so that, for unknown results, only the return value is checked.
        pixel_form form = pixel_form::grey;
        EXPECT_EQ(form_of(c.name, c.result, &form), c.known) << c.name << " " << c.result;
        if (c.known) {
            EXPECT_EQ(form, c.form) << c.name << " " << c.result;
        }
    }
}

}  // namespace
