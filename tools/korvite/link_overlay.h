// tools/korvite/link_overlay.h -- where clicks land: the areas of a link map
// outlined over a frame, each with its code written inside, for korvite show.
#pragma once
#include <cstdint>

// Colours of the overlay, 0x00RRGGBB: areas the player acts on (codes 1 to
// 18) and areas that do nothing (codes 19 to 255). Codes are written in the
// area's colour on a black box.
inline constexpr uint32_t link_colour = 0x00FFFF00, dead_link_colour = 0x00FF0000;
inline constexpr uint32_t label_background = 0x00000000;

// Over frame (width x height pixels of 0x00RRGGBB, row after row) and map
// (width x height link codes): every pixel of an area (code not 0) with a
// neighbour of another code, or on the edge, takes the area's colour, and
// each connected area of 20 pixels or more gets its code written at the
// middle of its bounds.
void draw_link_overlay(uint32_t* frame, const uint8_t* map, int32_t width, int32_t height);
