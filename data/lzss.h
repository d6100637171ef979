// data/lzss.h -- the LZSS decoder for compressed archive entries, and the
// stream's constants, which the disk tools' encoder (tools/korvite/
// lzss_encode.cpp) writes by.
//
// Owns the decoder's state: a 4096-byte ring window and the counts of one
// decode. l_loadfile is its only caller; decodes never overlap.
//
// The stream: a flag byte announces the next eight items, bit 0 first; a 1 bit
// is a literal byte, a 0 bit a two-byte reference b1 b2 to the absolute window
// position b1 | (b2 & 0xF0) << 4 with length (b2 & 0x0F) + 3. There is no end
// marker: the decode ends with the last byte it has to produce.
#pragma once
#include <cstdint>
#include <cstdio>

inline constexpr uint32_t lzss_window_size = 4096;  // positions are 12 bits
inline constexpr uint32_t lzss_min_length = 3;
inline constexpr uint32_t lzss_max_length = 18;
inline constexpr uint32_t lzss_items_per_flag = 8;
// A decode writes from here on, after window bytes 0..4077 set to lzss_fill;
// bytes 4078..4095 keep what the previous decode left.
inline constexpr uint32_t lzss_first_write = lzss_window_size - lzss_max_length;
inline constexpr uint8_t lzss_fill = ' ';

// A reference's two bytes and what they say.
inline constexpr uint32_t lzss_position(uint32_t b1, uint32_t b2) {
    return b1 | (b2 & 0xF0) << 4;
}
inline constexpr uint32_t lzss_length(uint32_t b2) {
    return (b2 & 0x0F) + lzss_min_length;
}
inline constexpr uint8_t lzss_b1(uint32_t position) {
    return static_cast<uint8_t>(position & 0xFF);
}
inline constexpr uint8_t lzss_b2(uint32_t position, uint32_t length) {
    return static_cast<uint8_t>((position >> 4 & 0xF0) | (length - lzss_min_length));
}
static_assert(lzss_position(lzss_b1(0xABC), lzss_b2(0xABC, 7)) == 0xABC &&
                  lzss_length(lzss_b2(0xABC, 7)) == 7,
              "the two bytes carry a position and a length back");
static_assert(lzss_position(0xFF, 0xFF) == lzss_window_size - 1 &&
                  lzss_length(0xFF) == lzss_max_length,
              "the bytes reach every position and length there is");

// No stream makes more than 9 output bytes of each input byte: the densest,
// a flag byte and eight two-byte references of 18 bytes, makes 144 of 17
// (the quotient below, rounded up).
inline constexpr int32_t lzss_max_expansion =
    (lzss_items_per_flag * lzss_max_length + 2 * lzss_items_per_flag) /
    (1 + 2 * lzss_items_per_flag);
static_assert(lzss_max_expansion == 9);

// Decodes from input, positioned at the entry's first byte, into output: writes
// exactly size bytes and reads at most stored bytes, one at a time through the
// stream's buffer; leaves the file open. Window bytes 0..4077 start as spaces,
// 4078..4095 keep what the previous decode left there. When the input runs
// out first: "lzss_decode: premature end of input file (%d bytes left)", with
// the count of output bytes still missing. A size of 0 reads nothing.
void lzss_decode(FILE* input, uint8_t* output, int32_t size, int32_t stored);
