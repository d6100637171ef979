// tools/korvite/tool.h -- what the korvite verbs share: their row in the
// dispatcher, their messages, and whole-file reads and atomic writes.
//
// Each verb's file defines its row (a command, named VERB_verb) with its usage,
// help and run function; main.cpp is the list of rows, dispatches on the first
// argument and answers help VERB, --help and --version. A verb reads its
// arguments with parse_command_line (options.h).
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/korvite/archive_writer.h"

struct command {
    const char* name;
    const char* usage;    // the arguments, as the usage text shows them
    const char* summary;  // one line on what it does
    const char* details;  // what its --help adds: paragraphs of lines within 80 columns
    int (*run)(int argc, char** argv);  // on the arguments after the verb's name
};

// Makes c the verb whose name leads every message from now on, the engine's
// fatal messages among them. main calls it before c's run.
void enter_verb(const command& c);

// The verb's help: its usage, summary and details, on stdout.
void print_help(const command& c);

// "korvite VERB: <text>" on stderr ("korvite: " before a verb is entered).
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

// say, then exit status 1. Nothing has been written by then: outputs only
// appear, whole, at the end of a verb.
[[noreturn]] void die(const char* format, ...) __attribute__((format(printf, 1, 2)));

// say, then the verb's usage line and where to read more, then exit status 1:
// for a command line the verb cannot take.
[[noreturn]] void usage_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One row of a listing: name, method, stored size, and the length the entry
// loads as.
void print_row(const archive_row& row);

// The folder the running korvite lies in ("." when its path cannot be had).
std::string own_folder();

// The whole file into *bytes; false, with the system's reason in *error, when
// it cannot be read.
bool read_whole_file(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

// The whole file; dies when it cannot be read.
std::vector<uint8_t> read_file(const std::string& path);

// Permission bits of an existing file; dies when it cannot be examined.
mode_t file_mode(const std::string& path);

// Permission bits for a new file, 0666 less the umask, and for a new
// program, 0777 less the umask: what editors and linkers give what they write.
mode_t new_file_mode();
mode_t new_program_mode();

// Whether path can be written: it is no folder, and what stands on the way to
// its folder are folders, or nothing yet (write_files_atomically makes them);
// false with the reason in *error.
bool can_write(const std::string& path, std::string* error);

struct output_file {
    std::string path;
    const uint8_t* data;
    size_t size;
    mode_t mode;
};

// Writes each output to a new file beside its path and, once all of them are
// whole, renames them into place, so that each path holds either its old
// contents or all of the new ones. Folders missing on the way to an output
// are made first (and stay); on failure, or when the run is interrupted,
// nothing new is left behind: no new file, and no folder it made.
void write_files_atomically(const std::vector<output_file>& outputs);
void write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode);
