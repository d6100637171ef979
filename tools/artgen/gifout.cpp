// tools/artgen/gifout.cpp -- the GIF encoder over giflib, into memory.
#include "tools/artgen/gifout.h"

#include <gif_lib.h>

namespace {

int append(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

}  // namespace

std::vector<uint8_t> gif_bytes(const indexed& picture, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, append, &error);
    if (!gif) return {};
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    if (!map) {
        EGifCloseFile(gif, &error);
        return {};
    }
    for (int i = 0; i < 256; i++) map->Colors[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    // No extension is ever put, so giflib keeps the "GIF87a" signature and
    // the image descriptor follows the colour table directly.
    bool ok = EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<size_t>(picture.width));
    for (int y = 0; ok && y < picture.height; y++) {
        for (int x = 0; x < picture.width; x++) row[x] = picture.at(x, y);
        ok = EGifPutLine(gif, row.data(), picture.width) == GIF_OK;
    }
    GifFreeMapObject(map);
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    if (!ok) out.clear();
    return out;
}
