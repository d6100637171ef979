// tools/korvite/png_in.cpp -- PNG pictures through libpng.
//
// Every colour type and bit depth: palette pictures keep their indices (the
// palette entries laid over black by their tRNS alpha), the others become
// 8-bit red, green and blue (16-bit samples scaled, grey spread to three
// channels, alpha laid over black). Interlaced files are put together whole.
// Gamma, colour profile and every other ancillary chunk but tRNS are passed
// over: editors save screens in sRGB, which is what the player shows.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/korvite/picture_in.h"

namespace {

// What libpng's callbacks reach: the file and how far it has been read, and
// the message of an error.
struct png_source {
    const std::vector<uint8_t>* file;
    size_t at;
    char error[200];
};

void read_bytes(png_structp png, png_bytep to, size_t count) {
    png_source* s = static_cast<png_source*>(png_get_io_ptr(png));
    if (count > s->file->size() - s->at) png_error(png, "the file ends before the picture does");
    memcpy(to, s->file->data() + s->at, count);
    s->at += count;
}

void on_error(png_structp png, png_const_charp message) {
    png_source* s = static_cast<png_source*>(png_get_error_ptr(png));
    snprintf(s->error, sizeof s->error, "%s", message);
    png_longjmp(png, 1);
}

// Warnings concern ancillary chunks, which the picture does not need.
void on_warning(png_structp, png_const_charp) {}

uint8_t over_black(uint32_t colour, uint32_t alpha) {
    return static_cast<uint8_t>((colour * alpha + 127) / 255);
}

// The palette, each entry laid over black by its alpha from tRNS.
void take_palette(png_structp png, png_infop info, source_picture* out) {
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &entries, &count);
    png_bytep alpha = nullptr;
    int alphas = 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_get_tRNS(png, info, &alpha, &alphas, nullptr);
    count = std::min(count, 256);
    out->palette.assign(3 * size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        uint32_t a = i < alphas ? alpha[i] : 255;
        out->palette[3 * i] = over_black(entries[i].red, a);
        out->palette[3 * i + 1] = over_black(entries[i].green, a);
        out->palette[3 * i + 2] = over_black(entries[i].blue, a);
    }
}

// Red, green, blue and alpha, 4 bytes a pixel, become red, green and blue over
// black, 3 bytes a pixel, in place.
void drop_alpha(std::vector<uint8_t>* rgb, size_t pixels) {
    uint8_t* p = rgb->data();
    for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c) p[3 * i + c] = over_black(p[4 * i + c], p[4 * i + 3]);
    rgb->resize(3 * pixels);
}

// From the signature to the end chunk. libpng's errors jump back to the
// setjmp here; nothing between holds memory of its own, the pixels go into
// *out, which the caller keeps.
bool read_all(png_structp png, png_infop info, source_picture* out, std::string* error) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
    if (!size_allowed(width, height, error)) return false;
    bool indexed = type == PNG_COLOR_TYPE_PALETTE;
    if (indexed) {
        png_set_packing(png);
    } else {
        png_set_scale_16(png);
        png_set_expand(png);
        png_set_gray_to_rgb(png);
    }
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out->width = static_cast<int32_t>(width);
    out->height = static_cast<int32_t>(height);
    size_t pixels = size_t{width} * height;
    size_t channels = png_get_channels(png, info);
    std::vector<uint8_t>* into = indexed ? &out->indices : &out->rgb;
    into->assign(pixels * channels, 0);
    size_t stride = size_t{width} * channels;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, into->data() + y * stride, nullptr);
    png_read_end(png, nullptr);
    if (indexed) {
        take_palette(png, info, out);
        colour_indices(out);
    } else if (channels == 4) {
        drop_alpha(&out->rgb, pixels);
    }
    return true;
}

}  // namespace

bool read_png(const std::vector<uint8_t>& file, source_picture* out, std::string* error) {
    error->clear();
    png_source source{&file, 0, "out of memory"};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info) {
        png_set_read_fn(png, &source, read_bytes);
        // Only IHDR, PLTE, tRNS, IDAT and IEND count; every other chunk is
        // passed over unread. libpng would take the memory a text chunk
        // claims to need before finding that the file holds no such thing.
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        ok = read_all(png, info, out, error);
        if (!ok && error->empty()) *error = source.error;
    }
    if (!info) *error = "out of memory";
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}
