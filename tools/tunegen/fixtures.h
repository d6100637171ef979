// tools/tunegen/fixtures.h -- the modules the player's tests play, written by
// tunegen into build/tests/fixtures/ at build time.
//
// Every order of a fixture is one pattern of 32 rows at tempo 160 (a tick is
// 15.625 ms) and lasts order_seconds exactly; order i sounds one steady sine
// tone of fixture_order_hz[i % 4] from its first row to its last, so a test
// can tell from the sound which order is playing. The song then ends (no
// loop). A fixture with no orders is a text file that no loader takes for a
// module. Tests include this header for the names and figures.
#pragma once
#include <cstdint>
#include <vector>

struct fixture {
    const char* file;      // file name in the fixtures folder
    const char* title;     // the module's song name
    int orders;            // orders before the end marker; 0: not a module
    double order_seconds;  // how long each order plays
    double seconds;        // orders * order_seconds
};

inline constexpr fixture fixtures[] = {
    {"four_orders.it", "Four Orders", 4, 1.0, 4.0},
    {"short.it", "Short", 1, 0.5, 0.5},
    {"not_a_module.it", "", 0, 0.0, 0.0},
};

// The tone of order i is fixture_order_hz[i % 4] (A, C#, E and A an octave
// up: notes A-5, C#6, E-6, A-6 with C-5 as middle C).
inline constexpr double fixture_order_hz[4] = {440.0, 554.365, 659.255, 880.0};
inline constexpr int fixture_order_note[4] = {69, 73, 76, 81};

// The file's bytes (built by tunegen; tests read the written files).
std::vector<uint8_t> fixture_bytes(const fixture& f);

// Twelve modules of someone else's disk, for the tests of making a disk:
// titles long, short, accented, Greek and mathematical, empty, with a control
// character, as wide as the field allows, in block graphics; some with a song
// message that names the author, a style and a line on the piece. Each is a
// fixture module as above with orders of one second. tunegen writes them
// into the folder disk_fixture_dir of the fixtures folder.
struct disk_fixture {
    const char* file;
    const char* title;    // UTF-8; the module holds it in code page 437
    const char* message;  // the song message, "" for none
    int orders;
};

inline constexpr const char* disk_fixture_dir = "disk";
inline constexpr disk_fixture disk_fixtures[12] = {
    {"01-long.it", "An Exceedingly Long Title", "Music by Anna Example\n", 4},
    {"02-short.it", "A", "", 1},
    {"03-accents.it", "D\u00E9j\u00E0 vu \u00E0 Z\u00FCrich",
     "A walk by the lake.\nStyle: waltz\nby Zo\u00EB \u00DCnder\n", 2},
    {"04-untitled.it", "", "", 1},
    {"05-greek.it", "\u03A9mega \u03A3 \u03C0\u00B2 \u2248 \u221E", "", 1},
    {"06-control.it",
     "\x01"
     "Bell ringer",
     "", 1},
    {"07-wide.it", "WWWWWWWWWWWWWWWWWWWWWWWWW", "", 1},
    {"08-blocks.it", "\u2591\u2592\u2593 Blocks \u2593\u2592\u2591", "", 1},
    {"09-nine.it", "Nine", "composer: Anna Example\n", 1},
    {"10-ten.it", "Ten", "", 1},
    {"11-eleven.it", "Eleven", "Genre: test tone\n", 1},
    {"12-twelve.it", "Twelve", "", 2},
};

std::vector<uint8_t> disk_fixture_bytes(const disk_fixture& f);
