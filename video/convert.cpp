// video/convert.cpp -- mask decoding, converter matching, the converters and the
// lookup tables they read.
#include "video/convert.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define CONVERT_AVX2 1
#endif

#include "system/sys.h"
#include "video/display.h"

// Pixels are little-endian words in memory; the converters load and store them
// as native words.
static_assert(std::endian::native == std::endian::little);

v_pixelformat dx_format{};
dx_converter dx_convert = nullptr;

// ---- Lookup tables, built by the compiler from the scaling rule.

namespace {

using lut = std::array<dx_lut_entry, 256>;

// A 5-bit or 6-bit channel value scaled to 0..255, rounded down.
constexpr uint32_t e5(uint32_t x) {
    return x * 255 / 31;
}
constexpr uint32_t e6(uint32_t x) {
    return x * 255 / 63;
}

// The scaled channels a byte value v carries: as a pixel's low byte, blue in
// bits 4-0 and green's low three bits in bits 7-5; as its high byte, green's
// high three bits in bits 2-0 and red in bits 7-3.
struct byte_channels {
    uint32_t blue, green_low;  // as the low byte
    uint32_t red, green_high;  // as the high byte
};

constexpr byte_channels channels(uint32_t v) {
    return {e5(v & 31), e6(v >> 5), e5(v >> 3), e6((v & 7) * 8)};
}

// The two green halves are scaled apart, so their sum stays below 256 and a
// converted pixel is one addition with no carry between channels.
static_assert(e6(7) + e6(56) == 254);

constexpr dx_lut_entry xrgb_entry(uint32_t v) {
    byte_channels c = channels(v);
    return {c.blue | c.green_low << 8, c.red << 16 | c.green_high << 8};
}

constexpr dx_lut_entry xbgr_entry(uint32_t v) {
    byte_channels c = channels(v);
    return {c.blue << 16 | c.green_low << 8, c.red | c.green_high << 8};
}

// The colour bytes one byte up, and alpha 0xFF from the low part alone, so that
// it enters each pixel once.
constexpr dx_lut_entry with_alpha(dx_lut_entry e) {
    return {(e.low << 8) + 0xFF, e.high << 8};
}

template <typename Entry>
constexpr lut make_lut(Entry entry) {
    lut table{};
    for (uint32_t v = 0; v < 256; ++v) table[v] = entry(v);
    return table;
}

}  // namespace

alignas(64) constexpr lut dx_lut_xrgb = make_lut(xrgb_entry);
alignas(64) constexpr lut dx_lut_xbgr = make_lut(xbgr_entry);
alignas(64) constexpr lut dx_lut_rgba = make_lut([](uint32_t v) {
    return with_alpha(xrgb_entry(v));
});
alignas(64) constexpr lut dx_lut_bgra = make_lut([](uint32_t v) {
    return with_alpha(xbgr_entry(v));
});

// ---- Formats

void dx_decodemask(uint32_t mask, uint8_t* width, uint8_t* shift) {
    if (mask == 0) {
        *width = 0;
        *shift = 0;
        return;
    }
    int low = std::countr_zero(mask);
    int run = std::countr_one(mask >> low);
    // Widened, since a run that reaches bit 31 leaves a shift by 32.
    uint64_t rest = uint64_t{mask} >> (low + run);
    if (rest != 0) s_panic("dx_decodemask: invalid mask (%08lx)", static_cast<unsigned long>(rest));
    *width = static_cast<uint8_t>(run);
    *shift = static_cast<uint8_t>(low);
}

const dx_converter_row dx_converters[11] = {
    {16, 0xF800, 0x07E0, 0x001F, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, dx_565_xrgb32},
    {16, 0xF800, 0x07E0, 0x001F, 0, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0, dx_565_xbgr32},
    {16, 0xF800, 0x07E0, 0x001F, 0, 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF,
     dx_565_rgba32},
    {16, 0xF800, 0x07E0, 0x001F, 0, 32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF,
     dx_565_bgra32},
    {16, 0xF800, 0x07E0, 0x001F, 0, 24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, dx_565_rgb24},
    {16, 0xF800, 0x07E0, 0x001F, 0, 24, 0x000000FF, 0x0000FF00, 0x00FF0000, 0, dx_565_bgr24},
    {16, 0xF800, 0x07E0, 0x001F, 0, 16, 0xF800, 0x07E0, 0x001F, 0, dx_copy16},
    {16, 0xF800, 0x07E0, 0x001F, 0, 16, 0x001F, 0x07E0, 0xF800, 0, dx_565_bgr565},
    {16, 0xF800, 0x07E0, 0x001F, 0, 16, 0x7C00, 0x03E0, 0x001F, 0, dx_565_555},
    {16, 0xF800, 0x07E0, 0x001F, 0, 16, 0x001F, 0x03E0, 0x7C00, 0, dx_565_bgr555},
    {32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0,
     dx_copy32},
};

static bool matches(const dx_converter_row& row) {
    const v_pixelformat& s = v_format;
    const v_pixelformat& d = dx_format;
    return row.src_depth == static_cast<uint32_t>(v_bpp) && row.src_red == s.red_mask &&
           row.src_green == s.green_mask && row.src_blue == s.blue_mask &&
           row.src_alpha == s.alpha_mask && row.dst_depth == static_cast<uint32_t>(d.depth) &&
           row.dst_red == d.red_mask && row.dst_green == d.green_mask &&
           row.dst_blue == d.blue_mask && row.dst_alpha == d.alpha_mask;
}

bool dx_findconverter() {
    for (const dx_converter_row& row : dx_converters) {
        if (matches(row)) {
            dx_convert = row.convert;
            return true;
        }
    }
    return false;
}

// ---- Table converters
//
// Each keeps its two per-call values, the items per row and the row skip (the
// destination pitch less the bytes a row writes), in locals, and reads the
// source straight on. The table loops are bound by their loads (two bytes and
// two table parts per pixel): built without -O3, where the compiler would
// emulate gathers through the stack and run slower. Words are stored through
// memcpy, which becomes a plain move at any alignment.
//
// Where the processor has AVX2, the 32-bit converters take 16 pixels at once
// and compute the table rule's channels instead of loading them: e5 is
// (x * 1053) >> 7 and e6 is (x * 259 + 3) >> 6 in 16-bit lanes, exact over
// their inputs (the tables are made from the same rule and a test compares
// every pixel value). The pixels left at the end of a row go through the table.

namespace {

void store32(uint8_t* p, uint32_t x) {
    std::memcpy(p, &x, 4);
}
void store64(uint8_t* p, uint64_t x) {
    std::memcpy(p, &x, 8);
}

// The low part of the low byte's entry plus the high part of the high byte's.
uint32_t lookup(const dx_lut_entry* table, const uint8_t* pixel) {
    return table[pixel[0]].low + table[pixel[1]].high;
}

// Four pixels per pass, stored as two 64-bit words; the pixels left over at the
// end of a row one by one.
void convert_lut32(const dx_lut_entry* __restrict table, uint8_t* __restrict dst, int32_t dst_pitch,
                   const uint8_t* __restrict src, int32_t src_pitch, int32_t rows) {
    const int32_t items = src_pitch / 2;
    const ptrdiff_t skip = ptrdiff_t{dst_pitch} - ptrdiff_t{items} * 4;
    const int32_t quads = items / 4;
    const int32_t rest = items % 4;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t i = 0; i < quads; ++i) {
            uint64_t p0 = lookup(table, src), p1 = lookup(table, src + 2);
            uint64_t p2 = lookup(table, src + 4), p3 = lookup(table, src + 6);
            store64(dst, p0 | p1 << 32);
            store64(dst + 8, p2 | p3 << 32);
            src += 8;
            dst += 16;
        }
        for (int32_t i = 0; i < rest; ++i) {
            store32(dst, lookup(table, src));
            src += 2;
            dst += 4;
        }
        dst += skip;
    }
}

// The byte order of a 32-bit result, lowest address first.
enum class order { xrgb, xbgr, rgba, bgra };

// The vector path's arithmetic gives the scaling rule's value for every input.
constexpr bool vector_rule_exact() {
    for (uint32_t x = 0; x < 32; ++x)
        if (e5(x) != (x * 1053) >> 7) return false;
    for (uint32_t x = 0; x < 64; ++x)
        if (e6(x) != (x * 259 + 3) >> 6) return false;
    return true;
}
static_assert(vector_rule_exact());

#ifdef CONVERT_AVX2
#define AVX2 __attribute__((target("avx2")))

AVX2 __m256i scale5(__m256i v) {
    return _mm256_srli_epi16(_mm256_mullo_epi16(v, _mm256_set1_epi16(1053)), 7);
}

AVX2 __m256i scale6(__m256i v) {
    __m256i times = _mm256_mullo_epi16(v, _mm256_set1_epi16(259));
    return _mm256_srli_epi16(_mm256_add_epi16(times, _mm256_set1_epi16(3)), 6);
}

// Two byte values per 16-bit lane, first at the lower address.
AVX2 __m256i bytes(__m256i first, __m256i second) {
    return _mm256_or_si256(first, _mm256_slli_epi16(second, 8));
}

// 16 pixels of 5-6-5 into 16 results, the first eight at out, the rest after.
template <order o>
AVX2 void convert16(uint8_t* out, __m256i x) {
    __m256i blue = scale5(_mm256_and_si256(x, _mm256_set1_epi16(31)));
    __m256i red = scale5(_mm256_srli_epi16(x, 11));
    __m256i green_bits = _mm256_srli_epi16(x, 5);
    __m256i green = _mm256_add_epi16(scale6(_mm256_and_si256(green_bits, _mm256_set1_epi16(7))),
                                     scale6(_mm256_and_si256(green_bits, _mm256_set1_epi16(56))));
    const __m256i alpha = _mm256_set1_epi16(0xFF);
    __m256i low, high;  // bytes 0 and 1, bytes 2 and 3 of each result
    if constexpr (o == order::xrgb) low = bytes(blue, green), high = red;
    if constexpr (o == order::xbgr) low = bytes(red, green), high = blue;
    if constexpr (o == order::rgba) low = bytes(alpha, blue), high = bytes(green, red);
    if constexpr (o == order::bgra) low = bytes(alpha, red), high = bytes(green, blue);
    // The interleave works within 128-bit lanes: pixels 0-3 and 8-11 come out
    // in a, 4-7 and 12-15 in b.
    __m256i a = _mm256_unpacklo_epi16(low, high), b = _mm256_unpackhi_epi16(low, high);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(a, b, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32),
                        _mm256_permute2x128_si256(a, b, 0x31));
}

template <order o>
AVX2 void convert_avx2(const dx_lut_entry* __restrict table, uint8_t* __restrict dst,
                       int32_t dst_pitch, const uint8_t* __restrict src, int32_t src_pitch,
                       int32_t rows) {
    const int32_t items = src_pitch / 2;
    const ptrdiff_t skip = ptrdiff_t{dst_pitch} - ptrdiff_t{items} * 4;
    const int32_t blocks = items / 16;
    const int32_t rest = items % 16;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t i = 0; i < blocks; ++i) {
            convert16<o>(dst, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)));
            src += 32;
            dst += 64;
        }
        for (int32_t i = 0; i < rest; ++i) {
            store32(dst, lookup(table, src));
            src += 2;
            dst += 4;
        }
        dst += skip;
    }
}

bool has_avx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

// A 32-bit converter: the vector path where there is one, else the table loop.
template <order o>
void convert32(const dx_lut_entry* table, uint8_t* dst, int32_t dst_pitch, const uint8_t* src,
               int32_t src_pitch, int32_t rows) {
#ifdef CONVERT_AVX2
    if (has_avx2()) return convert_avx2<o>(table, dst, dst_pitch, src, src_pitch, rows);
#endif
    convert_lut32(table, dst, dst_pitch, src, src_pitch, rows);
}

// Four pixels make three whole words; the pixels left over at the end of a row
// are written three bytes each, so nothing beyond the row is touched.
void convert_lut24(const dx_lut_entry* __restrict table, uint8_t* __restrict dst, int32_t dst_pitch,
                   const uint8_t* __restrict src, int32_t src_pitch, int32_t rows) {
    const int32_t items = src_pitch / 2;
    const ptrdiff_t skip = ptrdiff_t{dst_pitch} - ptrdiff_t{items} * 3;
    const int32_t quads = items / 4;
    const int32_t rest = items % 4;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t i = 0; i < quads; ++i) {
            uint32_t p0 = lookup(table, src), p1 = lookup(table, src + 2);
            uint32_t p2 = lookup(table, src + 4), p3 = lookup(table, src + 6);
            store32(dst, p0 | p1 << 24);
            store32(dst + 4, p1 >> 8 | p2 << 16);
            store32(dst + 8, p2 >> 16 | p3 << 8);
            src += 8;
            dst += 12;
        }
        for (int32_t i = 0; i < rest; ++i) {
            uint32_t p = lookup(table, src);
            std::memcpy(dst, &p, 3);
            src += 2;
            dst += 3;
        }
        dst += skip;
    }
}

}  // namespace

void dx_565_xrgb32(uint8_t* dst, int32_t dst_pitch, const uint8_t* src, int32_t src_pitch,
                   int32_t rows) {
    convert32<order::xrgb>(dx_lut_xrgb.data(), dst, dst_pitch, src, src_pitch, rows);
}

void dx_565_xbgr32(uint8_t* dst, int32_t dst_pitch, const uint8_t* src, int32_t src_pitch,
                   int32_t rows) {
    convert32<order::xbgr>(dx_lut_xbgr.data(), dst, dst_pitch, src, src_pitch, rows);
}

void dx_565_rgba32(uint8_t* dst, int32_t dst_pitch, const uint8_t* src, int32_t src_pitch,
                   int32_t rows) {
    convert32<order::rgba>(dx_lut_rgba.data(), dst, dst_pitch, src, src_pitch, rows);
}

void dx_565_bgra32(uint8_t* dst, int32_t dst_pitch, const uint8_t* src, int32_t src_pitch,
                   int32_t rows) {
    convert32<order::bgra>(dx_lut_bgra.data(), dst, dst_pitch, src, src_pitch, rows);
}

void dx_565_rgb24(uint8_t* dst, int32_t dst_pitch, const uint8_t* src, int32_t src_pitch,
                  int32_t rows) {
    convert_lut24(dx_lut_xrgb.data(), dst, dst_pitch, src, src_pitch, rows);
}

void dx_565_bgr24(uint8_t* dst, int32_t dst_pitch, const uint8_t* src, int32_t src_pitch,
                  int32_t rows) {
    convert_lut24(dx_lut_xbgr.data(), dst, dst_pitch, src, src_pitch, rows);
}
