// tools/korvite/modules.h -- whether a file is a module to the player: the
// one rule korvite check and korvite make (and any verb that ships modules)
// judge module files by.
//
// The player's audio layer reads a module file whole, if it is not empty and
// not larger than largest_module (app/disk.h), and hands the bytes to
// libopenmpt; a file it does not take stops the player when its song starts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct module_file {
    bool found = false;          // something of that name is there
    bool loads = false;          // the player takes it for a module
    std::string error;           // why not, when it is there but does not load
    std::vector<uint8_t> bytes;  // the whole file, when it loads
};

// The file at path, read and judged as the audio layer does.
module_file read_module(const std::string& path);
