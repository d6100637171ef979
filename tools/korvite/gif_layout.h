// tools/korvite/gif_layout.h -- what a GIF file holds up to its first image,
// as far as the player's GIF reader is concerned, for korvite check.
//
// The player's reader takes the header, the global colour table and an image
// descriptor right after it, and nothing else: an extension block there, a
// local colour table or interlaced rows are read as if they were not there,
// which stops the player or garbles the picture. Plain bytes in, a summary
// out; never reads past size.
#pragma once
#include <cstddef>
#include <cstdint>

struct gif_layout {
    bool gif = false;              // the file begins with "GIF" (or "F& ")
    char version[4] = "";          // the three characters after it: "87a", "89a"
    bool screen = false;           // the screen descriptor is there whole
    bool global_table = false;     // the screen flags announce a global colour table
    int32_t extensions = 0;        // extension blocks before the first image
    bool graphic_control = false;  // one of them is a graphic control block
    bool image = false;            // an image descriptor follows them
    bool local_table = false;      // the first image has a colour table of its own
    bool interlaced = false;       // the first image's rows are interlaced
};

gif_layout gif_layout_of(const uint8_t* data, size_t size);
