// tools/korvite/gif_layout.cpp -- the blocks of a GIF up to its first image.
#include "tools/korvite/gif_layout.h"

#include <cstring>

namespace {

constexpr uint8_t extension_introducer = 0x21, image_separator = 0x2C;
constexpr uint8_t graphic_control_label = 0xF9;
constexpr size_t screen_flags_at = 10, screen_end = 13;  // after signature, version, screen
constexpr size_t image_flags_at = 9, image_descriptor_size = 10;
constexpr uint8_t table_flag = 0x80, interlace_flag = 0x40;

// Where the data sub-blocks starting at pos end: after their zero-length
// terminator, or size when they run out first.
size_t skip_sub_blocks(const uint8_t* data, size_t size, size_t pos) {
    while (pos < size) {
        size_t length = data[pos++];
        if (length == 0) return pos;
        pos += length;
    }
    return size;
}

}  // namespace

gif_layout gif_layout_of(const uint8_t* data, size_t size) {
    gif_layout g;
    // "F& " is the other signature the player's reader takes.
    if (size < 6 || (memcmp(data, "GIF", 3) != 0 && memcmp(data, "F& ", 3) != 0)) return g;
    g.gif = true;
    memcpy(g.version, data + 3, 3);
    if (size < screen_end) return g;
    g.screen = true;
    uint8_t flags = data[screen_flags_at];
    g.global_table = (flags & table_flag) != 0;
    size_t pos = screen_end + (g.global_table ? size_t{3} << ((flags & 7) + 1) : 0);
    while (pos < size && data[pos] == extension_introducer) {
        ++g.extensions;
        if (pos + 1 < size && data[pos + 1] == graphic_control_label) g.graphic_control = true;
        pos = skip_sub_blocks(data, size, pos + 2);
    }
    if (pos + image_descriptor_size > size || data[pos] != image_separator) return g;
    g.image = true;
    g.local_table = (data[pos + image_flags_at] & table_flag) != 0;
    g.interlaced = (data[pos + image_flags_at] & interlace_flag) != 0;
    return g;
}
