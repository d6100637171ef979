// tools/korvite/make.h -- korvite make, the command that puts a whole disk
// together from twelve modules; main dispatches to it.
#pragma once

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
