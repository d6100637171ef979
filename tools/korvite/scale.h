// tools/korvite/scale.h -- scaling a picture to the size the player wants,
// for korvite fit --size.
//
// The Mitchell-Netravali filter (B = C = 1/3), in linear light, widened by the
// factor when shrinking so that every source pixel counts. It is sharper than
// a box or a triangle and rings far less than Lanczos: overshoot makes colours
// the picture never had, which the palette then has to match. Linear light
// keeps fine detail, a thin line or a dither, from darkening as it is averaged.
#pragma once
#include <cstdint>
#include <vector>

// 3-byte red, green, blue pixels of from_width x from_height to to_width x
// to_height. An axis whose size stays is not filtered.
std::vector<uint8_t> scale_picture(const std::vector<uint8_t>& rgb, int32_t from_width,
                                   int32_t from_height, int32_t to_width, int32_t to_height);
