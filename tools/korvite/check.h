// tools/korvite/check.h -- korvite check: the facts the player's own code
// gives about each picture of a disk, and the findings judged from them.
//
// The engine's loaders end the process at the first fault, so the facts of
// each picture are gathered where that cannot stop the check: korvite runs
// gather_picture in a process of its own (check.cpp), the fuzz target inside
// its harness. Both judge the same facts with judge_disk. Judging touches
// neither the engine nor files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/disk.h"
#include "app/startup.h"
#include "tools/korvite/archive_writer.h"
#include "tools/korvite/gif_layout.h"
#include "tools/korvite/picture_in.h"

// The internal heap a picture is gathered with: room for a picture far larger
// than the player's heap holds, so that its size can still be told.
inline constexpr int32_t check_heap_size = 64 << 20;

// What the player's code made of one picture. gather_picture writes it field
// by field as the load goes on, so what was learnt before a fatal message
// stays. Plain data: it may lie in memory shared between processes.
struct picture_facts {
    bool in_archive;        // l_findfile found the name in the disk's archive
    bool read;              // l_loadfile gave its bytes
    picture_format format;  // told from those bytes
    gif_layout layout;      // of those bytes, for a GIF
    bool loaded;            // l_loadpic returned
    int32_t width, height;
    uint8_t palette[768];  // l_palette after the load
    uint16_t table[256];   // that palette as the player's 5-6-5 table (l_makepal16)
    uint64_t uses[256];    // pixels of each index in the part the player shows
    char message[256];     // the fatal message that ended the load, if one did
    int32_t signal;        // the signal that ended it instead, if one did
    int32_t status;        // or the status it ended with, without a message
};

// Opens the archive at the end of disk and loads the picture name as start-up
// does, filling *facts (zeroed by the caller). Runs on an internal heap the
// caller set up. A fault ends on the engine's fatal road, as in the player.
void gather_picture(const char* disk, const char* name, picture_facts* facts);

// What a module file in the modules folder is, for the audio library.
struct module_facts {
    std::string name;    // "tune01.it"
    bool found = false;  // a file of that name is there
    bool loads = false;  // libopenmpt takes it for a module
    std::string error;   // why not, when it is there but does not load
};

struct disk_facts {
    std::string disk;                       // as the command line names it
    archive_found archive;                  // the directory as korvite reads it
    std::string archive_message;            // the player's fatal message on opening it, if any
    picture_facts pictures[picture_count];  // in load order
    std::string modules_dir;                // empty when modules are not checked
    std::vector<module_facts> modules;
};

struct finding {
    std::string name;  // a picture, a module, or the disk
    bool error;        // an error stops the player or loses something; else a warning
    std::string text;
};

struct verdict {
    std::vector<finding> findings;
    int32_t errors = 0, warnings = 0;
    bool heap_known = false;  // every picture loaded, so the heap's use is known
    int64_t heap_left = 0;    // bytes of the heap left at the worst alignment
};

verdict judge_disk(const disk_facts& facts);

// The verdict korvite check gives on disk (and, with modules, the modules in
// that folder): the facts gathered picture by picture, then judged. Dies when
// disk or modules cannot be read.
verdict check_disk(const char* disk, const char* modules);

// One line per finding, "NAME: error: TEXT" or "NAME: warning: TEXT", then
// "E errors, W warnings" and, where it is known, what the heap keeps free.
std::string verdict_text(const verdict& v);
