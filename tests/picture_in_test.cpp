// korvite's picture readers (PNG through libpng, GIF through giflib, JPEG
// through libjpeg) on files of the kinds editors write, and on damaged ones:
// every damaged file must end in false with a reason, never in a crash, a
// leak or a read outside the file (the sanitizer tree watches for those).
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/jpeg_files.h"
#include "tests/png_files.h"
#include "tests/run.h"
#include "tests/scratch.h"
#include "tools/korvite/picture_in.h"

namespace {

// A 3 x 2 picture in six colours, and its samples in other layouts.
const bytes six_colours = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};

// Multiplies each 8-bit sample by factor. A factor of 1 keeps the values for an 8-bit PNG. A
// factor of 257 puts v in both bytes of a 16-bit sample (10 becomes 2570, 0x0A0A; 255 becomes
// 65535), so the 16-bit cases must read back as the same 8-bit values.
std::vector<uint16_t> widened(const bytes& v, uint16_t factor) {
    std::vector<uint16_t> out;
    for (uint8_t b : v) out.push_back(uint16_t(b * factor));
    return out;
}

// Repeats each grey level as R, G and B, the layout the tests expect rgb to hold for a grey
// picture.
bytes grey_rgb(const bytes& levels) {
    bytes out;
    for (uint8_t l : levels) out.insert(out.end(), {l, l, l});
    return out;
}

// A failed read fails the test with the reader's reason but still returns the picture, so the
// checks after it report as well.
source_picture read_ok(const bytes& file, const std::string& what) {
    source_picture p;
    std::string error;
    EXPECT_TRUE(read_picture(file, &p, &error)) << what << ": " << error;
    return p;
}

TEST(PictureIn, PngOfEveryColourTypeAndDepth) {
    // The png_picture fields go width, height, PNG colour type (0 grey, 2 RGB, 3 palette, 4 grey
    // and alpha, 6 RGBA), bit depth and samples, then palette and tRNS alpha. Low depths scale up:
    // a 4-bit 5 becomes 5 * 17 = 85. Alpha lays the colour over black: 200 at alpha 128 gives
    // about 100, and palette entry 200, 100, 50 at 128 gives 100, 50, 25.
    const struct {
        const char* what;
        png_picture picture;
        bytes rgb;
        bytes indices;  // kept for palette pictures
    } cases[] = {
        {"RGB, 8 bits", {3, 2, 2, 8, widened(six_colours, 1)}, six_colours, {}},
        {"RGB, 16 bits", {3, 2, 2, 16, widened(six_colours, 257)}, six_colours, {}},
        {"grey, 1 bit", {3, 2, 0, 1, {0, 1, 1, 0, 1, 0}}, grey_rgb({0, 255, 255, 0, 255, 0}), {}},
        {"grey, 4 bits", {3, 2, 0, 4, {0, 5, 15, 1, 2, 3}}, grey_rgb({0, 85, 255, 17, 34, 51}), {}},
        {"grey, 16 bits",
         {3, 2, 0, 16, widened({0, 9, 99, 199, 254, 255}, 257)},
         grey_rgb({0, 9, 99, 199, 254, 255}),
         {}},
        {"grey and alpha, laid over black",
         {3, 1, 4, 8, {200, 128, 200, 255, 200, 0}},
         {100, 100, 100, 200, 200, 200, 0, 0, 0},
         {}},
        {"RGBA, laid over black",
         {2, 1, 6, 8, {255, 100, 50, 0, 255, 100, 50, 255}},
         {0, 0, 0, 255, 100, 50},
         {}},
        {"palette, 2 bits, with tRNS alpha",
         {3, 1, 3, 2, {0, 1, 2}, {10, 20, 30, 40, 50, 60, 200, 100, 50}, {255, 0, 128}},
         {10, 20, 30, 0, 0, 0, 100, 50, 25},
         {0, 1, 2}},
        {"palette, an index past the table shows black",
         {2, 1, 3, 8, {0, 3}, {1, 2, 3, 4, 5, 6}, {}},
         {1, 2, 3, 0, 0, 0},
         {0, 3}},
    };
    for (const auto& c : cases) {
        source_picture p = read_ok(png_write(c.picture), c.what);
        EXPECT_EQ(p.width, c.picture.width) << c.what;
        EXPECT_EQ(p.height, c.picture.height) << c.what;
        EXPECT_EQ(p.rgb, c.rgb) << c.what;
        // indices stays empty except for palette pictures, where each index is kept as read, even
        // 3 past a two-entry table.
        EXPECT_EQ(p.indices, c.indices) << c.what;
    }
}

// A 9 x 9 picture touches every pass of Adam7 interlacing, in several rows.
TEST(PictureIn, InterlacedPngsArePutTogetherWhole) {
    // Colour types 3 and 2, both 8 bits and interlaced. Every pixel's value depends on its place,
    // so a pixel put in the wrong spot when the passes are joined changes the result.
    png_picture indexed{9, 9, 3, 8}, rgb{9, 9, 2, 8};
    indexed.interlaced = rgb.interlaced = true;
    for (int i = 0; i < 81; ++i) {
        indexed.samples.push_back(uint16_t(i * 3 % 81));
        for (int c = 0; c < 3; ++c) rgb.samples.push_back(uint16_t((i * 7 + c * 50) % 256));
    }
    // 81 palette entries, so every index the loop above makes (at most 78) lies inside the table.
    for (int i = 0; i < 81; ++i) indexed.palette.insert(indexed.palette.end(), {uint8_t(i), 1, 2});
    source_picture p = read_ok(png_write(indexed), "indexed");
    EXPECT_EQ(p.indices, bytes(indexed.samples.begin(), indexed.samples.end()));
    p = read_ok(png_write(rgb), "rgb");
    EXPECT_EQ(p.rgb, bytes(rgb.samples.begin(), rgb.samples.end()));
}

// Writes a GIF through giflib: a logical screen, an optional global table,
// and one image placed on it with an optional local table.
struct gif_layout {
    int screen_width, screen_height;
    bytes global;  // empty for none
    int left, top, width, height;
    bytes local;  // empty for none
    bytes pixels;
};

// giflib writes through put, which finds out through UserData, so the whole GIF ends up in out.
// The screen has colour resolution 8 and background index 0, the image is not interlaced, and each
// row is width pixels of g.pixels.
bytes giflib_file(const gif_layout& g) {
    bytes out;
    auto put = [](GifFileType* gif, const GifByteType* data, int n) {
        static_cast<bytes*>(gif->UserData)
            ->insert(static_cast<bytes*>(gif->UserData)->end(), data, data + n);
        return n;
    };
    auto map_of = [](const bytes& table) -> ColorMapObject* {
        if (table.empty()) return nullptr;
        // The colour count is a third of the table's bytes. giflib takes only a power of two, so
        // the tables in these tests hold 2 or 4 colours.
        ColorMapObject* map = GifMakeMapObject(int(table.size() / 3), nullptr);
        memcpy(map->Colors, table.data(), table.size());
        return map;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&out, put, &error);
    ColorMapObject* global = map_of(g.global);
    ColorMapObject* local = map_of(g.local);
    EGifPutScreenDesc(gif, g.screen_width, g.screen_height, 8, 0, global);
    EGifPutImageDesc(gif, g.left, g.top, g.width, g.height, false, local);
    for (int y = 0; y < g.height; ++y)
        EGifPutLine(gif, const_cast<uint8_t*>(&g.pixels[size_t(y) * g.width]), g.width);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(global);
    GifFreeMapObject(local);
    return out;
}

TEST(PictureIn, GifImagesWithTheirOwnTablesAndPlaces) {
    const bytes table = {9, 9, 9, 200, 0, 0, 0, 200, 0, 0, 0, 200};
    // A 2 x 2 image filling its screen, with no global table and a four-colour local one.
    bytes whole = giflib_file({2, 2, {}, 0, 0, 2, 2, table, {0, 1, 2, 3}});
    source_picture p = read_ok(whole, "a local table only");
    EXPECT_EQ(p.indices, (bytes{0, 1, 2, 3}));
    EXPECT_EQ(p.rgb, (bytes{9, 9, 9, 200, 0, 0, 0, 200, 0, 0, 0, 200}));

    // Placed at (1, 1) on a 3 x 2 screen: the rest of the screen is black.
    p = read_ok(giflib_file({3, 2, table, 1, 1, 2, 1, {}, {1, 3}}), "placed on its screen");
    // The image covers only part of the screen, so no indices are kept. Row 0 is black; row 1 is
    // black, then index 1 (200, 0, 0), then index 3 (0, 0, 200). Uncovered pixels show black even
    // though background index 0 is 9, 9, 9.
    EXPECT_TRUE(p.indices.empty());
    EXPECT_EQ(p.rgb, (bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 200}));

    // The other signature the player's reader takes.
    whole[0] = 'F', whole[1] = '&', whole[2] = ' ';
    EXPECT_EQ(read_ok(whole, "F& signature").indices, (bytes{0, 1, 2, 3}));
}

// Files ImageMagick writes (GIF89a with graphic control blocks, interlaced
// GIF, animations, progressive and CMYK JPEG) from a PNG of known pixels.
class EditorFiles : public ::testing::Test {
  protected:
    // A 16 x 12 RGB picture whose samples are each a multiple of 16: pixel (1, 0) has red 16 and
    // green (16 + 90) & 0xF0 = 96.
    void SetUp() override {
        png_picture picture{16, 12, 2, 8};
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                for (int c = 0; c < 3; ++c)
                    picture.samples.push_back(uint16_t(((x * 16 + y * 20 + c * 90) % 256) & 0xF0));
        rgb.assign(picture.samples.begin(), picture.samples.end());
        dir.write("source.png", png_write(picture));
    }
    // Runs ImageMagick with args in the scratch folder. A failing run fails the test, and the file
    // named out is read back either way.
    bytes convert(const std::vector<std::string>& args, const std::string& out) {
        run_result run = imagemagick(args, dir.root);
        EXPECT_EQ(run.status, 0) << run.err;
        return dir.read(out);
    }
    scratch_dir dir;
    bytes rgb;
};

TEST_F(EditorFiles, GifsAsImageMagickWritesThem) {
    bytes gif89 = convert({"source.png", "plain.gif"}, "plain.gif");
    ASSERT_EQ(std::string(gif89.begin(), gif89.begin() + 6), "GIF89a");
    EXPECT_EQ(read_ok(gif89, "GIF89a").rgb, rgb);
    EXPECT_EQ(
        read_ok(convert({"source.png", "-interlace", "GIF", "i.gif"}, "i.gif"), "interlaced").rgb,
        rgb);
    // Two frames with the negated source first, so only the first frame's pixels come back.
    bytes anim = convert({"source.png", "-negate", "source.png", "-loop", "0", "a.gif"}, "a.gif");
    bytes negated;
    for (uint8_t v : rgb) negated.push_back(uint8_t(255 - v));
    EXPECT_EQ(read_ok(anim, "animation").rgb, negated);  // the first frame only
    // A transparent colour shows black.
    png_picture alpha{16, 12, 6, 8};
    // Source pixels with alpha 0 for the first pixel (i is 0 only there) and 255 for the rest.
    for (size_t i = 0; i < rgb.size(); i += 3)
        alpha.samples.insert(alpha.samples.end(),
                             {rgb[i], rgb[i + 1], rgb[i + 2], uint16_t(i ? 255 : 0)});
    dir.write("alpha.png", png_write(alpha));
    bytes expected = rgb;
    expected[0] = expected[1] = expected[2] = 0;
    EXPECT_EQ(read_ok(convert({"alpha.png", "t.gif"}, "t.gif"), "transparent").rgb, expected);
}

TEST_F(EditorFiles, JpegsAsLibjpegDecodesThem) {
    // JPEG is lossy, so each read is compared with libjpeg's own decode of the same file, not with
    // rgb.
    bytes colour = libjpeg_encode(rgb, 16, 12, sampling::h2v2, 90, false);
    EXPECT_EQ(read_ok(colour, "baseline").rgb, libjpeg_decode(colour, 3, false));
    bytes grey = libjpeg_encode(bytes(16 * 12, 77), 16, 12, sampling::grey, 90, false);
    EXPECT_EQ(read_ok(grey, "grey").rgb, grey_rgb(libjpeg_decode(grey, 1, false)));
    bytes progressive = convert({"source.png", "-interlace", "JPEG", "p.jpg"}, "p.jpg");
    EXPECT_EQ(read_ok(progressive, "progressive").rgb, libjpeg_decode(progressive, 3, false));
    // Adobe's inverted CMYK, as ImageMagick writes it; ImageMagick reads it back as #C03120.
    bytes cmyk = convert({"-size", "8x8", "xc:#c03020", "-colorspace", "CMYK", "c.jpg"}, "c.jpg");
    source_picture p = read_ok(cmyk, "CMYK");
    // 8 x 8 pixels of three bytes each makes 192 bytes; each channel may be off by 2.
    ASSERT_EQ(p.rgb.size(), 8u * 8 * 3);
    EXPECT_NEAR(p.rgb[0], 0xC0, 2);
    EXPECT_NEAR(p.rgb[1], 0x31, 2);
    EXPECT_NEAR(p.rgb[2], 0x20, 2);
}

// Every cut of a file short of its end, and every byte of it spoiled in turn:
// each read ends, true or false, and a cut PNG or JPEG is always refused.
TEST_F(EditorFiles, DamagedFilesEndInAReason) {
    // Two PNGs beside the fixture's: its 16 x 12 colours interlaced, and a 4-bit palette picture
    // of 16 reds with index i % 16.
    png_picture interlaced{16, 12, 2, 8, widened(rgb, 1)}, palette{16, 12, 3, 4};
    interlaced.interlaced = true;
    for (int i = 0; i < 16 * 12; ++i) palette.samples.push_back(uint16_t(i % 16));
    for (int i = 0; i < 16; ++i)
        palette.palette.insert(palette.palette.end(), {uint8_t(i * 16), 0, 0});
    const struct {
        const char* what;
        bytes file;
        bool gif;  // a GIF's picture is whole without its trailer
    } files[] = {
        {"PNG", png_write(interlaced), false},
        {"palette PNG", png_write(palette), false},
        {"GIF89a", convert({"source.png", "-interlace", "GIF", "d.gif"}, "d.gif"), true},
        {"JPEG", libjpeg_encode(rgb, 16, 12, sampling::h2v1, 75, true), false},
        {"progressive JPEG", convert({"source.png", "-interlace", "JPEG", "d.jpg"}, "d.jpg"),
         false},
    };
    for (const auto& f : files) {
        ASSERT_GT(f.file.size(), 100u) << f.what;
        // whole is the first cut that may read. For a GIF it is one byte short, with only its
        // one-byte trailer missing. For the others it is the whole size, which the loop never
        // reaches, so every cut must be refused.
        size_t whole = f.gif ? f.file.size() - 1 : f.file.size();
        for (size_t cut = 0; cut < f.file.size(); ++cut) {
            source_picture p;
            std::string error;
            bool read = read_picture(bytes(f.file.begin(), f.file.begin() + long(cut)), &p, &error);
            EXPECT_EQ(read, cut >= whole) << f.what << " cut at " << cut;
            if (!read) {
                EXPECT_FALSE(error.empty()) << f.what << " cut at " << cut;
            }
        }
        for (size_t at = 0; at < f.file.size(); ++at) {
            bytes spoiled = f.file;
            // The mask shifts with the position, so different bits flip from byte to byte.
            spoiled[at] ^= uint8_t(0x55 + at);
            source_picture p;
            std::string error;
            // A spoiled file may still give a picture; if it does, its samples must number exactly
            // width x height x 3.
            if (read_picture(spoiled, &p, &error)) {
                EXPECT_EQ(p.rgb.size(), size_t(p.width) * p.height * 3) << f.what << " at " << at;
            } else {
                EXPECT_FALSE(error.empty()) << f.what << " at " << at;
            }
        }
    }
}

// A PNG that claims width x height: signature, IHDR, an IDAT of a few bytes
// and IEND, each chunk with its CRC.
bytes png_claiming(uint32_t width, uint32_t height) {
    bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Each chunk is its data's length in four big-endian bytes, then the type, the data, and a
    // CRC-32 of type and data, as PNG lays chunks out.
    auto chunk = [&](const char* type, const bytes& data) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(data.size() >> shift));
        bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        uint32_t crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
        out.insert(out.end(), body.begin(), body.end());
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(crc >> shift));
    };
    bytes header;
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(uint8_t(v >> shift));
    // Bit depth 8 and colour type 2 (RGB), then compression, filter and interlace all 0.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", {0x78, 0x9C, 0x03, 0x00});
    chunk("IEND", {});
    return out;
}

TEST(PictureIn, PicturesTooLargeAreRefusedBeforeTheirPixels) {
    // A 1 x 1 image on a 65535 x 65535 screen is 4294836225 pixels, over the limit, though the
    // image itself is tiny.
    gif_layout screen{65535, 65535, {0, 0, 0, 1, 1, 1}, 0, 0, 1, 1, {}, {1}};
    // A JPEG that ends after its scan header with no coded data, claiming 65500 x 65500.
    bytes huge_jpeg = {0xFF, 0xD8};
    for (const bytes& part :
         {jfif_app0(), flat_tables(1), frame_header(65500, 65500, {0x11}), scan_header(1)})
        huge_jpeg.insert(huge_jpeg.end(), part.begin(), part.end());
    const struct {
        const char* what;
        bytes file;
        const char* reason;
    } cases[] = {
        {"a PNG 70000 wide", png_claiming(70000, 1), "more than the 65535 pixels a side"},
        {"a PNG of 8000 x 8000", png_claiming(8000, 8000), "more than the 33554432 pixels"},
        {"a GIF screen of 65535 x 65535", giflib_file(screen), "more than the 33554432 pixels"},
        {"a JPEG of 65500 x 65500", huge_jpeg, "more than the 33554432 pixels"},
        {"a text", bytes(100, 'a'), "not a PNG, GIF or JPEG picture"},
        {"nothing", {}, "not a PNG, GIF or JPEG picture"},
    };
    // 70000 x 1 is only 70000 pixels, so that PNG is refused by its side alone. 8000 x 8000 is
    // 64000000 pixels, under the side limit but over the total.
    for (const auto& c : cases) {
        source_picture p;
        std::string error;
        EXPECT_FALSE(read_picture(c.file, &p, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(p.rgb.empty() && p.indices.empty()) << c.what;
    }
}

}  // namespace
