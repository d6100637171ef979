// tools/korvite/archive_writer.cpp -- writing and finding appended archives.
#include "tools/korvite/archive_writer.h"

#include <algorithm>
#include <cstring>

#include "tools/korvite/lzss_encode.h"

void encode_row(const archive_row& row, uint8_t* out) {
    // Zeroing first ends and pads a short name in its field.
    memset(out, 0, archive_row_size);
    // Longer names are cut to the field's length; a name of exactly that length is left with no
    // terminator.
    memcpy(out + row_name, row.name.data(), std::min(row.name.size(), archive_name_field));
    write_entry(out, {row.method, row.offset, row.unpacked, row.stored});
}

static archive_row decode_row(const uint8_t* in) {
    const char* name = reinterpret_cast<const char*>(in + row_name);
    archive_entry entry = read_entry(in);
    // strnlen stops at the field's end, so a full-length name without a terminator is read as its
    // 13 bytes.
    return {std::string(name, strnlen(name, archive_name_field)), entry.method, entry.offset,
            entry.unpacked, entry.stored};
}

void append_directory(std::vector<uint8_t>& out, const std::vector<archive_row>& rows,
                      uint32_t data_size) {
    std::vector<uint8_t> directory(rows.size() * archive_row_size);
    for (size_t i = 0; i < rows.size(); ++i) encode_row(rows[i], &directory[i * archive_row_size]);
    // All rows are encoded first and then scrambled as one block.
    archive_scramble(directory.data(), directory.size());
    out.insert(out.end(), directory.begin(), directory.end());
    uint8_t trailer[archive_trailer_size];
    write_trailer(trailer, static_cast<uint32_t>(rows.size()), data_size);
    out.insert(out.end(), trailer, trailer + sizeof trailer);
}

packed_entry pack_entry(const std::string& name, const std::vector<uint8_t>& contents, bool store) {
    packed_entry entry;
    entry.row.name = name;
    entry.row.unpacked = static_cast<uint32_t>(contents.size());
    // Compression is skipped for store and for empty contents; LZSS is kept only when it is
    // strictly smaller, so 100 bytes that pack to 100 stay stored.
    if (!store && !contents.empty()) {
        std::vector<uint8_t> packed = lzss_encode(contents.data(), contents.size());
        if (packed.size() < contents.size()) {
            entry.row.method = method_lzss;
            entry.bytes = std::move(packed);
        }
    }
    // This relies on a row's method starting out as method_stored.
    if (entry.row.method == method_stored) entry.bytes = contents;
    entry.row.stored = static_cast<uint32_t>(entry.bytes.size());
    return entry;
}

bool append_archive(std::vector<uint8_t>& out, std::vector<packed_entry>& entries) {
    uint64_t total = 0;
    for (const packed_entry& e : entries) total += e.bytes.size();
    // The size is checked before anything is appended, so on failure out is unchanged.
    if (total > UINT32_MAX) return false;
    std::vector<archive_row> rows;
    uint32_t offset = 0;
    for (packed_entry& e : entries) {
        // Offsets are running sums: entry sizes 10, 0 and 5 get offsets 0, 10 and 10, and 15 is
        // passed on as the data size.
        e.row.offset = offset;
        offset += static_cast<uint32_t>(e.bytes.size());
        out.insert(out.end(), e.bytes.begin(), e.bytes.end());
        rows.push_back(e.row);
    }
    append_directory(out, rows, offset);
    return true;
}

archive_found find_archive(const uint8_t* file, size_t size) {
    if (size < archive_trailer_size) return {};
    archive_found found{parse_trailer(file + size - archive_trailer_size, size), {}};
    if (found.state != archive_found::present) return found;
    // The bytes between the directory's start and the trailer are copied, then given the same
    // archive_scramble call that append_directory applied, to recover the rows.
    std::vector<uint8_t> directory(file + found.directory, file + size - archive_trailer_size);
    archive_scramble(directory.data(), directory.size());
    for (size_t i = 0; i < found.row_count; ++i)
        found.rows.push_back(decode_row(&directory[i * archive_row_size]));
    return found;
}

std::string method_name(uint8_t method) {
    if (method == method_stored) return "stored";
    if (method == method_lzss) return "lzss";
    // Any other value is named by its number, such as "method 7".
    return "method " + std::to_string(method);
}
