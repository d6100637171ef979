// tools/korvite/disk_palette.h -- the palette that rules a disk's screens.
//
// The player draws every picture through the palette of the last one it
// loads, "greetings.gif". korvite fit takes it from a built disk (the archive
// at its end, read through the engine's own archive code) or from a GIF.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ruling_palette {
    std::string from;            // where it was read, as reports name it
    std::vector<uint8_t> table;  // the global colour table: 3 bytes an entry, 2 to 256 entries
};

// From path: a GIF's own global colour table, or that of the "greetings.gif"
// in the archive at the end of a disk. Ends the run with a message naming
// path when it holds neither.
ruling_palette read_ruling_palette(const char* path);

// The global colour table of a GIF file, at the place and of the size the
// player's reader takes it from. False when the file is too short for it or
// its screen flags announce none.
bool global_table(const std::vector<uint8_t>& gif, std::vector<uint8_t>* table);
