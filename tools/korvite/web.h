// tools/korvite/web.h -- korvite web, the command that puts a disk on the
// web as one page or as a folder for a static host; main dispatches to it.
#pragma once

inline constexpr const char* web_usage = "DISK OUT [--modules DIR]";
inline constexpr const char* web_summary =
    "make a web disk of DISK: one page when OUT ends in .html, else a folder for a web host";

// What korvite help web says beyond the usage: the two forms, where the
// modules come from, what is refused.
extern const char* const web_help;

int web_command(int argc, char** argv);
