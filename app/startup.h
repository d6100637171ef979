// app/startup.h -- the program's start-up: the screen table, the assets every
// screen is drawn from, and the rules the pictures must meet.
//
// WinMain loads them all once, before the display exists (load_assets); from
// then on the player thread only reads them. The names, sizes and size rule
// are here as well for the disk tools, which check a disk by the same rules.
#pragma once
#include <cstddef>
#include <cstdint>

// One screen: the module it plays (null for none), its picture's file name in
// a field of 13 characters (zero-padded; a 13-character name fills it without
// a terminating zero), and the picture itself, 660 x 300 palette indices.
struct screen {
    const char* module;
    char picture[13];
    uint8_t* pixels;
};

constexpr int32_t screen_count = 16;
extern screen screens[screen_count];

// The link map (660 x 300 link codes), the digit font (rows of 84 pixels, 12
// rows used) and the 256-entry 5-6-5 palette table every picture is drawn
// through, built from the palette of the last picture read.
extern uint8_t* links;
extern uint8_t* digits;
extern uint16_t* pal16;

// The pictures in the order load_assets reads them: the link map, the digit
// font, then the pictures of screens 0 to 15. The palette of the last one
// becomes pal16.
constexpr int32_t picture_count = 2 + screen_count;
inline constexpr char links_picture[] = "links.gif";
inline constexpr char digits_picture[] = "numbers.gif";

// A picture's name, zero-terminated (a screen's field may lack the zero).
struct picture_name {
    char text[sizeof screen::picture + 1];
};

// The name of picture i, 0 to picture_count - 1, of that order.
picture_name picture_name_of(int32_t i);

// The size a picture must have for the player to read it: exactly width x rows,
// or, where more_rows is set, width pixels a row and at least rows rows.
struct picture_size {
    int32_t width;
    int32_t rows;
    bool more_rows;
};
inline constexpr picture_size screen_size{660, 300, false};  // every screen and the link map
inline constexpr picture_size font_size{84, 12, true};       // the digit font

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
