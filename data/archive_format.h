// data/archive_format.h -- the appended archive as it lies on disk: one
// definition for the engine's reader (data/archive.cpp) and the disk tools'
// writer and inspector (tools/korvite/archive_writer.cpp).
//
// From the end of the host file back, every integer 32-bit little-endian:
//   trailer    16 bytes: N, the number of rows; D, the data area's size; the
//              magic "korvite," (8 bytes, no terminating zero)
//   directory  N rows of 28 bytes, scrambled as one run of bytes
//   data area  D bytes; each entry lies at its offset from the area's start
// A row, unscrambled: name (13 bytes, zero-terminated, 12 characters at most),
// method (0 stored, 1 LZSS), 2 bytes not read, offset, unpacked size, stored
// size. Plain bytes in and out: nothing here touches files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "data/little_endian.h"

inline constexpr size_t archive_trailer_size = 16;
inline constexpr size_t archive_row_size = 28;

// Trailer fields, by offset.
inline constexpr size_t trailer_row_count = 0;
inline constexpr size_t trailer_data_size = 4;
inline constexpr size_t trailer_magic = 8;
inline constexpr char archive_magic[8] = {'k', 'o', 'r', 'v', 'i', 't', 'e', ','};
static_assert(trailer_magic + sizeof archive_magic == archive_trailer_size);

// Row fields, by offset.
inline constexpr size_t row_name = 0;
inline constexpr size_t archive_name_field = 13;  // 12 characters and the terminating zero
inline constexpr size_t row_method = 13;
inline constexpr size_t row_offset = 16;
inline constexpr size_t row_unpacked = 20;
inline constexpr size_t row_stored = 24;
static_assert(row_name + archive_name_field == row_method);
static_assert(row_stored + 4 == archive_row_size);

inline constexpr uint8_t method_stored = 0;
inline constexpr uint8_t method_lzss = 1;

// A row's fields after its name.
struct archive_entry {
    uint8_t method;
    uint32_t offset;    // from the start of the data area
    uint32_t unpacked;  // the length the entry loads as, for method 1
    uint32_t stored;    // bytes the entry occupies in the data area
};

inline archive_entry read_entry(const uint8_t* row) {
    return {row[row_method], get_u32(row + row_offset), get_u32(row + row_unpacked),
            get_u32(row + row_stored)};
}

// Writes the fields after the name; the two unread bytes are left as they are.
inline void write_entry(uint8_t* row, const archive_entry& entry) {
    row[row_method] = entry.method;
    put_u32(row + row_offset, entry.offset);
    put_u32(row + row_unpacked, entry.unpacked);
    put_u32(row + row_stored, entry.stored);
}

// Byte i of the directory is XORed with 51 * i (mod 256); doing it twice gives
// the bytes back, so the same step scrambles and unscrambles.
inline void archive_scramble(uint8_t* bytes, size_t count) {
    uint8_t key = 0;
    for (size_t i = 0; i < count; ++i) {
        bytes[i] ^= key;
        key = static_cast<uint8_t>(key + 51);
    }
}

// What a file's trailer says, and where the parts it describes begin.
struct archive_trailer {
    // none: no magic (or a file too short for a trailer); damaged: the magic
    // is there but the directory or the data area would begin before the
    // file does; present otherwise, even with no rows.
    enum state_t { none, present, damaged } state = none;
    uint32_t row_count = 0;  // N
    uint32_t data_size = 0;  // D
    uint64_t start = 0;      // where the data area, and the archive, begins: the host's length
    uint64_t directory = 0;  // where the directory begins
};

// trailer points at the last archive_trailer_size bytes of a file of
// file_length bytes; it is not read when the file is shorter than that.
inline archive_trailer parse_trailer(const uint8_t* trailer, uint64_t file_length) {
    archive_trailer t;
    if (file_length < archive_trailer_size ||
        memcmp(trailer + trailer_magic, archive_magic, sizeof archive_magic) != 0)
        return t;
    t.row_count = get_u32(trailer + trailer_row_count);
    t.data_size = get_u32(trailer + trailer_data_size);
    uint64_t below = archive_trailer_size + uint64_t{archive_row_size} * t.row_count + t.data_size;
    if (below > file_length) {
        t.state = archive_trailer::damaged;
        return t;
    }
    t.state = archive_trailer::present;
    t.start = file_length - below;
    t.directory = t.start + t.data_size;
    return t;
}

// The trailer of n rows over a data area of data_size bytes.
inline void write_trailer(uint8_t* trailer, uint32_t n, uint32_t data_size) {
    put_u32(trailer + trailer_row_count, n);
    put_u32(trailer + trailer_data_size, data_size);
    memcpy(trailer + trailer_magic, archive_magic, sizeof archive_magic);
}
