// tools/korvite/decode.cpp -- korvite decode: a picture loaded exactly as the
// player loads it, its size and result code, and its pixels, palette and a
// viewable image (PNG or PPM) written out on request.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/disk.h"
#include "data/archive.h"
#include "data/heap.h"
#include "pictures/picture.h"
#include "tools/korvite/options.h"
#include "tools/korvite/picture_out.h"
#include "tools/korvite/tool.h"

namespace {

// Room in the internal heap for a picture of 8192 x 8192 pixels of 4 bytes,
// and some to spare for alignment.
constexpr int32_t heap_size = 8192 * 8192 * 4 + 65536;

struct decode_options {
    const char* file = nullptr;
    int32_t type = 0;
    const char* raw = nullptr;
    const char* palette = nullptr;
    const char* image = nullptr;  // --image, or --ppm as it was first called
    const char* from = nullptr;
};

int32_t parse_type(const char* text) {
    char* end = nullptr;
    errno = 0;
    long value = strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        usage_error("--type takes a number, not %s", text);
    return static_cast<int32_t>(value);
}

decode_options parse_options(int argc, char** argv) {
    decode_options o;
    const char* type = nullptr;
    o.file = parse_command_line(argc, argv,
                                {value_option("--type", &type), value_option("--raw", &o.raw),
                                 value_option("--palette", &o.palette),
                                 value_option("--image", &o.image), value_option("--ppm", &o.image),
                                 value_option("--from", &o.from)},
                                {"FILE"})[0];
    if (type) o.type = parse_type(type);
    return o;
}

// Fatal errors of the loading come through the engine's own road: the message
// on stderr and status 1, before anything has been written.
int decode(int argc, char** argv) {
    decode_options o = parse_options(argc, argv);
    if (o.from) open_archive(o.from);
    h_init(heap_size);
    uint8_t* pixels = nullptr;
    int32_t result = l_loadpic(o.file, &pixels, o.type, picture_alignment);
    pixel_form form;
    if (!form_of(o.file, result, &form)) die("%s: unexpected result %d", o.file, result);
    size_t size = size_t(l_width) * size_t(l_height) * size_t(bytes_per_pixel(form));

    std::vector<uint8_t> image;
    std::vector<output_file> outputs;
    mode_t mode = new_file_mode();
    if (o.raw) outputs.push_back({o.raw, pixels, size, mode});
    if (o.palette) outputs.push_back({o.palette, l_palette, sizeof l_palette, mode});
    if (o.image) {
        std::string error;
        if (!image_file(o.image, pixels, l_width, l_height, form, l_palette, &image, &error))
            die("cannot write %s: %s", o.image, error.c_str());
        outputs.push_back({o.image, image.data(), image.size(), mode});
    }
    write_files_atomically(outputs);
    printf("%d %d %d\n", l_width, l_height, result);
    if (fflush(stdout) != 0) die("cannot write to stdout: %s", strerror(errno));
    h_deinit();
    return 0;
}

}  // namespace

extern const command decode_verb = {
    "decode", "FILE [--type N] [--raw OUT] [--palette OUT] [--image OUT] [--from DISK]",
    "load picture FILE as the player does, print WIDTH HEIGHT RESULT, write what is asked for",
    "--type N asks the reader for an output form: 0 its default, 1 grey levels,\n"
    "2 palette indices, 3 16-bit 5-6-5, 4 32-bit (3 and 4 for JPEG only). RESULT\n"
    "is the reader's code: 1 grey, 2 palette indices, but for JPEG 2 16-bit and\n"
    "3 32-bit. --raw writes the pixels as the reader left them, --palette the 768\n"
    "bytes of the palette, --image a viewable image: a PNG when OUT ends in .png,\n"
    "a PPM otherwise (--ppm is the same option). --from DISK loads FILE from the\n"
    "archive at the end of DISK.\n",
    decode};
