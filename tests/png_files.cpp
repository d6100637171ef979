// tests/png_files.cpp -- PNG files through libpng.
#include "tests/png_files.h"

#include <png.h>

#include <cstring>

namespace {

// The grey (0) and palette (3) colour types, like any type not listed, fall to one sample a pixel;
// a row then holds width times this many samples.
int channels_of(int colour_type) {
    switch (colour_type) {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// One row of samples as the file holds them: packed most significant bits
// first below 8 bits, big-endian at 16.
bytes pack_row(const png_picture& s, size_t first, size_t count) {
    // Samples below 8 bits gather in acc until a byte is full. For depth 2 and samples 1, 2, 3,
    // acc becomes 0b011011 with bits at 6, and the tail step turns that into 0x6C.
    bytes row;
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < count; ++i) {
        uint16_t v = s.samples[first + i];
        // At 16 bits each sample gives two bytes, high byte first, and the packing below is
        // skipped.
        if (s.depth == 16) {
            row.push_back(uint8_t(v >> 8));
            row.push_back(uint8_t(v));
            continue;
        }
        acc = acc << s.depth | v;
        bits += s.depth;
        // Depths 1, 2, 4 and 8 all divide 8, so bits reaches exactly 8 and never passes it.
        if (bits == 8) {
            row.push_back(uint8_t(acc));
            acc = 0;
            bits = 0;
        }
    }
    // A row that ends inside a byte is padded with zero low bits.
    if (bits) row.push_back(uint8_t(acc << (8 - bits)));
    return row;
}

// libpng's write callback appends each piece it produces to the buffer that was given as its io
// pointer.
void append(png_structp png, png_bytep data, size_t count) {
    bytes* out = static_cast<bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// The output is only a buffer in memory, so there is nothing to flush.
void flush(png_structp) {}

}  // namespace

bytes png_write(const png_picture& s) {
    bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<bytes> rows;
    // For width 3 in RGB, per_row is 9, so row 1 starts at sample 9.
    size_t per_row = size_t(s.width) * channels_of(s.colour_type);
    for (int32_t y = 0; y < s.height; ++y) rows.push_back(pack_row(s, y * per_row, per_row));
    std::vector<png_bytep> pointers;
    // rows is not resized after this, so these pointers stay valid through the write.
    for (bytes& r : rows) pointers.push_back(r.data());
    // libpng jumps back here on any error; an empty buffer is then the sign of failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append, flush);
    png_set_IHDR(png, info, s.width, s.height, s.depth, s.colour_type,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> entries;
    // Palette bytes are grouped in triples, and one or two trailing bytes are dropped: 7 bytes
    // give 2 entries.
    for (size_t i = 0; i + 3 <= s.palette.size(); i += 3)
        entries.push_back({s.palette[i], s.palette[i + 1], s.palette[i + 2]});
    if (!entries.empty()) png_set_PLTE(png, info, entries.data(), int(entries.size()));
    if (!s.alpha.empty()) png_set_tRNS(png, info, s.alpha.data(), int(s.alpha.size()), nullptr);
    png_set_rows(png, info, pointers.data());
    // With no transform, libpng writes the rows as they are, which is why pack_row already laid
    // them out as file bytes.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bytes png_read_rgb(const bytes& file, int32_t* width, int32_t* height) {
    png_image image;
    // The simplified API needs a zeroed png_image carrying its version before it is used.
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    image.format = PNG_FORMAT_RGB;
    // The buffer fits the picture at 8-bit RGB: 4 by 2 pixels take 24 bytes.
    bytes rgb(PNG_IMAGE_SIZE(image));
    png_color black{0, 0, 0};
    // The background black is what alpha is composed over, and a stride of 0 means rows packed
    // with no gap.
    if (!png_image_finish_read(&image, &black, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    *width = int32_t(image.width);
    *height = int32_t(image.height);
    return rgb;
}
