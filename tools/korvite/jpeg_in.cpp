// tools/korvite/jpeg_in.cpp -- JPEG pictures through libjpeg.
//
// Baseline and progressive, grey, YCbCr and RGB, and CMYK (Adobe's inverted
// form when the file carries its marker), all as red, green and blue. Damaged
// data is an error, not a warning: libjpeg would fill what it cannot decode
// with grey, and that is not the picture the maker drew.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "tools/korvite/picture_in.h"

namespace {

// libjpeg's error manager, with where its errors jump to and their text. The
// manager comes first, so that libjpeg's pointer to it points to all of it.
struct jpeg_failure {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void on_error(j_common_ptr c) {
    jpeg_failure* f = reinterpret_cast<jpeg_failure*>(c->err);
    c->err->format_message(c, f->message);
    longjmp(f->jump, 1);
}

// Level -1 is a warning, which libjpeg gives for damaged data it goes on
// decoding; the other levels are traces, which stay silent.
void on_message(j_common_ptr c, int level) {
    if (level < 0) on_error(c);
}

// Four samples a pixel, in place, become red, green and blue.
void cmyk_to_rgb(std::vector<uint8_t>* pixels, size_t count, bool inverted) {
    uint8_t* p = pixels->data();
    for (size_t i = 0; i < count; ++i) {
        uint32_t k = inverted ? p[4 * i + 3] : 255u - p[4 * i + 3];
        for (int c = 0; c < 3; ++c) {
            uint32_t ink = inverted ? p[4 * i + c] : 255u - p[4 * i + c];
            p[3 * i + c] = static_cast<uint8_t>((ink * k + 127) / 255);
        }
    }
    pixels->resize(3 * count);
}

// libjpeg's errors jump back to the setjmp here; nothing between holds memory
// of its own, the pixels go into *out, which the caller keeps.
bool decode(jpeg_decompress_struct* cinfo, jpeg_failure* failure, const std::vector<uint8_t>& file,
            source_picture* out, std::string* error) {
    if (setjmp(failure->jump)) return false;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(cinfo, TRUE);
    if (!size_allowed(cinfo->image_width, cinfo->image_height, error)) return false;
    bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(cinfo);
    out->width = static_cast<int32_t>(cinfo->output_width);
    out->height = static_cast<int32_t>(cinfo->output_height);
    size_t stride = size_t{cinfo->output_width} * static_cast<size_t>(cinfo->output_components);
    out->rgb.assign(stride * cinfo->output_height, 0);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = out->rgb.data() + size_t{cinfo->output_scanline} * stride;
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    if (cmyk)
        cmyk_to_rgb(&out->rgb, size_t{cinfo->output_width} * cinfo->output_height,
                    cinfo->saw_Adobe_marker);
    return true;
}

}  // namespace

bool read_jpeg(const std::vector<uint8_t>& file, source_picture* out, std::string* error) {
    error->clear();
    jpeg_decompress_struct cinfo;
    cinfo.mem = nullptr;  // jpeg_destroy_decompress's sign that nothing was made
    jpeg_failure failure;
    cinfo.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = on_error;
    failure.manager.emit_message = on_message;
    failure.message[0] = '\0';
    bool ok = decode(&cinfo, &failure, file, out, error);
    if (!ok && error->empty()) *error = failure.message;
    jpeg_destroy_decompress(&cinfo);
    return ok;
}
