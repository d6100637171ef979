// app/disk.h -- the facts of the player that a disk has to meet: the heap it
// loads into, the frame it shows, the pictures and modules it reads by name,
// the link codes it acts on, the caption's title field and the largest module
// its audio layer takes.
//
// One definition for the engine (start-up, the player loop, the play time, the
// audio layer) and for the disk tools (korvite check, fit, make, decode, show
// and the artwork generator), so that a tool judges and makes a disk by the
// rules of the player it was built with. Names are compared as data/names.h
// says. The build reads the quoted picture and module names below for the
// files korvite make writes (app/CMakeLists.txt): keep them one to a quote.
#pragma once
#include <cstdint>

// The internal heap start-up takes, in bytes: the pixels of every picture,
// the palette table and, on the DirectDraw-style path, the two frame buffers
// come from it.
inline constexpr int32_t player_heap_size = 4 << 20;

// The frame the player builds and presents: 660 x 300 pixels of 16 bits
// (5-6-5). The link map and every screen are of its size.
inline constexpr int32_t frame_width = 660, frame_height = 300, frame_bits = 16;
inline constexpr int32_t frame_bytes = frame_width * frame_height * (frame_bits / 8);

// Alignment exponents (2^a bytes) of what start-up takes from the heap: every
// picture, and the palette table. (The DirectDraw-style path's frame buffers
// are video/ddraw.h's.)
inline constexpr int32_t picture_alignment = 2;
inline constexpr int32_t table_alignment = 9;

// The output form start-up asks every picture's reader for: palette indices.
inline constexpr int32_t picture_type = 2;

// The pictures in the order start-up loads them: the link map, the digit font,
// then the pictures of screens 0 to 15. The palette of the last one rules every
// screen.
inline constexpr int32_t screen_count = 16;
inline constexpr int32_t picture_count = 2 + screen_count;
inline constexpr int32_t links_picture = 0, font_picture = 1, first_screen_picture = 2;
inline constexpr int32_t ruling_picture = picture_count - 1;
inline constexpr const char* picture_names[picture_count] = {
    "links.gif", "numbers.gif", "intro.gif", "1.gif",       "2.gif",       "3.gif",
    "4.gif",     "5.gif",       "6.gif",     "7.gif",       "8.gif",       "9.gif",
    "10.gif",    "11.gif",      "12.gif",    "modinfo.gif", "credits.gif", "greetings.gif",
};

// The size a picture must have for the player to read it: exactly width x rows,
// or, where more_rows is set, width pixels a row and at least rows rows.
struct picture_size {
    int32_t width;
    int32_t rows;
    bool more_rows;
};
// Every screen and the link map; the digit font, of which 12 rows are drawn.
inline constexpr picture_size screen_size{frame_width, frame_height, false};
inline constexpr picture_size font_size{84, 12, true};

// The songs: song s (1 to 12) plays module_names[s - 1] and is screen s. The
// names are plain relative file names, opened in the current folder.
inline constexpr int32_t song_count = 12;
inline constexpr int32_t first_song_screen = 1;
inline constexpr const char* module_names[song_count] = {
    "tune01.it", "tune02.it", "tune03.it", "tune04.it", "tune05.it", "tune06.it",
    "tune07.it", "tune08.it", "tune09.it", "tune10.it", "tune11.it", "tune12.it",
};

// Link codes, the link map's pixel values: 1 to 16 show screen code - 1, 17 and
// 18 step the song one order back and forward; every other code does nothing.
inline constexpr int32_t link_last_screen = screen_count;
inline constexpr int32_t link_back = 17, link_forward = 18;

// The caption's title field: at most 39 bytes of text and a terminating zero.
inline constexpr int32_t title_field = 40;

// The largest file the audio layer takes for a module, in bytes; larger ones
// are not modules to it (and are never read whole into memory).
inline constexpr int64_t largest_module = int64_t{256} << 20;

static_assert(first_song_screen + song_count <= screen_count);
static_assert(link_back == link_last_screen + 1 && link_forward == link_back + 1);
