// korvite fit, the PNG output of korvite decode and the tool's help, run as
// users run them: on the default disk, on pictures ImageMagick, libpng and
// libjpeg-turbo write, and on damaged ones. What comes out is read back with
// the player's own GIF reader (korvite decode) and with giflib.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/gif_data.h"
#include "tests/giflib_oracle.h"
#include "tests/jpeg_files.h"
#include "tests/paths.h"
#include "tests/png_files.h"
#include "tests/run.h"
#include "tests/scratch.h"

namespace {

// Runs the korvite tool as a child process in a scratch directory and checks three things: its fit
// verb, the PNG that decode writes, and its help and manual pages. Test pictures are made with the
// ImageMagick, libpng, libjpeg-turbo and giflib helpers and passed to korvite fit. The output is
// read back through engine_load, which runs korvite decode and collects the raw indices and
// palette, and is then compared with giflib and with an OKLab nearest-colour oracle. The Fit
// fixture loads the first song screen in SetUp, and its palette is the table expected wherever the
// default disk is the palette source. Failure cases check for status 1, the message on stderr and
// that no output file is left behind.
const std::string assets = KORVITE_ASSETS_DIR;
const std::string disk = KORVITE_BUILD_DIR "/musicdisk";

// What the player's GIF reader makes of a file, through korvite decode.
struct loaded {
    int status = -1;
    std::string err;
    int width = 0, height = 0;
    bytes pixels, palette;
};

// On a failing decode, only status and err are filled in: width and height stay 0 and both byte
// buffers stay empty, so callers must check status before using the rest.
loaded engine_load(const scratch_dir& dir, const std::string& file) {
    loaded l;
    run_result run =
        korvite({"decode", file, "--raw", "engine.raw", "--palette", "engine.pal"}, dir.root);
    l.status = run.status;
    l.err = run.err;
    if (run.status != 0) return l;
    // decode prints the width and the height as the first two numbers on stdout. If they are
    // missing, the zero defaults are kept.
    sscanf(run.out.c_str(), "%d %d", &l.width, &l.height);
    l.pixels = dir.read("engine.raw");
    l.palette = dir.read("engine.pal");
    // Removing the two dumps keeps the scratch directory as it was. Several tests take dir.names()
    // and compare it after a run, and a leftover engine.raw would be counted.
    unlink(dir.path("engine.raw").c_str());
    unlink(dir.path("engine.pal").c_str());
    return l;
}

// OKLab from its published matrices, in double precision: the oracle of
// "nearest" for the fitted pictures.
struct lab {
    double l, a, b;
};

// Converts sRGB bytes to linear light with the standard transfer curve, then takes cube roots of
// the LMS sums and mixes them into L, a and b. For example, white {255,255,255} gives c = 1 in all
// channels and l = m = s = 1, so L is about 1 and a and b are close to 0.
lab lab_of(const uint8_t* rgb) {
    double c[3];
    for (int i = 0; i < 3; ++i) {
        double v = rgb[i] / 255.0;
        c[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    double l = std::cbrt(0.4122214708 * c[0] + 0.5363325363 * c[1] + 0.0514459929 * c[2]);
    double m = std::cbrt(0.2119034982 * c[0] + 0.6806995451 * c[1] + 0.1073969566 * c[2]);
    double s = std::cbrt(0.0883024619 * c[0] + 0.2817188376 * c[1] + 0.6299787005 * c[2]);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// Euclidean OKLab distance scaled by 100, so white against black, with L 1 against 0, comes to
// 100. The tolerances below are in these units.
double apart(const lab& p, const lab& q) {
    return 100 * std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) +
                           (p.b - q.b) * (p.b - q.b));
}

// Every pixel of a fitted picture shows the table entry nearest to its source
// colour (within float rounding); returns the largest move. Each distinct
// pair of source colour and entry is looked at once.
double expect_nearest(const bytes& source_rgb, const bytes& indices, const bytes& table,
                      const std::string& what) {
    // Builds one Lab entry per complete RGB triple, so a table whose length is not a multiple of 3
    // loses its trailing bytes.
    std::vector<lab> entries;
    for (size_t e = 0; e + 3 <= table.size(); e += 3) entries.push_back(lab_of(&table[e]));
    std::map<uint32_t, double> seen;  // colour << 8 | entry: its move
    double worst = 0;
    size_t wrong = 0;
    for (size_t i = 0; i < indices.size(); ++i) {
        const uint8_t* from = &source_rgb[3 * i];
        // Packs the 24-bit source colour above the 8-bit index. For example, colour {1,2,3} shown
        // with entry 7 becomes 0x01020307, so a repeated pair skips the Lab work.
        uint32_t key =
            uint32_t(from[0]) << 24 | uint32_t(from[1]) << 16 | from[2] << 8 | indices[i];
        if (seen.count(key)) continue;
        lab c = lab_of(from);
        // best starts at the chosen entry's distance, so ties with another entry never count as
        // wrong.
        double chosen = apart(c, entries[indices[i]]), best = chosen;
        for (const lab& e : entries) best = std::min(best, apart(c, e));
        // A pixel counts as misplaced only if some entry is nearer by more than 0.001 in the
        // scaled units. This absorbs the float rounding the tool may do.
        if (chosen > best + 1e-3) ++wrong;
        seen[key] = chosen;
        worst = std::max(worst, chosen);
    }
    EXPECT_EQ(wrong, 0u) << what << ": colours not on their nearest entry";
    return worst;
}

// Expands each index to its palette triple, giving three bytes per pixel. The indices must lie
// within the table.
bytes rgb_through(const bytes& indices, const bytes& table) {
    bytes rgb;
    for (uint8_t i : indices)
        rgb.insert(rgb.end(), &table[3 * size_t{i}], &table[3 * size_t{i} + 3]);
    return rgb;
}

class Fit : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every Fit test needs this screen: its palette is the expected table for any fit with
        // --palette set to the default disk, and screen_rgb is its direct-colour image.
        screen = engine_load(dir, assets + "/1.gif");
        ASSERT_EQ(screen.status, 0) << screen.err;
        screen_rgb = rgb_through(screen.pixels, screen.palette);
    }
    // Only an EXPECT guards the ImageMagick run, so the test goes on and reads whatever file is
    // present, or an empty one, after a failed conversion.
    bytes convert(const std::vector<std::string>& args, const std::string& out) {
        run_result run = imagemagick(args, dir.root);
        EXPECT_EQ(run.status, 0) << run.err;
        return dir.read(out);
    }
    scratch_dir dir;
    loaded screen;  // the default disk's first song screen
    bytes screen_rgb;
};

TEST_F(Fit, DefaultPicturesComeBackAsTheyWere) {
    loaded font = engine_load(dir, assets + "/numbers.gif");
    // Without --size, fit refuses a picture that is not the screen size, as SizeIsCheckedOrScaled
    // shows. Passing the font's own dimensions lets numbers.gif through unchanged.
    std::string font_size = std::to_string(font.width) + "x" + std::to_string(font.height);
    const struct {
        const char* picture;
        std::vector<std::string> options;
    } cases[] = {
        {"intro.gif", {"--palette", disk}},
        {"7.gif", {"--palette", assets + "/greetings.gif"}},
        {"12.gif", {"--palette", disk, "--dither"}},
        {"credits.gif", {"--size", "660x300", "--palette", disk}},
        {"numbers.gif", {"--palette", disk, "--size", font_size}},
        {"greetings.gif", {}},  // its own colours: the ruling palette itself
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"fit", assets + "/" + c.picture, "out.gif"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        run_result run = korvite(args, dir.root);
        ASSERT_EQ(run.status, 0) << c.picture << ": " << run.err;
        // Only fits with options are expected to report "no pixel changed". greetings.gif, fitted
        // in its own colours, is checked by its bytes alone.
        if (!c.options.empty()) {
            EXPECT_NE(run.out.find("no pixel changed"), std::string::npos) << run.out;
        }
        loaded original = engine_load(dir, assets + "/" + c.picture);
        loaded fitted = engine_load(dir, "out.gif");
        ASSERT_EQ(fitted.status, 0) << c.picture << ": " << fitted.err;
        EXPECT_EQ(fitted.width, original.width) << c.picture;
        EXPECT_EQ(fitted.height, original.height) << c.picture;
        // The fit must reproduce the decoded indices and palette byte for byte, not merely the
        // same colours.
        EXPECT_TRUE(fitted.pixels == original.pixels) << c.picture;
        EXPECT_TRUE(fitted.palette == original.palette) << c.picture;
    }
}

// Pictures from other programs, fitted to the default disk: each loads in
// the player's reader and in giflib alike, every pixel on the entry nearest
// to its colour, and the report's worst move is the largest there is.
TEST_F(Fit, PicturesFromEditorsLandOnTheirNearestColours) {
    // Edited in ImageMagick as an editor does, in direct colour, then saved as
    // GIF: GIF89a, a graphic control block, the colours used in its own order.
    convert({assets + "/1.gif", "png24:edited.png"}, "edited.png");
    // The round trip through a direct-colour PNG drops the original index order, so ImageMagick
    // writes a table of its own choosing.
    bytes resaved = convert({"edited.png", "resaved.gif"}, "resaved.gif");
    ASSERT_EQ(std::string(resaved.begin(), resaved.begin() + 6), "GIF89a");
    // 13 is the 6-byte signature plus the 7-byte logical screen descriptor, and 768 is a 256-entry
    // global table. 0x21 followed by 0xF9 is the GIF graphic control extension.
    ASSERT_EQ(resaved[13 + 768], 0x21);  // an extension block right after the colour table
    ASSERT_EQ(resaved[13 + 768 + 1], 0xF9);
    // The same colours in a different order, so fit must remap indices rather than copy them.
    EXPECT_FALSE(bytes(resaved.begin() + 13, resaved.begin() + 13 + 768) == screen.palette);
    loaded refused = engine_load(dir, "resaved.gif");  // the player cannot read it as it is
    EXPECT_NE(refused.err.find("l_loadgif: resaved.gif has size problems"), std::string::npos)
        << refused.err;
    // ImageMagick's -modulate takes brightness, saturation and hue percentages, so the colours
    // leave the palette and fit has to move them.
    convert({assets + "/1.gif", "-modulate", "110,130,95", "changed.gif"}, "changed.gif");
    // Colour type 3 (indexed) at 8 bits, with the screen's own palette and indices as samples, so
    // every pixel is already a palette colour.
    png_picture png{660, 300, 3, 8, {}, screen.palette};
    png.samples.assign(screen.pixels.begin(), screen.pixels.end());
    dir.write("screen.png", png_write(png));
    bytes jpeg = libjpeg_encode(screen_rgb, 660, 300, sampling::h2v2, 80, true);
    dir.write("screen.jpg", jpeg);

    const struct {
        const char* what;
        std::string file;
        bytes source_rgb;  // the colours as the file's own library reads them
        bool exact;        // every colour is in the palette
    } cases[] = {
        {"a screen re-saved by ImageMagick", "resaved.gif",
         rgb_through(giflib::read(resaved).pixels, giflib::read(resaved).table), true},
        {"a screen with its colours changed in ImageMagick", "changed.gif",
         rgb_through(giflib::read(dir.read("changed.gif")).pixels,
                     giflib::read(dir.read("changed.gif")).table),
         false},
        {"a palette PNG from libpng", "screen.png", screen_rgb, true},
        {"a JPEG from libjpeg-turbo", "screen.jpg", libjpeg_decode(jpeg, 3, false), false},
    };
    for (const auto& c : cases) {
        run_result run = korvite({"fit", c.file, "out.gif", "--palette", disk}, dir.root);
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
        loaded fitted = engine_load(dir, "out.gif");
        ASSERT_EQ(fitted.status, 0) << c.what << ": " << fitted.err;
        giflib::picture oracle = giflib::read(dir.read("out.gif"));
        ASSERT_TRUE(oracle.ok) << c.what;
        EXPECT_EQ(fitted.width, 660);
        EXPECT_EQ(fitted.height, 300);
        // The player's reader and giflib must agree on every index of the output.
        EXPECT_TRUE(oracle.pixels == fitted.pixels) << c.what;
        EXPECT_TRUE(oracle.table == screen.palette) << c.what;
        EXPECT_TRUE(fitted.palette == screen.palette) << c.what;
        // Runs for all cases, so exact inputs are also checked to sit on their nearest entries.
        double worst = expect_nearest(c.source_rgb, fitted.pixels, screen.palette, c.what);
        if (c.exact) {
            // An exact source must come back as the screen's own indices, with nothing moved.
            EXPECT_TRUE(fitted.pixels == screen.pixels) << c.what;
            EXPECT_NE(run.out.find("no pixel changed"), std::string::npos) << c.what << run.out;
            continue;
        }
        size_t at = run.out.find("the worst moved ");
        ASSERT_NE(at, std::string::npos) << c.what << ": " << run.out;
        // 16 is the length of "the worst moved ". The 0.051 tolerance lets a figure rounded to one
        // decimal place match the measured worst.
        EXPECT_NEAR(std::stod(run.out.substr(at + 16)), worst, 0.051) << c.what;
        // Changed colours and JPEG artefacts must move at least one pixel.
        EXPECT_GT(worst, 0) << c.what;
    }
}

// Dithering mixes entries: single pixels move further than their nearest,
// but an area comes out nearer to the picture's colour.
TEST_F(Fit, DitheringBringsAreasNearer) {
    const uint8_t grey[3] = {118, 131, 127};  // not in the default palette
    png_picture flat{660, 300, 2, 8};
    // Colour type 2 (RGB) with every pixel the same grey, so any spread in the output comes from
    // fit alone.
    for (int i = 0; i < 660 * 300; ++i) flat.samples.insert(flat.samples.end(), grey, grey + 3);
    dir.write("flat.png", png_write(flat));
    // The light an area gives off: the mean of its pixels in linear light.
    auto linear = [](uint8_t c) {
        double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // Runs fit with the given extra options and returns the mean linear light per channel over all
    // output pixels. Each pixel adds its channel value divided by the pixel count.
    auto mean_of = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"fit", "flat.png", "out.gif", "--palette", disk};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(korvite(args, dir.root).status, 0);
        loaded l = engine_load(dir, "out.gif");
        std::vector<double> mean(3);
        for (uint8_t i : l.pixels)
            for (int c = 0; c < 3; ++c)
                mean[c] += linear(l.palette[3 * i + c]) / double(l.pixels.size());
        return mean;
    };
    // Both runs write out.gif. The second overwrites the first only after the plain mean has been
    // taken.
    std::vector<double> plain = mean_of({}), dithered = mean_of({"--dither"});
    double plain_off = 0, dithered_off = 0;
    for (int c = 0; c < 3; ++c) {
        plain_off += std::fabs(plain[c] - linear(grey[c]));
        dithered_off += std::fabs(dithered[c] - linear(grey[c]));
    }
    EXPECT_GT(plain_off, 0.01) << "the grey lies between entries";
    // Dithering must come more than twenty times nearer than the plain fit. For example, a plain
    // offset of 0.02 leaves dithering less than 0.001.
    EXPECT_LT(dithered_off, plain_off / 20);
}

TEST_F(Fit, SizeIsCheckedOrScaled) {
    // Three bands of palette colours, each 660 wide and 300 high, and a flat
    // colour of 330 x 150.
    const uint8_t bands[3] = {37, 140, 201};
    png_picture wide{1980, 300, 3, 8, {}, screen.palette};
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 1980; ++x) wide.samples.push_back(bands[x / 660]);
    dir.write("wide.png", png_write(wide));
    const bytes flat_colour = {200, 100, 50};
    png_picture small{330, 150, 2, 8};
    for (int i = 0; i < 330 * 150; ++i)
        small.samples.insert(small.samples.end(), flat_colour.begin(), flat_colour.end());
    dir.write("small.png", png_write(small));

    // Without --size, a picture that is not 660 x 300 is refused, and out.gif must not be created.
    run_result refused = korvite({"fit", "wide.png", "out.gif", "--palette", disk}, dir.root);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("wide.png is 1980 x 300; the player wants 660 x 300"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.gif")));

    // Shrunk in its own colours: inside each band its colour stays to the
    // last bit; rows are alike, the height kept as it was.
    run_result shrunk = korvite({"fit", "wide.png", "out.gif", "--size", "660x300"}, dir.root);
    ASSERT_EQ(shrunk.status, 0) << shrunk.err;
    EXPECT_NE(shrunk.out.find("scaled from 1980 x 300"), std::string::npos) << shrunk.out;
    loaded l = engine_load(dir, "out.gif");
    ASSERT_EQ(l.pixels.size(), 660u * 300);
    bytes shown = rgb_through(l.pixels, l.palette);
    // After shrinking by three, output column x comes from source columns 3x to 3x+2, so band x /
    // 220 applies. For example, x = 230 reads source 690 to 692, inside band 1. The sampled
    // columns stay 20 or more away from the edges at 220 and 440, so no mixing at a band edge can
    // reach them.
    for (int y = 0; y < 300; ++y)
        for (int x : {10, 100, 200, 230, 300, 430, 450, 550, 650})
            EXPECT_TRUE(
                bytes(&shown[3 * (size_t(y) * 660 + x)], &shown[3 * (size_t(y) * 660 + x) + 3]) ==
                bytes(&screen.palette[3 * bands[x / 220]], &screen.palette[3 * bands[x / 220] + 3]))
                << x << "," << y;

    // Grown, a flat colour stays that colour exactly.
    run_result grown = korvite({"fit", "small.png", "big.gif", "--size", "660x300"}, dir.root);
    ASSERT_EQ(grown.status, 0) << grown.err;
    EXPECT_NE(grown.out.find("scaled from 330 x 150"), std::string::npos) << grown.out;
    loaded big = engine_load(dir, "big.gif");
    EXPECT_EQ(big.width, 660);
    // The expected image is index 0 repeated over a table holding only the flat colour, which
    // gives that RGB triple at every one of the 660 x 300 pixels.
    EXPECT_TRUE(rgb_through(big.pixels, big.palette) ==
                rgb_through(bytes(660 * 300, 0), flat_colour));

    // Scaling also works to a size other than the screen while fitting to the disk palette.
    run_result font =
        korvite({"fit", "small.png", "font.gif", "--size", "84x12", "--palette", disk}, dir.root);
    ASSERT_EQ(font.status, 0) << font.err;
    loaded f = engine_load(dir, "font.gif");
    EXPECT_EQ(f.width, 84);
    EXPECT_EQ(f.height, 12);
}

TEST_F(Fit, OwnColoursAreKeptUpTo256) {
    png_picture three{660, 300, 2, 8};
    const uint8_t colours[3][3] = {{9, 8, 7}, {200, 0, 0}, {0, 0, 250}};
    for (int i = 0; i < 660 * 300; ++i)
        three.samples.insert(three.samples.end(), colours[i / 1000 % 3], colours[i / 1000 % 3] + 3);
    dir.write("three.png", png_write(three));
    run_result run = korvite({"fit", "three.png", "three.gif"}, dir.root);
    ASSERT_EQ(run.status, 0) << run.err;
    giflib::picture g = giflib::read(dir.read("three.gif"));
    EXPECT_EQ(g.table,
              (bytes{9, 8, 7, 200, 0, 0, 0, 0, 250, 0, 0, 0}));  // as they appear, then padding
    EXPECT_TRUE(rgb_through(engine_load(dir, "three.gif").pixels, g.table) ==
                bytes(three.samples.begin(), three.samples.end()));

    // A lossy JPEG of the screen has far more than 256 distinct colours, so fitting without
    // --palette must fail.
    dir.write("many.jpg", libjpeg_encode(screen_rgb, 660, 300, sampling::h2v2, 80, true));
    std::vector<std::string> before = dir.names();
    run_result many = korvite({"fit", "many.jpg", "many.gif"}, dir.root);
    EXPECT_EQ(many.status, 1);
    EXPECT_NE(many.err.find("many.jpg has more than 256 colours"), std::string::npos) << many.err;
    EXPECT_NE(many.err.find("--palette"), std::string::npos) << many.err;
    // Comparing the listing shows that no many.gif, or any other file, is left behind.
    EXPECT_EQ(dir.names(), before);
}

TEST_F(Fit, BadInputEndsInAMessageAndNoFile) {
    // A 4x4 RGB picture has 4 × 4 × 3 = 48 samples, all 100.
    bytes png = png_write({4, 4, 2, 8, std::vector<uint16_t>(48, 100)});
    bytes gif = giflib::write(4, 4, bytes(16, 1), {0, 0, 0, 255, 255, 255});
    bytes jpeg = libjpeg_encode(bytes(48, 100), 4, 4, sampling::h2v1, 80, false);
    // Cutting bytes off the end truncates each stream, so its own library must report the damage.
    dir.write("cut.png", bytes(png.begin(), png.end() - 20));
    dir.write("cut.gif", bytes(gif.begin(), gif.end() - 6));
    dir.write("cut.jpg", bytes(jpeg.begin(), jpeg.end() - 10));
    dir.write("notes.gif", "just some words, not a picture");
    // A 4x4 logical screen with a flags byte of 0, which means no global colour table, followed at
    // once by the trailer.
    dir.write("untabled.gif", bytes{'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0, 0, 0, ';'});
    dir.write("small.png", png);
    // The existing old.gif is the output target in most cases. Its content is checked after every
    // run, so a failed fit must not overwrite it.
    dir.write("old.gif", "old picture");
    dir.write("damaged-disk", bytes{'h', 'o', 's', 't', 0,   0,   0,   0,   0xFF, 0,
                                    0,   0,   'k', 'o', 'r', 'v', 'i', 't', 'e',  ','});
    std::filesystem::create_directory(dir.path("folder.gif"));
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"not a picture",
         {"fit", "notes.gif", "old.gif"},
         "notes.gif: not a PNG, GIF or JPEG picture"},
        {"a cut PNG", {"fit", "cut.png", "old.gif"}, "cut.png: "},
        {"a cut GIF", {"fit", "cut.gif", "old.gif"}, "cut.gif: "},
        {"a cut JPEG", {"fit", "cut.jpg", "old.gif"}, "cut.jpg: "},
        {"a missing file", {"fit", "none.png", "old.gif"}, "cannot read none.png"},
        {"an output under a file",
         {"fit", "small.png", "small.png/out.gif", "--size", "4x4"},
         "cannot write small.png/out.gif: Not a directory"},
        {"an output that is a folder",
         {"fit", "small.png", "folder.gif", "--size", "4x4"},
         "cannot write folder.gif"},
        {"an output not named .gif",
         {"fit", "small.png", "out.png", "--size", "4x4"},
         "out.png: the output must be named .gif"},
        {"a size without its height",
         {"fit", "small.png", "old.gif", "--size", "660"},
         "--size takes WIDTHxHEIGHT"},
        {"a size of nothing", {"fit", "small.png", "old.gif", "--size", "0x300"}, "not 0x300"},
        {"a size with a sign",
         {"fit", "small.png", "old.gif", "--size", "-660x300"},
         "not -660x300"},
        {"a size too wide for a GIF",
         {"fit", "small.png", "old.gif", "--size", "70000x1"},
         "not 70000x1"},
        {"a size beyond the heap",
         {"fit", "small.png", "old.gif", "--size", "3000x3000"},
         "not 3000x3000"},
        {"a size with more after it",
         {"fit", "small.png", "old.gif", "--size", "660x300x2"},
         "not 660x300x2"},
        {"a missing palette",
         {"fit", "small.png", "old.gif", "--size", "4x4", "--palette", "none"},
         "cannot read none"},
        {"a palette of no kind",
         {"fit", "small.png", "old.gif", "--size", "4x4", "--palette", "small.png"},
         "small.png is neither a GIF nor a disk"},
        {"a damaged disk",
         {"fit", "small.png", "old.gif", "--size", "4x4", "--palette", "damaged-disk"},
         "damaged-disk: damaged archive"},
        {"a GIF with no colour table",
         {"fit", "small.png", "old.gif", "--size", "4x4", "--palette", "untabled.gif"},
         "untabled.gif has no global colour table"},
        {"an unknown option",
         {"fit", "small.png", "old.gif", "--fast"},
         "korvite fit: unknown option --fast\n"},
        {"no output", {"fit", "small.png"}, "korvite fit: no OUT.gif given\nusage: korvite fit"},
    };
    // Taken once, before the loop, so each case must leave the directory exactly as it was found.
    std::vector<std::string> before = dir.names();
    for (const auto& c : cases) {
        run_result run = korvite(c.args, dir.root);
        EXPECT_EQ(run.status, 1) << c.what << ": " << run.err;
        // Failures write only to stderr. Stdout must stay empty.
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(dir.names(), before) << c.what;
        EXPECT_EQ(dir.read("old.gif"), bytes_of("old picture")) << c.what;
    }
}

// --- the PNG output of korvite decode ---

TEST(DecodePng, ReadsBackAsThePpmsPixels) {
    scratch_dir dir;
    // A 3x2 picture over four colours, using every index at least once.
    dir.write("six.gif", giflib::write(3, 2, {0, 1, 2, 3, 0, 1},
                                       {200, 100, 50, 0, 0, 255, 10, 20, 30, 255, 255, 255}));
    dir.write("photo.jpg",
              libjpeg_encode(test_picture(37, 21, 3), 37, 21, sampling::h2v2, 85, false));
    const struct {
        const char* file;
        const char* type;
    } cases[] = {{"six.gif", "2"},
                 {"six.gif", "1"},
                 {"photo.jpg", "3"},
                 {"photo.jpg", "4"},
                 {"photo.jpg", "1"}};
    for (const auto& c : cases) {
        std::string what = std::string(c.file) + " type " + c.type;
        run_result run =
            korvite({"decode", c.file, "--type", c.type, "--image", "a.PNG"}, dir.root);
        ASSERT_EQ(run.status, 0) << what << run.err;
        // The same picture is also written as PPM, whose pixel bytes are the reference for the
        // PNG.
        ASSERT_EQ(
            korvite({"decode", c.file, "--type", c.type, "--image", "a.ppm"}, dir.root).status, 0);
        int width = 0, height = 0;
        sscanf(run.out.c_str(), "%d %d", &width, &height);
        int32_t png_width = 0, png_height = 0;
        bytes rgb = png_read_rgb(dir.read("a.PNG"), &png_width, &png_height);
        EXPECT_EQ(png_width, width) << what;
        EXPECT_EQ(png_height, height) << what;
        bytes ppm = dir.read("a.ppm");
        ASSERT_GE(ppm.size(), rgb.size()) << what;
        // The PNG's RGB must equal the tail of the PPM. The next check shows the rest is exactly
        // the P6 header.
        EXPECT_TRUE(bytes(ppm.end() - long(rgb.size()), ppm.end()) == rgb) << what;
        EXPECT_EQ(
            ppm.size(),
            rgb.size() +
                ("P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n").size())
            << what;
    }
    // A picture of no pixels has a PPM but cannot have a PNG.
    dir.write("empty.gif",
              gif_data::gif_file(0, 0, {0, 0, 0, 1, 1, 1}, 0, 2,
                                 gif_data::sub_blocks(gif_data::pack_codes(2, {4, 5}))));
    // A 0x0 picture still decodes and gives a PPM.
    EXPECT_EQ(korvite({"decode", "empty.gif", "--image", "e.ppm"}, dir.root).status, 0);
    std::vector<std::string> before = dir.names();
    // The PNG cannot be written, so the whole run fails, and neither e.png nor e.raw may be left.
    // e.ppm was written before the listing was taken.
    run_result none =
        korvite({"decode", "empty.gif", "--image", "e.png", "--raw", "e.raw"}, dir.root);
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("cannot write e.png"), std::string::npos) << none.err;
    EXPECT_EQ(dir.names(), before);
}

// --- help ---

TEST(Help, EveryVerbHasItsHelpAndTheToolItsVersion) {
    scratch_dir dir;
    run_result all = korvite({"--help"}, dir.root);
    EXPECT_EQ(all.status, 0);
    for (const char* verb : {"pack", "list", "cat", "decode", "fit", "check", "show", "make"}) {
        // The overview lists each verb as an indented "korvite VERB " line.
        EXPECT_NE(all.out.find(std::string("  korvite ") + verb + " "), std::string::npos) << verb;
        run_result help = korvite({"help", verb}, dir.root);
        EXPECT_EQ(help.status, 0) << verb;
        // rfind at position 0 tests that the text starts with the usage line.
        EXPECT_EQ(help.out.rfind(std::string("usage: korvite ") + verb + " ", 0), 0u) << help.out;
        EXPECT_GT(help.out.size(), 200u) << verb;
        EXPECT_EQ(korvite({verb, "--help"}, dir.root).out, help.out) << verb;
        // -h gives the same help even when it comes after another argument.
        EXPECT_EQ(korvite({verb, "x", "-h"}, dir.root).out, help.out) << verb;
    }
    // help with no verb prints the same text as --help.
    EXPECT_EQ(korvite({"help"}, dir.root).out, all.out);
    run_result version = korvite({"--version"}, dir.root);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("korvite ", 0), 0u) << version.out;
    EXPECT_NE(version.out.find("libpng 1.6"), std::string::npos) << version.out;
    const struct {
        std::vector<std::string> args;
        const char* message;
    } mistakes[] = {
        {{"help", "unpack"}, "korvite: unknown command unpack"},
        {{"help", "fit", "pack"}, "korvite help: takes one verb's name, not 2 words"},
        {{"--verbose"}, "korvite: unknown option --verbose"},
    };
    for (const auto& m : mistakes) {
        run_result run = korvite(m.args, dir.root);
        EXPECT_EQ(run.status, 1) << m.message;
        EXPECT_EQ(run.out, "") << m.message;
        EXPECT_NE(run.err.find(m.message), std::string::npos) << run.err;
    }
}

// The text with every run of white space one space.
std::string one_spaced(const std::string& text) {
    // Drops leading white space and collapses any run to a single space. A trailing run stays as
    // one space. For example, " a\n\t b" becomes "a b".
    std::string out;
    for (char c : text) {
        bool space = c == ' ' || c == '\n' || c == '\t';
        if (!space || (!out.empty() && out.back() != ' ')) out += space ? ' ' : c;
    }
    return out;
}

// The manual pages, as man shows them on a terminal of any character set,
// render without a warning (as plain text: no overstriking, no escapes), and
// korvite's synopsis has every command and every option that korvite --help
// lists, help VERB and --version.
TEST(Help, TheManualPagesRenderCleanlyAndNameEveryVerbAndOption) {
    scratch_dir dir;
    std::string usage = korvite({"--help"}, dir.root).out;
    std::string shown;
    for (const char* page : {"korvite.1", "korvite-musicdisk.1"})
        for (const char* device : {"-Tutf8", "-Tascii"}) {
            std::string path = std::string(KORVITE_SOURCE_DIR "/packaging/") + page;
            // -ww turns on all groff warnings, so an empty stderr means none fired. -P-cbou passes
            // grotty flags for plain text without overstriking or escapes.
            run_result rendered =
                run({KORVITE_GROFF, "-man", device, "-P-cbou", "-ww", path}, dir.root);
            EXPECT_EQ(rendered.status, 0) << page << device;
            EXPECT_EQ(rendered.err, "") << page << device;
            // The UTF-8 rendering is replaced by the ASCII one, so the synopsis is searched in
            // ASCII output.
            if (std::string(page) == "korvite.1") shown = one_spaced(rendered.out);
        }
    std::vector<std::string> wanted = {"korvite help VERB", "--help", "--version"};
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
        // Only indented "  korvite " lines are used, and any that contain a comma are skipped.
        if (line.rfind("  korvite ", 0) != 0 || line.find(',') != std::string::npos) continue;
        std::istringstream words(line);
        std::string korvite_word, verb, word;
        words >> korvite_word >> verb;
        // The trailing space keeps one verb name from matching inside a longer word.
        wanted.push_back("korvite " + verb + " ");
        while (words >> word) {
            // Brackets around options are stripped, so "[--dither]" becomes "--dither" and
            // "[--size" becomes "--size".
            word.erase(0, word.find_first_not_of('['));
            word.erase(word.find_last_not_of(']') + 1);
            if (word.rfind("--", 0) == 0) wanted.push_back(word);
        }
    }
    // Guards against a --help text that failed to parse, which would leave little to look for and
    // pass trivially.
    EXPECT_GT(wanted.size(), 20u) << usage;
    for (const std::string& text : wanted)
        EXPECT_NE(shown.find(text), std::string::npos) << "the page lacks " << text;
}

}  // namespace
