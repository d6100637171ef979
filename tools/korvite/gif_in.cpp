// tools/korvite/gif_in.cpp -- GIF pictures of any kind through giflib.
//
// GIF87a and GIF89a, extension blocks, local colour tables, interlacing, and
// the first image of an animation. That image is placed on the file's logical
// screen, as viewers show it: where it covers the screen it keeps its indices;
// otherwise the uncovered part is black and the picture is taken in direct
// colour. The transparent colour of a graphic control block is black.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "tools/korvite/picture_in.h"

namespace {

// The file as giflib reads it. The player's reader also takes "F& " for a
// signature; giflib only "GIF", so the first three bytes read as that.
struct gif_source {
    const std::vector<uint8_t>* file;
    size_t at;
};

int read_bytes(GifFileType* gif, GifByteType* to, int count) {
    gif_source* s = static_cast<gif_source*>(gif->UserData);
    size_t n = std::min(static_cast<size_t>(count), s->file->size() - s->at);
    memcpy(to, s->file->data() + s->at, n);
    for (size_t i = 0; i < n; ++i)
        if (s->at + i < 3) to[i] = static_cast<GifByteType>("GIF"[s->at + i]);
    s->at += n;
    return static_cast<int>(n);
}

bool fail(std::string* error, int code) {
    const char* text = GifErrorString(code);
    *error = text ? text : "damaged GIF data";
    return false;
}

// Extension blocks up to the first image descriptor; the transparent colour
// of the last graphic control block before it, -1 when none.
bool skip_to_image(GifFileType* gif, int* transparent, std::string* error) {
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return fail(error, gif->Error);
        if (type == IMAGE_DESC_RECORD_TYPE) return true;
        if (type != EXTENSION_RECORD_TYPE) {
            *error = "the file holds no image";
            return false;
        }
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return fail(error, gif->Error);
        if (code == GRAPHICS_EXT_FUNC_CODE && block) {
            GraphicsControlBlock control;
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                *transparent = control.TransparentColor;
        }
        while (block)
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return fail(error, gif->Error);
    }
}

// The image's indices, rows in their place when the file has them interlaced.
bool read_rows(GifFileType* gif, std::vector<uint8_t>* indices, std::string* error) {
    const GifImageDesc& image = gif->Image;
    indices->assign(size_t(image.Width) * image.Height, 0);
    static const int first[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    int passes = image.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = image.Interlace ? first[pass] : 0; y < image.Height;
             y += image.Interlace ? step[pass] : 1)
            if (DGifGetLine(gif, indices->data() + size_t(y) * image.Width, image.Width) ==
                GIF_ERROR)
                return fail(error, gif->Error);
    return true;
}

// The colour table the image is drawn with.
bool take_palette(GifFileType* gif, int transparent, source_picture* out, std::string* error) {
    const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
    if (!map) {
        *error = "the image has no colour table";
        return false;
    }
    int count = std::min(map->ColorCount, 256);
    out->palette.assign(3 * size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        out->palette[3 * i] = map->Colors[i].Red;
        out->palette[3 * i + 1] = map->Colors[i].Green;
        out->palette[3 * i + 2] = map->Colors[i].Blue;
    }
    if (transparent >= 0 && transparent < count) memset(&out->palette[3 * transparent], 0, 3);
    return true;
}

// The image laid on a black screen of the picture's size, in direct colour.
void place_on_screen(const GifImageDesc& image, std::vector<uint8_t> indices, source_picture* out) {
    source_picture image_only;
    image_only.palette = std::move(out->palette);
    image_only.indices = std::move(indices);
    colour_indices(&image_only);
    out->rgb.assign(size_t(out->width) * out->height * 3, 0);
    for (int y = 0; y < image.Height; ++y)
        memcpy(&out->rgb[3 * (size_t(image.Top + y) * out->width + image.Left)],
               &image_only.rgb[3 * size_t(y) * image.Width], 3 * size_t(image.Width));
    out->palette.clear();
}

bool read_first_image(GifFileType* gif, source_picture* out, std::string* error) {
    int transparent = -1;
    if (!skip_to_image(gif, &transparent, error)) return false;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return fail(error, gif->Error);
    const GifImageDesc& image = gif->Image;
    // The screen, grown to hold an image that reaches past it.
    int64_t width = std::max<int64_t>(gif->SWidth, int64_t{image.Left} + image.Width);
    int64_t height = std::max<int64_t>(gif->SHeight, int64_t{image.Top} + image.Height);
    if (!size_allowed(image.Width, image.Height, error) || !size_allowed(width, height, error))
        return false;
    out->width = static_cast<int32_t>(width);
    out->height = static_cast<int32_t>(height);
    if (!take_palette(gif, transparent, out, error)) return false;
    bool covers =
        image.Left == 0 && image.Top == 0 && image.Width == width && image.Height == height;
    if (covers) {
        if (!read_rows(gif, &out->indices, error)) return false;
        colour_indices(out);
        return true;
    }
    std::vector<uint8_t> indices;
    if (!read_rows(gif, &indices, error)) return false;
    place_on_screen(image, std::move(indices), out);
    return true;
}

}  // namespace

bool read_gif(const std::vector<uint8_t>& file, source_picture* out, std::string* error) {
    error->clear();
    gif_source source{&file, 0};
    int code = 0;
    GifFileType* gif = DGifOpen(&source, read_bytes, &code);
    if (!gif) return fail(error, code);
    bool ok = read_first_image(gif, out, error);
    DGifCloseFile(gif, &code);
    return ok;
}
