// tools/korvite/pack.cpp -- korvite pack: an archive of files, on its own or
// appended to a copy of a program.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data/names.h"
#include "tools/korvite/options.h"
#include "tools/korvite/pack.h"
#include "tools/korvite/tool.h"

namespace {

// onto and out point into argv; files holds copies of the FILE operands.
struct pack_options {
    bool store = false;
    const char* onto = nullptr;
    const char* out = nullptr;
    std::vector<std::string> files;
};

pack_options parse_options(int argc, char** argv) {
    pack_options o;
    std::vector<const char*> operands = parse_command_line(
        argc, argv, {flag_option("--store", &o.store), value_option("--onto", &o.onto)},
        {"OUT", "FILE..."});
    // operands has at least two entries here, because parse_command_line ends the process unless
    // OUT and one FILE are given.
    o.out = operands[0];
    o.files.assign(operands.begin() + 1, operands.end());
    return o;
}

std::string base_name(const std::string& path) {
    // With no '/', rfind gives npos and npos + 1 wraps to 0, keeping the whole path. A path ending
    // in '/' gives an empty name, which check_names refuses.
    return path.substr(path.rfind('/') + 1);
}

// Every entry needs a name that fits a row and that no other entry shares,
// letter case aside, since the player finds names that way.
void check_names(const std::vector<std::string>& files) {
    // Each name is compared with every earlier one, and the first clash or bad name ends the verb
    // before any file is read.
    for (size_t i = 0; i < files.size(); ++i) {
        std::string name = base_name(files[i]);
        if (name.empty()) die("%s: no file name", files[i].c_str());
        if (name.size() > archive_name_full)
            die("%s: the name %s is longer than %zu characters", files[i].c_str(), name.c_str(),
                archive_name_full);
        for (size_t j = 0; j < i; ++j)
            if (same_name(name.c_str(), base_name(files[j]).c_str()))
                die("%s and %s would have the same name in the archive", files[j].c_str(),
                    files[i].c_str());
    }
}

}  // namespace

// A file that does not end in an archive is returned whole.
std::vector<uint8_t> host_bytes(const std::string& path) {
    std::vector<uint8_t> bytes = read_file(path);
    archive_found found = find_archive(bytes.data(), bytes.size());
    if (found.state == archive_found::damaged) die("%s ends in a damaged archive", path.c_str());
    // Cutting at the old archive's start makes a new archive replace it rather than stack on top
    // of it.
    if (found.state == archive_found::present) bytes.resize(found.start);
    return bytes;
}

// Every file is packed before anything is appended, so a file that is too large ends the verb with
// out untouched.
std::vector<archive_row> append_files(std::vector<uint8_t>& out,
                                      const std::vector<pack_file>& files, bool store) {
    std::vector<packed_entry> entries;
    for (const pack_file& f : files) {
        // The player takes a file's length as a signed 32-bit count.
        if (f.contents.size() > INT32_MAX) die("%s is larger than 2 GiB", f.name.c_str());
        entries.push_back(
            pack_entry(f.name, f.contents, store || f.name.size() > archive_name_max));
    }
    // If append_archive fails, the verb ends before anything is written to disk.
    if (!append_archive(out, entries)) die("the archive's data would pass 4 GiB");
    std::vector<archive_row> rows;
    for (const packed_entry& e : entries) rows.push_back(e.row);
    return rows;
}

namespace {

int pack(int argc, char** argv) {
    pack_options o = parse_options(argc, argv);
    check_names(o.files);
    std::vector<uint8_t> out;
    // A fresh archive gets the default mode for new files; with --onto, OUT takes the host
    // program's permission bits.
    mode_t mode = new_file_mode();
    if (o.onto) {
        out = host_bytes(o.onto);
        mode = file_mode(o.onto);
    }
    std::vector<pack_file> files;
    for (const std::string& path : o.files) files.push_back({base_name(path), read_file(path)});
    std::vector<archive_row> rows = append_files(out, files, o.store);
    // Rows are printed only after OUT has been written.
    write_file_atomically(o.out, out, mode);
    for (const archive_row& row : rows) print_row(row);
    return 0;
}

}  // namespace

extern const command pack_verb = {
    "pack", "[--store] [--onto EXE] OUT FILE...",
    "write an archive of the FILEs to OUT; with --onto, OUT is EXE with it appended",
    "Each entry is named by its FILE's base name: 12 characters at most, or 13 for\n"
    "an entry that is then stored as is; two names may not differ only in letter\n"
    "case. Entries are compressed with LZSS unless --store is given or it would not\n"
    "make them smaller. An archive EXE already ends in is replaced, not stacked, and\n"
    "OUT keeps EXE's permission bits. One row is printed for each entry.\n",
    pack};
