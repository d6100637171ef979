// tools/korvite/disk_palette.cpp -- the ruling palette of a disk or a GIF.
#include "tools/korvite/disk_palette.h"

#include <cstdlib>

#include "app/disk.h"
#include "data/archive.h"
#include "tools/korvite/picture_in.h"
#include "tools/korvite/tool.h"

// The flags byte's top bit says a table is present, and its low three bits n give 2^(n+1) entries:
// n = 7 gives 256 entries, 768 bytes; n = 0 gives 2 entries, 6 bytes. A file shorter than 13 bytes
// plus the table gives false.
bool global_table(const std::vector<uint8_t>& gif, std::vector<uint8_t>* table) {
    // Signature and version (6 bytes), screen width and height, flags.
    constexpr size_t flags_at = 10, table_at = 13;
    if (gif.size() < table_at || !(gif[flags_at] & 0x80)) return false;
    size_t size = size_t{3} << ((gif[flags_at] & 7) + 1);
    if (gif.size() < table_at + size) return false;
    table->assign(gif.begin() + table_at, gif.begin() + long(table_at + size));
    return true;
}

// A GIF gives its own table. Anything else must end in an intact archive holding the ruling
// picture, whose table is read the same way. A damaged or absent archive, or no ruling picture in
// it, ends the run.
ruling_palette read_ruling_palette(const char* path) {
    std::vector<uint8_t> file = read_file(path);
    ruling_palette p;
    if (format_of(file) == picture_format::gif) {
        p.from = path;
        if (!global_table(file, &p.table))
            die("%s has no global colour table to take a palette from", path);
        return p;
    }
    archive_found found = find_archive(file.data(), file.size());
    if (found.state == archive_found::damaged) die("%s: damaged archive", path);
    if (found.state == archive_found::none)
        die("%s is neither a GIF nor a disk: it ends in no archive", path);
    open_archive(path);
    const char* ruling = picture_names[ruling_picture];
    if (l_findfile(ruling) < 0) die("%s: its archive holds no %s", path, ruling);
    uint8_t* bytes = nullptr;
    int32_t size = l_loadfile(ruling, &bytes, 0);
    std::vector<uint8_t> gif(bytes, bytes + size);
    free(bytes);
    p.from = std::string(ruling) + " in " + path;
    if (!global_table(gif, &p.table)) die("%s has no global colour table", p.from.c_str());
    return p;
}
