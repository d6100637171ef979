// data/little_endian.h -- 16- and 32-bit little-endian integers in byte
// arrays, the one way every file format here is read and written.
//
// Used by the archive (data/archive.cpp and the disk tools), the picture
// readers and the fuzz harnesses. Bytes are taken one by one, so any address
// will do and the host's own byte order does not matter.
#pragma once
#include <cstdint>

inline constexpr uint32_t get_u16(const uint8_t* p) {
    return p[0] | uint32_t{p[1]} << 8;
}

inline constexpr uint32_t get_u32(const uint8_t* p) {
    return p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline constexpr void put_u16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline constexpr void put_u32(uint8_t* p, uint32_t v) {
    put_u16(p, v);
    put_u16(p + 2, v >> 16);
}
