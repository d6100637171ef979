// tools/korvite/make.h -- korvite make, the command that puts a whole disk
// together from twelve modules; main dispatches to it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* make_usage =
    "--modules DIR --title TEXT [--order FILE] [--player FILE] [--fonts DIR] [--pictures DIR] "
    "OUT";
inline constexpr const char* make_summary =
    "make a disk of the twelve modules in DIR: OUT is the player with their pictures, the "
    "modules go beside it";

// What korvite help make says beyond the usage: the order of the modules,
// the title, where the player and the fonts are found.
extern const char* const make_help;

int make_command(int argc, char** argv);

// The player korvite makes disks on: musicdisk-bare beside korvite (a build
// tree), else in korvite's installed folder of programs; "" when neither is.
std::string korvite_player();

// The player a disk is made on: given (--player), else musicdisk-bare beside
// korvite, else in korvite's installed folder of programs. Dies when none is
// found.
std::string find_player(const char* given);

// Where the compiled title line, the window's caption field, stands in a
// player; SIZE_MAX unless it stands there exactly once (*count says how often).
size_t title_offset(const std::vector<uint8_t>& player, size_t* count);
