// pictures/picture.cpp -- the picture front end and the palette helpers.
#include "pictures/picture.h"

#include "data/heap.h"
#include "data/names.h"
#include "pictures/gif.h"
#include "pictures/jpeg.h"
#include "pictures/rix.h"
#include "system/sys.h"

// Set by each reader; l_makegrey sizes its pass by them, so they must describe the picture it is
// given.
int32_t l_width = 0, l_height = 0;
uint8_t l_palette[768];

// The text after the last ".", or the whole name when it has none.
static const char* extension(const char* name) {
    // The last dot wins: for "a.b.gif" the text is "gif".
    const char* dot = nullptr;
    for (const char* c = name; *c; ++c)
        if (*c == '.') dot = c;
    return dot ? dot + 1 : name;
}

int32_t l_loadpic(const char* name, uint8_t** pixels, int32_t type, int32_t a) {
    const char* ext = extension(name);
    if (same_name(ext, "SCX") || same_name(ext, "RIX")) return l_loadrix(name, pixels, type, a);
    if (same_name(ext, "GIF")) return l_loadgif(name, pixels, type, a);
    if (same_name(ext, "JPG")) return l_loadjpeg(name, pixels, type, a);
    // Names with no known extension come here, including names without a dot, which were compared
    // whole.
    s_panic("l_loadpic: unidentified picture %s", name);
}

void l_makegrey(uint8_t* pixels) {
    uint8_t grey[256];
    for (int i = 0; i < 256; ++i) {
        const uint8_t* rgb = l_palette + 3 * i;
        // The weights sum to 1, and the cast truncates: pure green (0, 255, 0) gives 149.685, so
        // 149.
        grey[i] = static_cast<uint8_t>(0.587 * rgb[1] + 0.299 * rgb[0] + 0.114 * rgb[2]);
    }
    // The count is taken in 64 bits, so two large 16-bit sides cannot overflow it.
    int64_t count = int64_t{l_width} * l_height;
    for (int64_t i = 0; i < count; ++i) pixels[i] = grey[pixels[i]];
    // The ramp replaces the palette only after every pixel has been mapped, because grey was built
    // from the old palette.
    l_greypal();
}

void l_greypal() {
    for (int i = 0; i < 256; ++i)
        l_palette[3 * i] = l_palette[3 * i + 1] = l_palette[3 * i + 2] = static_cast<uint8_t>(i);
}

void l_getpal6(uint8_t* buffer) {
    // Eight bits to six: 255 becomes 63, and 3 becomes 0.
    for (int i = 0; i < 768; ++i) buffer[i] = l_palette[i] >> 2;
}

void l_makepal16(const uint8_t* palette6, uint16_t** table, int32_t a) {
    // The table is stored in *table before it is filled.
    uint16_t* entries = static_cast<uint16_t*>(h_alloc(pal16_size, a));
    *table = entries;
    for (int i = 0; i < 256; ++i) {
        const uint8_t* rgb = palette6 + 3 * i;
        // Red and blue lose their low bit to fit 5 bits, and green keeps all six: (63, 63, 63)
        // gives (31 << 11) | (63 << 5) | 31, which is 0xFFFF.
        entries[i] = static_cast<uint16_t>(((rgb[0] >> 1) << 11) | (rgb[1] << 5) | (rgb[2] >> 1));
    }
}
