// platform/common/stretch.cpp -- the nearest-pixel stretch: the column map made
// once per size, each distinct target row built once and copied where rows
// repeat, colours moved between layouts by table.
#include "platform/common/stretch.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

static_assert(std::endian::native == std::endian::little, "pixels are little-endian words");

namespace {

// The target columns drawn for one size: where they start on the target, and
// the source column each takes. Made again only when the size changes.
struct column_map {
    int32_t rect_x = 0, rect_width = 0, target_width = -1, source_width = 0;  // made for
    int32_t first = 0;
    std::vector<int32_t> columns;
    bool span = false;  // columns run on one by one: a plain span of the source
};

thread_local column_map map;
thread_local std::vector<uint8_t> converted;  // a source row in the target's layout

struct mask_run {
    uint32_t shift, width;  // width 0: not a single run of bits
};

mask_run run_of(uint32_t mask) {
    if (mask == 0) return {0, 0};
    uint32_t shift = static_cast<uint32_t>(std::countr_zero(mask));
    uint64_t down = uint64_t{mask} >> shift;
    uint32_t width = static_cast<uint32_t>(std::countr_one(down));
    return (down >> width) == 0 ? mask_run{shift, width} : mask_run{0, 0};
}

bool fits(const mask_run& run, int32_t bytes, uint32_t low, uint32_t high) {
    return run.width >= low && run.width <= high &&
           run.shift + run.width <= static_cast<uint32_t>(bytes) * 8;
}

// One colour channel from the source word to the target word: down to bit 0,
// widened to 8 bits by repeating its top bits, repeated to 16 bits, cut to the
// target's width from the top and shifted into place.
struct channel_move {
    uint32_t from_shift, from_mask, widen_left, widen_right, narrow, to_shift;
};

channel_move move_of(uint32_t from_mask, uint32_t to_mask) {
    mask_run f = run_of(from_mask), t = run_of(to_mask);
    // A source channel of 4 to 8 bits reaches 8 bits with at most two copies.
    return {f.shift, (1u << f.width) - 1, 8 - f.width, 2 * f.width - 8, 16 - t.width, t.shift};
}

uint32_t channel(uint32_t v, const channel_move& m) {
    uint32_t c = (v >> m.from_shift) & m.from_mask;
    uint32_t c8 = (c << m.widen_left) | (c >> m.widen_right);
    return (((c8 << 8) | c8) >> m.narrow) << m.to_shift;
}

// Shifts, masks and ors distribute over or, and so does the whole move of a
// pixel: the target word is the or of what each source byte alone becomes.
// So a table of 256 words per source byte widens any pixel with one lookup
// per byte, from tables that stay in the first-level cache.
struct widening {
    core::pixel_layout from{}, to{};  // made for
    uint32_t bytes[4][256];
};

thread_local widening widen;

const widening& widening_for(const core::pixel_layout& from, const core::pixel_layout& to) {
    if (widen.from == from && widen.to == to) return widen;
    widen.from = from, widen.to = to;
    channel_move red = move_of(from.red, to.red), green = move_of(from.green, to.green),
                 blue = move_of(from.blue, to.blue);
    for (int32_t b = 0; b < from.bytes; ++b)
        for (uint32_t x = 0; x < 256; ++x) {
            uint32_t v = x << (8 * b);
            widen.bytes[b][x] = channel(v, red) | channel(v, green) | channel(v, blue) | to.alpha;
        }
    return widen;
}

template <int bytes>
uint32_t load_pixel(const uint8_t* p) {
    uint32_t v = 0;
    memcpy(&v, p, bytes);
    return v;
}

template <int bytes>
void store_pixel(uint8_t* p, uint32_t v) {
    memcpy(p, &v, bytes);
}

// count pixels of a row from one layout to the other.
template <int from, int to>
void convert_row(uint8_t* out, const uint8_t* in, int32_t count, const widening& w) {
    for (int32_t i = 0; i < count; ++i) {
        uint32_t v = load_pixel<from>(in + i * from);
        uint32_t word = w.bytes[0][v & 0xFF];
        if constexpr (from > 1) word |= w.bytes[1][v >> 8 & 0xFF];
        if constexpr (from > 2) word |= w.bytes[2][v >> 16 & 0xFF];
        if constexpr (from > 3) word |= w.bytes[3][v >> 24];
        store_pixel<to>(out + i * to, word);
    }
}

// The pixels of a row at the mapped columns, in the row's own layout.
template <int bytes>
void gather_row(uint8_t* out, const uint8_t* in, const int32_t* columns, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        store_pixel<bytes>(out + i * bytes, load_pixel<bytes>(in + columns[i] * bytes));
}

using convert_fn = void (*)(uint8_t*, const uint8_t*, int32_t, const widening&);
using gather_fn = void (*)(uint8_t*, const uint8_t*, const int32_t*, int32_t);

template <int from>
constexpr convert_fn converters_from[4] = {convert_row<from, 1>, convert_row<from, 2>,
                                           convert_row<from, 3>, convert_row<from, 4>};
constexpr const convert_fn* converters[4] = {converters_from<1>, converters_from<2>,
                                             converters_from<3>, converters_from<4>};
constexpr gather_fn gatherers[4] = {gather_row<1>, gather_row<2>, gather_row<3>, gather_row<4>};

// The target columns that lie on the target, each with the source column its
// position falls on.
const column_map& columns_for(int32_t target_width, const core::pixel_rect& rect,
                              int32_t source_width) {
    if (map.target_width == target_width && map.rect_x == rect.x && map.rect_width == rect.width &&
        map.source_width == source_width)
        return map;
    map.target_width = target_width, map.rect_x = rect.x;
    map.rect_width = rect.width, map.source_width = source_width;
    int64_t from = rect.x < 0 ? -int64_t{rect.x} : 0;
    int64_t to = std::min<int64_t>(rect.width, int64_t{target_width} - rect.x);
    map.columns.clear();
    for (int64_t x = from; x < to; ++x)
        map.columns.push_back(static_cast<int32_t>(x * source_width / rect.width));
    map.first = static_cast<int32_t>(rect.x + from);
    map.span = rect.width == source_width;
    return map;
}

// Everything one stretch needs to build a row.
struct row_plan {
    const column_map* map;
    int32_t count;
    int32_t from_bytes, to_bytes, source_width;
    bool same;
    const widening* widen;
};

void build_row(uint8_t* out, const uint8_t* in, const row_plan& p) {
    const int32_t* columns = p.map->columns.data();
    if (p.same) {
        if (p.map->span)
            memcpy(out, in + size_t(columns[0]) * p.to_bytes, size_t(p.count) * p.to_bytes);
        else
            gatherers[p.to_bytes - 1](out, in, columns, p.count);
        return;
    }
    convert_fn convert = converters[p.from_bytes - 1][p.to_bytes - 1];
    if (p.map->span) {
        convert(out, in + size_t(columns[0]) * p.from_bytes, p.count, *p.widen);
        return;
    }
    // Converting the source row first is the cheaper side when enlarging, the
    // usual case: each source pixel is widened once, however often it repeats.
    converted.resize(size_t(p.source_width) * p.to_bytes);
    convert(converted.data(), in, p.source_width, *p.widen);
    gatherers[p.to_bytes - 1](out, converted.data(), columns, p.count);
}

}  // namespace

namespace core {

bool can_stretch(const pixel_layout& from, const pixel_layout& to) {
    if (from.bytes < 1 || from.bytes > 4 || to.bytes < 1 || to.bytes > 4) return false;
    if (from == to) return true;
    for (uint32_t mask : {from.red, from.green, from.blue})
        if (!fits(run_of(mask), from.bytes, 4, 8)) return false;
    for (uint32_t mask : {to.red, to.green, to.blue})
        if (!fits(run_of(mask), to.bytes, 1, 16)) return false;
    return to.alpha == 0 || fits(run_of(to.alpha), to.bytes, 1, 32);
}

void stretch(const pixel_memory& target, pixel_rect rect, const pixel_memory& source) {
    if (rect.width <= 0 || rect.height <= 0 || source.width <= 0 || source.height <= 0 ||
        !can_stretch(source.layout, target.layout))
        return;
    const column_map& columns = columns_for(target.width, rect, source.width);
    if (columns.columns.empty()) return;
    const pixel_layout &from = source.layout, &to = target.layout;
    row_plan plan{};
    plan.map = &columns;
    plan.count = static_cast<int32_t>(columns.columns.size());
    plan.from_bytes = from.bytes, plan.to_bytes = to.bytes, plan.source_width = source.width;
    plan.same = from == to;
    if (!plan.same) plan.widen = &widening_for(from, to);
    size_t row_bytes = size_t(plan.count) * to.bytes;
    int64_t top = rect.y < 0 ? -int64_t{rect.y} : 0;
    int64_t bottom = std::min<int64_t>(rect.height, int64_t{target.height} - rect.y);
    const uint8_t* built = nullptr;  // the target row last built, and its source row
    int64_t built_from = -1;
    for (int64_t y = top; y < bottom; ++y) {
        int64_t fy = y * source.height / rect.height;
        uint8_t* out =
            target.pixels + (rect.y + y) * target.pitch + int64_t{columns.first} * to.bytes;
        if (fy == built_from) {
            memcpy(out, built, row_bytes);
            continue;
        }
        build_row(out, source.pixels + fy * source.pitch, plan);
        built = out, built_from = fy;
    }
}

}  // namespace core
