// tools/korvite/picture_out.cpp -- pixel forms, and the PPM and PNG of a
// picture.
#include "tools/korvite/picture_out.h"

#include <png.h>
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "data/little_endian.h"
#include "data/names.h"

// l_loadpic's own rule: the text after the last ".", the whole name without one.
static bool jpeg_name(const char* name) {
    // Case is compared through same_name, so "photo.JPG" counts. "a.jpeg" does not, and a name
    // without a dot counts only if the whole name is "jpg".
    const char* dot = strrchr(name, '.');
    return same_name(dot ? dot + 1 : name, "jpg");
}

// 1 is grey whatever the name; 2 is RGB565 for a jpg name and indexed otherwise; 3 is accepted
// only for a jpg name; any other value returns false and leaves *form as it was.
bool form_of(const char* name, int32_t result, pixel_form* form) {
    if (result == 1) {
        *form = pixel_form::grey;
    } else if (result == 2) {
        *form = jpeg_name(name) ? pixel_form::rgb565 : pixel_form::indexed;
    } else if (result == 3 && jpeg_name(name)) {
        *form = pixel_form::xrgb8888;
    } else {
        return false;
    }
    return true;
}

int32_t bytes_per_pixel(pixel_form form) {
    switch (form) {
    case pixel_form::grey:
    case pixel_form::indexed:
        return 1;
    case pixel_form::rgb565:
        return 2;
    case pixel_form::xrgb8888:
        return 4;
    }
    // Reached only for a value outside the enum.
    return 1;
}

// Red, green and blue of pixel i.
static void colour_of(const uint8_t* pixels, size_t i, pixel_form form, const uint8_t* palette,
                      uint8_t* rgb) {
    switch (form) {
    case pixel_form::grey:
        rgb[0] = rgb[1] = rgb[2] = pixels[i];
        break;
    case pixel_form::indexed:
        // The pixel value is used as the palette index without a bound, so palette must hold all
        // 256 entries (768 bytes).
        memcpy(rgb, palette + 3 * pixels[i], 3);
        break;
    case pixel_form::rgb565: {
        uint32_t v = get_u16(pixels + 2 * i);
        // Red takes the top 5 bits, green the middle 6 and blue the low 5.
        uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
        // Widening to 8 bits repeats a channel's top bits in the new low bits, so full scale stays
        // full scale: red 31 gives 248 | 7 = 255, and red 16 gives 128 | 4 = 132.
        rgb[0] = static_cast<uint8_t>(r << 3 | r >> 2);
        rgb[1] = static_cast<uint8_t>(g << 2 | g >> 4);
        rgb[2] = static_cast<uint8_t>(b << 3 | b >> 2);
        break;
    }
    case pixel_form::xrgb8888:
        // Each 4-byte pixel holds blue, green, then red in memory order; the fourth byte is
        // ignored.
        rgb[0] = pixels[4 * i + 2];
        rgb[1] = pixels[4 * i + 1];
        rgb[2] = pixels[4 * i];
        break;
    }
}

std::vector<uint8_t> rgb_pixels(const uint8_t* pixels, int32_t width, int32_t height,
                                pixel_form form, const uint8_t* palette) {
    // The product is taken in size_t so that two int32 sides cannot overflow an int.
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> rgb(3 * count);
    for (size_t i = 0; i < count; ++i) colour_of(pixels, i, form, palette, &rgb[3 * i]);
    return rgb;
}

std::vector<uint8_t> ppm_image(const uint8_t* pixels, int32_t width, int32_t height,
                               pixel_form form, const uint8_t* palette) {
    char header[64];
    // A binary PPM header, e.g. "P6\n640 480\n255\n", with the RGB bytes following directly.
    int length = snprintf(header, sizeof header, "P6\n%d %d\n255\n", width, height);
    std::vector<uint8_t> out(header, header + length);
    std::vector<uint8_t> rgb = rgb_pixels(pixels, width, height, form, palette);
    out.insert(out.end(), rgb.begin(), rgb.end());
    return out;
}

namespace {

// What libpng's callbacks reach: the bytes written so far, and the message of
// an error.
struct png_sink {
    std::vector<uint8_t>* out;
    // error starts out as "out of memory" (set in png_file) and is overwritten by on_error when
    // libpng fails.
    char error[200];
};

void append(png_structp png, png_bytep data, size_t count) {
    png_sink* sink = static_cast<png_sink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + count);
}

void flush(png_structp) {}

// libpng's error handler must not return, so it saves the message and jumps back to the setjmp in
// write_all.
void on_error(png_structp png, png_const_charp message) {
    png_sink* sink = static_cast<png_sink*>(png_get_error_ptr(png));
    snprintf(sink->error, sizeof sink->error, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors fail a write.
void on_warning(png_structp, png_const_charp) {}

// Header, rows and end. libpng's errors jump back to the setjmp here; nothing
// between holds memory of its own.
bool write_all(png_structp png, png_infop info, const std::vector<uint8_t>& rgb, int32_t width,
               int32_t height) {
    // setjmp returns nonzero only when on_error has jumped back here, which makes the write fail.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y)
        png_write_row(png, &rgb[3 * size_t(y) * static_cast<size_t>(width)]);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool png_file(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
              std::vector<uint8_t>* out, std::string* error) {
    out->clear();
    if (width <= 0 || height <= 0) {
        *error = "a PNG cannot hold a picture of " + std::to_string(width) + " x " +
                 std::to_string(height) + " pixels";
        return false;
    }
    // If libpng cannot create its write or info structs, the reported reason stays "out of
    // memory".
    png_sink sink{out, "out of memory"};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info) {
        png_set_write_fn(png, &sink, append, flush);
        ok = write_all(png, info, rgb, width, height);
    }
    // Runs on every path, whether the write succeeded or not.
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        *error = sink.error;
        // out is cleared on failure, so a caller never keeps a partial PNG.
        out->clear();
    }
    return ok;
}

bool png_name(const std::string& path) {
    // The name must end in ".png", in any letter case; the name "png" alone is too short to match.
    return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".png") == 0;
}

bool image_file(const std::string& path, const uint8_t* pixels, int32_t width, int32_t height,
                pixel_form form, const uint8_t* palette, std::vector<uint8_t>* out,
                std::string* error) {
    // Any other name gets a PPM, which cannot fail, so error is used only on the PNG path.
    if (!png_name(path)) {
        *out = ppm_image(pixels, width, height, form, palette);
        return true;
    }
    return png_file(rgb_pixels(pixels, width, height, form, palette), width, height, out, error);
}
