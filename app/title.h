// app/title.h -- the production's title line: the window's caption, and the
// headline of the intro screen that the artwork generator draws. korvite make
// finds this field in the player and writes a disk's own title over it.
#pragma once
#include "app/disk.h"

inline constexpr char title_line[title_field] = "Korvite Music Disk - Twelve Tunes, 2026";
static_assert(title_line[title_field - 2] != '\0', "the whole field: its text and a zero");
