// tools/korvite/gif_out.cpp -- the GIF subset through giflib's encoder.
#include "tools/korvite/gif_out.h"

#include <gif_lib.h>

#include <cstring>

namespace {

// giflib's output callback: UserData is the vector handed to EGifOpen, so each block giflib
// encodes is appended to it, and returning count tells giflib every byte was taken.
int append(GifFileType* gif, const GifByteType* data, int count) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}

// Screen, colour table and image, row after row. No extension is ever put, so
// giflib keeps the "GIF87a" signature and the image descriptor follows the
// colour table directly.
bool put_image(GifFileType* gif, const std::vector<uint8_t>& indices, int32_t width, int32_t height,
               ColorMapObject* map) {
    // The map serves as the global colour table, its BitsPerPixel sizing it, with background
    // colour 0.
    if (EGifPutScreenDesc(gif, width, height, map->BitsPerPixel, 0, map) == GIF_ERROR) return false;
    // A single image at 0,0 covering the whole screen, not interlaced and with no local table.
    if (EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_ERROR) return false;
    std::vector<GifPixelType> row(static_cast<size_t>(width));
    for (int32_t y = 0; y < height; ++y) {
        // indices must hold width times height bytes, row y starting at y times width.
        memcpy(row.data(), &indices[size_t(y) * width], row.size());
        if (EGifPutLine(gif, row.data(), width) == GIF_ERROR) return false;
    }
    return true;
}

}  // namespace

bool gif_subset(const std::vector<uint8_t>& indices, int32_t width, int32_t height,
                const std::vector<uint8_t>& table, std::vector<uint8_t>* out, std::string* error) {
    out->clear();
    int code = 0;
    GifFileType* gif = EGifOpen(out, append, &code);
    // Null when giflib refuses the entry count, such as one that is not a power of two.
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(table.size() / 3), nullptr);
    bool ok = gif && map;
    if (ok) {
        memcpy(map->Colors, table.data(), table.size());
        ok = put_image(gif, indices, width, height, map);
        if (!ok) code = gif->Error;
    }
    int close_code = 0;
    // The close runs whenever the encoder opened, but its error replaces the code only when
    // nothing failed before, so the first failure is the one reported.
    if (gif && EGifCloseFile(gif, &close_code) == GIF_ERROR && ok) {
        ok = false;
        code = close_code;
    }
    GifFreeMapObject(map);
    if (!ok) {
        const char* text = map ? GifErrorString(code) : "not a colour table giflib takes";
        *error = text ? text : "giflib failed";
    }
    return ok;
}
