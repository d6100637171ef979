// tools/artgen/tunes.h -- what the screens tell about a disk's modules, all
// of it read from the modules themselves with libopenmpt.
//
// From the song message (libopenmpt's "message_raw") come a line on the
// piece and its style; the author comes from the module's artist field, else
// from an author line of its message (for a module without one, libopenmpt
// hands out its instrument and sample names there). Called by korvite make
// for each module before the pictures are drawn.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct tune_info {
    int number = 0;           // 1..12, the song's place on the disk
    std::string title;        // the module's title; its file name without the extension if none
    std::string artist;       // who made it, "" when the module does not say
    std::string style;        // a "Style:" or "Genre:" line of the message, "" if none
    std::string description;  // the message's first other line, "" if none
    int seconds = 0;          // playing time, whole seconds (as the play time counts)
    int orders = 0, patterns = 0, channels = 0, instruments = 0;
    int tempo = 0, speed = 0;  // the module's initial values
};

// What a disk's screens tell: its title line and its twelve modules in
// their order on the disk.
struct disk_info {
    std::string title;
    std::vector<tune_info> tunes;
};

// Reads a module from its bytes; file_name is its name in its folder. All
// texts are cleaned (clean_text). False when libopenmpt does not take the
// bytes for a module.
bool read_tune(const std::vector<uint8_t>& bytes, const std::string& file_name, tune_info& t);

// The author named by one line of a message ("Music by Ada", "composer: Ada",
// "by Ada", ...), or "".
std::string author_in(const std::string& line);

// "1:35": minutes and two-digit seconds, as the play time shows them.
std::string minutes_seconds(int seconds);
