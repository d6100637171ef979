// tools/korvite/check_gather.cpp -- one picture of a disk through the
// player's own archive, file loading and picture readers.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/disk.h"
#include "data/archive.h"
#include "pictures/picture.h"
#include "tools/korvite/check.h"

namespace {

// The file's bytes as the reader will get them: where they come from, what
// format they are in, and how a GIF is laid out.
void gather_file(const char* name, picture_facts* f) {
    f->in_archive = l_findfile(name) >= 0;
    uint8_t* bytes = nullptr;
    int32_t size = l_loadfile(name, &bytes, 0);
    f->read = true;
    size_t length = static_cast<size_t>(size);
    f->format = format_of(std::vector<uint8_t>(bytes, bytes + std::min<size_t>(length, 8)));
    f->layout = gif_layout_of(bytes, length);
    free(bytes);
}

// The player shows all of a screen, but of the digit font only its first rows.
void count_uses(const uint8_t* pixels, const char* name, picture_facts* f) {
    picture_size need = size_needed(name);
    int64_t rows = need.more_rows ? std::min(f->height, need.rows) : f->height;
    int64_t count = rows * f->width;
    for (int64_t i = 0; i < count; ++i) ++f->uses[pixels[i]];
}

}  // namespace

void gather_picture(const char* disk, const char* name, picture_facts* f) {
    open_archive(disk);
    gather_file(name, f);
    uint8_t* pixels = nullptr;
    l_loadpic(name, &pixels, picture_type, picture_alignment);
    f->width = l_width;
    f->height = l_height;
    memcpy(f->palette, l_palette, sizeof f->palette);
    uint8_t palette6[768];
    l_getpal6(palette6);
    uint16_t* table = nullptr;
    l_makepal16(palette6, &table, table_alignment);
    memcpy(f->table, table, sizeof f->table);
    count_uses(pixels, name, f);
    f->loaded = true;
}
