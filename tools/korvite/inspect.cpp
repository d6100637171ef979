// tools/korvite/inspect.cpp -- korvite list and korvite cat, and the listing
// row that list and pack print.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/archive.h"
#include "tools/korvite/options.h"
#include "tools/korvite/tool.h"

void print_row(const archive_row& row) {
    // A stored entry loads as its stored bytes, whatever its unpacked field says.
    uint32_t loads_as = row.method == method_stored ? row.stored : row.unpacked;
    // Columns as wide as their longest text: a name that fills its field, and
    // "method 255", so that every row lines up.
    printf("%-*s  %-10s  %10u  %10u\n", static_cast<int>(archive_name_full), row.name.c_str(),
           method_name(row.method).c_str(), row.stored, loads_as);
}

namespace {

int list(int argc, char** argv) {
    const char* path = parse_command_line(argc, argv, {}, {"FILE"})[0];
    std::vector<uint8_t> file = read_file(path);
    archive_found found = find_archive(file.data(), file.size());
    if (found.state == archive_found::damaged) die("%s: damaged archive", path);
    if (found.rows.empty()) die("%s holds no archive", path);
    for (const archive_row& row : found.rows) print_row(row);
    if (fflush(stdout) != 0) die("cannot write to stdout: %s", strerror(errno));
    return 0;
}

// Through the engine's own loading, so that what it prints is what the player
// would get: a name not in the archive comes from disk.
int cat(int argc, char** argv) {
    std::vector<const char*> operands = parse_command_line(argc, argv, {}, {"FILE", "NAME"});
    open_archive(operands[0]);
    uint8_t* bytes = nullptr;
    int32_t size = l_loadfile(operands[1], &bytes, 0);
    size_t written = fwrite(bytes, 1, static_cast<size_t>(size), stdout);
    free(bytes);
    if (written != static_cast<size_t>(size) || fflush(stdout) != 0)
        die("cannot write to stdout: %s", strerror(errno));
    return 0;
}

}  // namespace

extern const command list_verb = {
    "list", "FILE", "show the entries of the archive at the end of FILE",
    "One row per entry: name, method (stored or lzss), the bytes it takes in the\n"
    "archive and the length it loads as. A FILE without an archive is an error.\n",
    list};

extern const command cat_verb = {
    "cat", "FILE NAME", "write entry NAME to stdout, loaded as the player loads it",
    "A NAME the archive does not hold is read from a file of that name in the\n"
    "current folder, as the player does.\n",
    cat};
