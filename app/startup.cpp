// app/startup.cpp -- the screen table, the size rule of the pictures, and
// load_assets.
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "data/archive.h"
#include "data/heap.h"
#include "pictures/picture.h"
#include "platform/desktop.h"
#include "system/sys.h"

// Row s of the screen table: its picture by load order, and screen s of a
// song its module.
static constexpr screen screen_row(int32_t s) {
    screen row{};
    const char* name = picture_names[first_screen_picture + s];
    for (size_t i = 0; i < sizeof row.picture && name[i]; ++i) row.picture[i] = name[i];
    int32_t song = s - first_song_screen;
    row.module = song >= 0 && song < song_count ? module_names[song] : nullptr;
    return row;
}

template <size_t... s>
static constexpr std::array<screen, sizeof...(s)> screen_table(std::index_sequence<s...>) {
    return {screen_row(s)...};
}

constinit std::array<screen, screen_count> screens =
    screen_table(std::make_index_sequence<screen_count>());

uint8_t* links = nullptr;
uint8_t* digits = nullptr;
uint16_t* pal16 = nullptr;

// The player reads the screens and the link map at the frame's size and the
// font at its width over its rows, so a picture of another size is refused.
picture_size size_needed(const char* name) {
    return strcmp(name, picture_names[font_picture]) == 0 ? font_size : screen_size;
}

bool has_size(picture_size need, int32_t width, int32_t height) {
    return width == need.width && (need.more_rows ? height >= need.rows : height == need.rows);
}

void wrong_size_text(char* text, size_t size, const char* name, int32_t width, int32_t height) {
    picture_size need = size_needed(name);
    snprintf(text, size, "%s has the wrong size (%d x %d, needs %d x %d%s)", name, width, height,
             need.width, need.rows, need.more_rows ? " or more rows" : "");
}

// Where picture i of the load order goes.
static uint8_t** pixels_of(int32_t i) {
    if (i == links_picture) return &links;
    if (i == font_picture) return &digits;
    return &screens[i - first_screen_picture].pixels;
}

static void load(int32_t i) {
    const char* name = picture_names[i];
    l_loadpic(name, pixels_of(i), picture_type, picture_alignment);
    if (!has_size(size_needed(name), l_width, l_height)) {
        char reason[128];
        wrong_size_text(reason, sizeof reason, name, l_width, l_height);
        s_panic("load_assets: %s", reason);
    }
}

// The program's own path, whole whatever its length, in a buffer from the
// general heap; empty when it cannot be had, which leaves no archive to find.
static char* own_path() {
    int64_t size = 512;
    for (;;) {
        char* path = static_cast<char*>(l_alloc64(size, 0));
        uint32_t length = os_modulefilename(path, static_cast<uint32_t>(size));
        if (length < size) return path;
        free(path);
        size = int64_t{length} + 1;
    }
}

// Every picture in order, then pal16 from the palette of the last.
static void load_pictures() {
    for (int32_t i = 0; i < picture_count; ++i) load(i);
    uint8_t palette6[768];
    l_getpal6(palette6);
    l_makepal16(palette6, &pal16, table_alignment);
}

void load_assets() {
    char* path = own_path();
    open_archive(path);  // keeps a copy of its own
    free(path);
    load_pictures();
}

void load_assets_from(const char* path) {
    open_archive(path);
    load_pictures();
}
