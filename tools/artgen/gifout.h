// tools/artgen/gifout.h -- a picture as the GIF subset the engine reads: one
// image with a 256-entry global colour table, no extension blocks, no local
// colour table, not interlaced.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/artgen/canvas.h"

// The GIF file's bytes, encoded by giflib; rgb is the 768-byte palette.
// Empty when giflib fails (it writes into memory, so only when memory does).
std::vector<uint8_t> gif_bytes(const indexed& picture, const std::vector<uint8_t>& rgb);
