// data/archive.cpp -- the appended archive and file loading.
#include "data/archive.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/archive_format.h"
#include "data/heap.h"
#include "data/lzss.h"
#include "data/names.h"
#include "system/sys.h"

static bool present;        // false until open_archive accepts a trailer
static char* archive_path;  // own copy of the path, opened anew for every load
static int32_t row_count;   // N from the trailer
static uint8_t* directory;  // N unscrambled rows, from the general heap
static int64_t data_base;   // file position of the data area's first byte
static uint32_t data_size;  // D from the trailer

// Forgets an archive opened before, so that a second open_archive starts clean.
static void forget_archive() {
    present = false;
    free(archive_path);
    free(directory);
    archive_path = nullptr;
    directory = nullptr;
    row_count = 0;
}

// The trailer at the end of f; none when the file is too short for one or
// cannot be read there.
static archive_trailer read_trailer(FILE* f) {
    uint8_t trailer[archive_trailer_size];
    int64_t length = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    if (length < int64_t{archive_trailer_size} ||
        fseek(f, -int64_t{archive_trailer_size}, SEEK_END) != 0 ||
        fread(trailer, 1, archive_trailer_size, f) != archive_trailer_size)
        return {};
    return parse_trailer(trailer, static_cast<uint64_t>(length));
}

void open_archive(const char* path) {
    forget_archive();
    FILE* f = fopen(path, "rb");
    if (!f) return;
    archive_trailer t = read_trailer(f);
    if (t.state == archive_trailer::none || t.row_count == 0) {
        fclose(f);
        return;
    }
    // The magic is there, so the rest must be too: rows and data that do not
    // fit in the file are damage, not something to read as garbage.
    if (t.state == archive_trailer::damaged) s_panic("open_archive: damaged archive");

    size_t directory_size = archive_row_size * t.row_count;
    present = true;
    archive_path = static_cast<char*>(malloc(strlen(path) + 1));
    directory = static_cast<uint8_t*>(malloc(directory_size));
    if (!archive_path || !directory) s_panic("open_archive: memory!");
    strcpy(archive_path, path);
    row_count = static_cast<int32_t>(t.row_count);
    data_size = t.data_size;
    data_base = static_cast<int64_t>(t.start);
    if (fseek(f, static_cast<int64_t>(t.directory), SEEK_SET) != 0 ||
        fread(directory, 1, directory_size, f) != directory_size)
        s_panic("open_archive: damaged archive");
    archive_scramble(directory, directory_size);
    fclose(f);
}

int32_t l_findfile(const char* name) {
    if (!present) return -1;
    // A row's name ends at its zero or at the end of its field, whichever
    // comes first, so that a row without a terminator is never read past.
    for (int32_t i = 0; i < row_count; ++i) {
        const uint8_t* row = directory + size_t(i) * archive_row_size;
        if (same_name(name, reinterpret_cast<const char*>(row + row_name), archive_name_field))
            return i;
    }
    return -1;
}

// Reads size bytes at the current position into buffer; a short read is never
// taken for the whole file.
static void read_exactly(FILE* f, uint8_t* buffer, int32_t size, const char* name) {
    if (fread(buffer, 1, static_cast<size_t>(size), f) != static_cast<size_t>(size)) {
        fclose(f);
        s_panic("l_loadfile: %s is damaged", name);
    }
}

static int32_t load_from_disk(const char* name, uint8_t** out, int32_t a) {
    FILE* f = fopen(name, "rb");
    // A name that opens but cannot be read (a folder) is not a file either.
    if (f && getc(f) == EOF && ferror(f)) {
        fclose(f);
        f = nullptr;
    }
    if (!f) s_panic("l_loadfile: %s not found", name);
    int64_t length = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    if (length < 0 || length > INT32_MAX) {
        fclose(f);
        s_panic("l_loadfile: %s is too large", name);
    }
    int32_t size = static_cast<int32_t>(length);
    uint8_t* buffer = static_cast<uint8_t*>(l_alloc(size, a));
    rewind(f);
    read_exactly(f, buffer, size, name);
    fclose(f);
    *out = buffer;
    return size;
}

// Opens the archive again, positioned at the entry's first byte. Losing the
// archive file after open_archive accepted it means the entry cannot be had.
static FILE* open_entry(uint32_t offset) {
    FILE* f = fopen(archive_path, "rb");
    if (!f) s_panic("l_loadfile: %s not found", archive_path);
    if (fseek(f, data_base + offset, SEEK_SET) != 0) {
        fclose(f);
        return nullptr;
    }
    return f;
}

static int32_t load_entry(const char* name, const archive_entry& entry, uint8_t** out, int32_t a) {
    if (entry.method != method_stored && entry.method != method_lzss)
        s_panic("l_loadfile: %s: unsupported compression type", name);
    uint32_t length = entry.method == method_stored ? entry.stored : entry.unpacked;
    // A compressed entry that claims more than its stored bytes can expand to
    // is refused before its buffer is asked for, so that a damaged row cannot
    // make the general heap hand out gigabytes.
    if (uint64_t{entry.offset} + entry.stored > data_size || entry.stored > INT32_MAX ||
        length > INT32_MAX ||
        (entry.method == method_lzss &&
         uint64_t{length} > uint64_t{entry.stored} * lzss_max_expansion))
        s_panic("l_loadfile: %s is damaged", name);
    int32_t size = static_cast<int32_t>(length);
    uint8_t* buffer = static_cast<uint8_t*>(l_alloc(size, a));
    *out = buffer;
    // An empty compressed entry has nothing to decode.
    if (entry.method == method_lzss && size == 0) return 0;
    FILE* f = open_entry(entry.offset);
    if (!f) s_panic("l_loadfile: %s is damaged", name);
    if (entry.method == method_stored)
        read_exactly(f, buffer, size, name);
    else
        lzss_decode(f, buffer, size, static_cast<int32_t>(entry.stored));
    fclose(f);
    return size;
}

int32_t l_loadfile(const char* name, uint8_t** out, int32_t a) {
    int32_t index = l_findfile(name);
    if (index < 0) return load_from_disk(name, out, a);
    return load_entry(name, read_entry(directory + size_t(index) * archive_row_size), out, a);
}
