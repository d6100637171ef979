// app/startup.h -- the program's start-up: the screen table, the assets every
// screen is drawn from, and the rules the pictures must meet.
//
// WinMain loads them all once, before the display exists (load_assets); from
// then on the player thread only reads them. The size rule is here as well
// for the disk tools, which check a disk by it; the pictures' names and sizes
// are app/disk.h.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "app/disk.h"

// One screen: the module it plays (null for none), its picture's file name in
// a field of 13 characters (zero-padded; a 13-character name fills it without
// a terminating zero), and the picture itself, frame_width x frame_height
// palette indices.
struct screen {
    const char* module;
    char picture[13];
    uint8_t* pixels;
};

extern std::array<screen, screen_count> screens;

// The link map (frame_width x frame_height link codes), the digit font (rows
// of font_size.width pixels) and the 256-entry 5-6-5 palette table every
// picture is drawn through, built from the palette of the last picture read.
extern uint8_t* links;
extern uint8_t* digits;
extern uint16_t* pal16;

// The size the picture called name must have: font_size for the digit font,
// screen_size for every other.
picture_size size_needed(const char* name);

// Whether a picture of width x height meets need.
bool has_size(picture_size need, int32_t width, int32_t height);

// What is wrong with a picture of width x height called name, as start-up says
// it after "load_assets: ": "1.gif has the wrong size (640 x 300, needs 660 x
// 300)", for the font "... needs 84 x 12 or more rows)". Into text, cut to size
// bytes with its zero.
void wrong_size_text(char* text, size_t size, const char* name, int32_t width, int32_t height);

// Opens the archive at the end of the program's own file and loads the link
// map, the digit font and the sixteen screens, then builds pal16. Every
// failure is fatal; a picture without its size is refused with
// "load_assets: " and wrong_size_text.
void load_assets();

// load_assets with the archive at the end of the file at path: what the
// program at path would load. For the disk tools, which show a disk's screens
// as its player does.
void load_assets_from(const char* path);
