// app/startup.cpp -- the screen table, the size rule of the pictures, and
// load_assets.
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/archive.h"
#include "data/heap.h"
#include "pictures/picture.h"
#include "platform/desktop.h"
#include "system/sys.h"

screen screens[screen_count] = {
    {nullptr, "intro.gif", nullptr},
    {"tune01.it", "1.gif", nullptr},
    {"tune02.it", "2.gif", nullptr},
    {"tune03.it", "3.gif", nullptr},
    {"tune04.it", "4.gif", nullptr},
    {"tune05.it", "5.gif", nullptr},
    {"tune06.it", "6.gif", nullptr},
    {"tune07.it", "7.gif", nullptr},
    {"tune08.it", "8.gif", nullptr},
    {"tune09.it", "9.gif", nullptr},
    {"tune10.it", "10.gif", nullptr},
    {"tune11.it", "11.gif", nullptr},
    {"tune12.it", "12.gif", nullptr},
    {nullptr, "modinfo.gif", nullptr},
    {nullptr, "credits.gif", nullptr},
    {nullptr, {'g', 'r', 'e', 'e', 't', 'i', 'n', 'g', 's', '.', 'g', 'i', 'f'}, nullptr},
};

uint8_t* links = nullptr;
uint8_t* digits = nullptr;
uint16_t* pal16 = nullptr;

picture_name picture_name_of(int32_t i) {
    picture_name name = {};
    if (i == 0) {
        memcpy(name.text, links_picture, sizeof links_picture);
    } else if (i == 1) {
        memcpy(name.text, digits_picture, sizeof digits_picture);
    } else if (i >= 2 && i < picture_count) {
        memcpy(name.text, screens[i - 2].picture, sizeof screens[i - 2].picture);
    }
    return name;
}

// The player reads the screens and the link map at 660 x 300 and the font at
// 84 pixels a row over 12 rows, so a picture of another size is refused.
picture_size size_needed(const char* name) {
    return strcmp(name, digits_picture) == 0 ? font_size : screen_size;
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
    if (i == 0) return &links;
    if (i == 1) return &digits;
    return &screens[i - 2].pixels;
}

static void load(int32_t i) {
    picture_name name = picture_name_of(i);
    l_loadpic(name.text, pixels_of(i), 2, 2);
    if (!has_size(size_needed(name.text), l_width, l_height)) {
        char reason[128];
        wrong_size_text(reason, sizeof reason, name.text, l_width, l_height);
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
    l_makepal16(palette6, &pal16, 9);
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
