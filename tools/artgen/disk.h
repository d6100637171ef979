// tools/artgen/disk.h -- the generator's front: the eighteen pictures of a
// disk, drawn from its title line and its twelve modules in the house style,
// and the disk's icon.
//
// korvite make reads the modules (tunes.h) and calls draw_disk; the artgen
// program calls draw_icon. Nothing here writes a file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/canvas.h"
#include "tools/artgen/tunes.h"

struct disk_picture {
    std::string name;  // "links.gif", "numbers.gif", "intro.gif", "1.gif", ...
    std::vector<uint8_t> gif;
};

// The link map, the digit font and the sixteen screens, in the order the
// player loads them, as GIF files in one palette, with the DejaVu faces from
// font_dir. The title line is drawn on the intro as it is given (make it fit
// the window's caption first). False, with a message, when a font cannot be
// opened or a picture not encoded. The same inputs give the same bytes.
bool draw_disk(const disk_info& disk, const std::string& font_dir,
               std::vector<disk_picture>& pictures, std::string& error);

// The disk's icon, size x size pixels, and the opacity of each pixel (0..1,
// row-major): a rounded tile with the intro's sunset, its sun and its floor.
canvas draw_icon(int size, std::vector<float>& alpha);
