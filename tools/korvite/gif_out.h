// tools/korvite/gif_out.h -- a picture written as the GIF subset the player's
// own reader takes, through giflib: the "GIF87a" signature, a global colour
// table, one image right after it, not interlaced, no extension blocks, no
// local colour table. Used by korvite fit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The file for width x height indices with table (3 bytes an entry, a power
// of two from 2 to 256 entries) as its global colour table; every index must
// lie below the table's size. False, with why in *error, when giflib fails.
bool gif_subset(const std::vector<uint8_t>& indices, int32_t width, int32_t height,
                const std::vector<uint8_t>& table, std::vector<uint8_t>* out, std::string* error);
