// tools/korvite/pack.h -- a program with an archive appended, as korvite pack
// --onto writes it; korvite make puts its disks together through the same
// two steps.
#pragma once
#include <string>
#include <vector>

#include "tools/korvite/archive_writer.h"

// The bytes of the program at path without an archive it may already end in,
// which a new one replaces. Dies when the file cannot be read or ends in a
// damaged archive.
std::vector<uint8_t> host_bytes(const std::string& path);

// A file for the archive under its entry name.
struct pack_file {
    std::string name;
    std::vector<uint8_t> contents;
};

// Appends an archive of the files to out: each compressed with LZSS unless
// store is set, its name fills the 13-byte field, or compressing would not
// make it smaller. Returns the rows as written. Dies when a file is larger
// than the player reads (2 GiB) or the data would pass 4 GiB.
std::vector<archive_row> append_files(std::vector<uint8_t>& out,
                                      const std::vector<pack_file>& files, bool store);
