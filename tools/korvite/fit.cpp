// tools/korvite/fit.cpp -- korvite fit: a picture from an ordinary editor made
// into exactly what the player reads.
//
// The steps, in order: the ruling palette (when one is asked for), the
// picture, its size (checked, or scaled with --size), its colours (each to the
// nearest entry of the palette, or its own when there is no palette), the GIF
// in the player's subset, and a report of how far the colours moved.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "app/disk.h"
#include "data/names.h"
#include "tools/korvite/colour.h"
#include "tools/korvite/disk_palette.h"
#include "tools/korvite/gif_out.h"
#include "tools/korvite/options.h"
#include "tools/korvite/picture_in.h"
#include "tools/korvite/scale.h"
#include "tools/korvite/tool.h"

namespace {

struct fit_options {
    const char* picture = nullptr;
    const char* out = nullptr;
    const char* palette = nullptr;
    // A screen's size, wanted unless --size says otherwise.
    int32_t width = screen_size.width, height = screen_size.rows;
    bool sized = false;  // --size given: scale to it
    bool dither = false;
};

// "WxH", each side 1 to 65535 and the whole within the player's heap.
void parse_size(const char* text, fit_options* o) {
    char* end = nullptr;
    errno = 0;
    long width = strtol(text, &end, 10);
    long height = 0;
    bool ok =
        errno == 0 && end != text && (*end == 'x' || *end == 'X') && end[1] >= '0' && end[1] <= '9';
    if (ok) {
        const char* rest = end + 1;
        height = strtol(rest, &end, 10);
        ok = errno == 0 && *end == '\0' && width >= 1 && width <= 65535 && height >= 1 &&
             height <= 65535 && int64_t{width} * height <= player_heap_size;
    }
    if (text[0] < '0' || text[0] > '9' || !ok)
        usage_error("--size takes WIDTHxHEIGHT, such as %dx%d, of at most %d pixels (the "
                    "player's heap), not %s",
                    screen_size.width, screen_size.rows, player_heap_size, text);
    o->width = static_cast<int32_t>(width);
    o->height = static_cast<int32_t>(height);
    o->sized = true;
}

fit_options parse_options(int argc, char** argv) {
    fit_options o;
    const char* size = nullptr;
    std::vector<const char*> operands =
        parse_command_line(argc, argv,
                           {value_option("--palette", &o.palette), value_option("--size", &size),
                            flag_option("--dither", &o.dither)},
                           {"PICTURE", "OUT.gif"});
    o.picture = operands[0];
    o.out = operands[1];
    if (size) parse_size(size, &o);
    // The player picks its reader by the name's extension.
    const char* dot = strrchr(o.out, '.');
    if (!dot || !same_name(dot, ".gif"))
        die("%s: the output must be named .gif, as the player picks its reader by the extension",
            o.out);
    return o;
}

source_picture read_source(const char* path) {
    std::vector<uint8_t> file = read_file(path);
    source_picture p;
    std::string error;
    if (!read_picture(file, &p, &error)) die("%s: %s", path, error.c_str());
    return p;
}

// The wanted size, or the picture scaled to it when --size asked for one.
void fit_size(const fit_options& o, source_picture* p) {
    if (p->width == o.width && p->height == o.height) return;
    if (!o.sized)
        die("%s is %d x %d; the player wants %d x %d (--size %dx%d scales it)", o.picture, p->width,
            p->height, o.width, o.height, o.width, o.height);
    p->rgb = scale_picture(p->rgb, p->width, p->height, o.width, o.height);
    p->width = o.width;
    p->height = o.height;
    p->palette.clear();
    p->indices.clear();
}

// The entries of a GIF colour table for count colours: a power of two, 2 to 256.
size_t table_entries(size_t count) {
    size_t entries = 2;
    while (entries < count) entries *= 2;
    return entries;
}

// What becomes of the picture's colours: one index a pixel into table.
struct fitted {
    std::vector<uint8_t> indices;
    std::vector<uint8_t> table;
};

// Without a palette: an indexed picture keeps its indices and its table (so a
// "greetings.gif" keeps all the entries it rules with); one in direct colour
// gets a table of its colours in the order they first appear.
fitted own_colours(const source_picture& p, const char* path) {
    fitted f;
    if (!p.indices.empty()) {
        size_t used = p.palette.size() / 3;
        for (uint8_t i : p.indices) used = std::max<size_t>(used, i + size_t{1});
        f.table = p.palette;
        f.table.resize(3 * table_entries(used), 0);
        f.indices = p.indices;
        return f;
    }
    std::unordered_map<uint32_t, uint8_t> index_of;
    f.indices.resize(p.rgb.size() / 3);
    for (size_t i = 0; i < f.indices.size(); ++i) {
        const uint8_t* c = &p.rgb[3 * i];
        uint32_t key = uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
        auto found = index_of.find(key);
        if (found == index_of.end()) {
            if (index_of.size() == 256)
                die("%s has more than 256 colours, more than a GIF holds; --palette DISK_OR_GIF "
                    "fits it to a palette",
                    path);
            found = index_of.emplace(key, static_cast<uint8_t>(index_of.size())).first;
            f.table.insert(f.table.end(), c, c + 3);
        }
        f.indices[i] = found->second;
    }
    f.table.resize(3 * table_entries(index_of.size()), 0);
    return f;
}

// The choice of an entry for each colour without dithering, made once per
// colour. A colour that the table holds at the picture's own index for it
// keeps that index, so that a picture already in the palette comes back
// unchanged even where the table holds a colour twice.
struct colour_chooser {
    const std::vector<uint8_t>& table;
    const lab_palette& lab;
    std::unordered_map<uint32_t, uint8_t> chosen;

    uint8_t choose(const uint8_t* rgb, int32_t own) {
        if (own >= 0 && size_t(3 * own + 3) <= table.size() && memcmp(&table[3 * own], rgb, 3) == 0)
            return static_cast<uint8_t>(own);
        uint32_t key = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
        auto found = chosen.find(key);
        if (found != chosen.end()) return found->second;
        auto index = static_cast<uint8_t>(nearest(lab, oklab_of(rgb)));
        chosen.emplace(key, index);
        return index;
    }
};

int32_t own_index(const source_picture& p, size_t i) {
    return p.indices.empty() ? -1 : p.indices[i];
}

std::vector<uint8_t> nearest_colours(const source_picture& p, const std::vector<uint8_t>& table,
                                     const lab_palette& lab) {
    colour_chooser chooser{table, lab, {}};
    std::vector<uint8_t> indices(p.rgb.size() / 3);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = chooser.choose(&p.rgb[3 * i], own_index(p, i));
    return indices;
}

// Floyd-Steinberg error diffusion in linear light, rows walked in turn from
// left and from right so that the error does not drift one way. Where no
// error has arrived a pixel takes the colour chooser's entry, so a picture
// already in the palette comes back unchanged.
std::vector<uint8_t> diffused_colours(const source_picture& p, const std::vector<uint8_t>& table,
                                      const lab_palette& lab) {
    colour_chooser chooser{table, lab, {}};
    int32_t w = p.width;
    std::vector<uint8_t> indices(size_t(w) * p.height);
    // The error arriving at this row and at the next, one pixel of margin each side.
    std::vector<float> here(size_t(w + 2) * 3), next(size_t(w + 2) * 3);
    for (int32_t y = 0; y < p.height; ++y) {
        int32_t step = y % 2 ? -1 : 1;
        for (int32_t n = 0; n < w; ++n) {
            int32_t x = step > 0 ? n : w - 1 - n;
            size_t i = size_t(y) * w + x;
            const uint8_t* rgb = &p.rgb[3 * i];
            float* error = &here[3 * size_t(x + 1)];
            float want[3];
            for (int c = 0; c < 3; ++c)
                want[c] = std::clamp(linear_of(rgb[c]) + error[c], 0.0f, 1.0f);
            bool clean = error[0] == 0 && error[1] == 0 && error[2] == 0;
            uint8_t index = clean ? chooser.choose(rgb, own_index(p, i))
                                  : static_cast<uint8_t>(
                                        nearest(lab, oklab_of_linear(want[0], want[1], want[2])));
            indices[i] = index;
            for (int c = 0; c < 3; ++c) {
                float e = want[c] - linear_of(table[3 * size_t{index} + c]);
                here[3 * size_t(x + 1 + step) + c] += e * 7 / 16;
                next[3 * size_t(x + 1 - step) + c] += e * 3 / 16;
                next[3 * size_t(x + 1) + c] += e * 5 / 16;
                next[3 * size_t(x + 1 + step) + c] += e * 1 / 16;
            }
        }
        here.swap(next);
        std::fill(next.begin(), next.end(), 0.0f);
    }
    return indices;
}

// How far the colours moved to their nearest entries: pixels whose colour
// changed, the worst move and the mean over all pixels, in OKLab distance
// times 100. Dithering aside: it mixes entries so that an area comes nearer to
// the picture than its single pixels do.
struct colour_moves {
    size_t changed = 0;
    float worst = 0, mean = 0;
    size_t worst_pixel = 0;
};

colour_moves moves_of(const source_picture& p, const std::vector<uint8_t>& nearest,
                      const std::vector<uint8_t>& table, const lab_palette& lab) {
    colour_moves m;
    double sum = 0;
    for (size_t i = 0; i < nearest.size(); ++i) {
        const uint8_t* from = &p.rgb[3 * i];
        if (memcmp(from, &table[3 * size_t{nearest[i]}], 3) == 0) continue;
        ++m.changed;
        float d = distance(oklab_of(from), lab.entries[nearest[i]]);
        sum += d;
        if (d > m.worst) {
            m.worst = d;
            m.worst_pixel = i;
        }
    }
    m.mean = nearest.empty() ? 0 : static_cast<float>(sum / nearest.size());
    return m;
}

void report_moves(const source_picture& p, const std::vector<uint8_t>& nearest,
                  const std::vector<uint8_t>& table, const colour_moves& m) {
    if (m.changed == 0) {
        printf("every colour is in the palette: no pixel changed\n");
        return;
    }
    const uint8_t* from = &p.rgb[3 * m.worst_pixel];
    uint8_t index = nearest[m.worst_pixel];
    const uint8_t* to = &table[3 * size_t{index}];
    printf("%zu of %zu pixels changed colour; the worst moved %.1f (#%02x%02x%02x became "
           "#%02x%02x%02x, entry %u, at x %zu, y %zu), the mean over all pixels %.2f\n",
           m.changed, nearest.size(), double(m.worst), from[0], from[1], from[2], to[0], to[1],
           to[2], index, m.worst_pixel % size_t(p.width), m.worst_pixel / size_t(p.width),
           double(m.mean));
    printf("(colour distance in OKLab times 100: about 2 is the least the eye tells apart side by "
           "side, 10 and more is plainly another colour)\n");
}

void report_dither(const std::vector<uint8_t>& nearest, const std::vector<uint8_t>& dithered) {
    size_t mixed = 0;
    for (size_t i = 0; i < nearest.size(); ++i) mixed += nearest[i] != dithered[i];
    if (mixed == 0) return;
    printf("dithered: %zu pixels took another entry than their nearest, so that areas come nearer "
           "to the picture's colours\n",
           mixed);
}

int fit(int argc, char** argv) {
    fit_options o = parse_options(argc, argv);
    ruling_palette ruling;
    if (o.palette) ruling = read_ruling_palette(o.palette);
    source_picture p = read_source(o.picture);
    int32_t from_width = p.width, from_height = p.height;
    fit_size(o, &p);

    fitted f;
    lab_palette lab;
    std::vector<uint8_t> nearest;
    if (o.palette) {
        f.table = ruling.table;
        lab = lab_palette_of(f.table);
        nearest = nearest_colours(p, f.table, lab);
        f.indices = o.dither ? diffused_colours(p, f.table, lab) : nearest;
    } else {
        f = own_colours(p, o.picture);
    }
    std::vector<uint8_t> gif;
    std::string error;
    if (!gif_subset(f.indices, p.width, p.height, f.table, &gif, &error))
        die("cannot write %s: %s", o.out, error.c_str());
    write_file_atomically(o.out, gif, new_file_mode());

    printf("%s: %d x %d", o.out, p.width, p.height);
    if (p.width != from_width || p.height != from_height)
        printf(", scaled from %d x %d", from_width, from_height);
    if (o.palette)
        printf(", in the %zu colours of %s%s\n", f.table.size() / 3, ruling.from.c_str(),
               o.dither ? ", dithered" : "");
    else
        printf(", in its own %zu-entry colour table\n", f.table.size() / 3);
    if (o.palette) report_moves(p, nearest, f.table, moves_of(p, nearest, f.table, lab));
    if (o.palette && o.dither) report_dither(nearest, f.indices);
    if (fflush(stdout) != 0) die("cannot write to stdout: %s", strerror(errno));
    return 0;
}

}  // namespace

extern const command fit_verb = {
    "fit", "PICTURE OUT.gif [--palette DISK_OR_GIF] [--size WxH] [--dither]",
    "turn a PNG, GIF or JPEG from any editor into a GIF the player reads as it is",
    "OUT is a plain GIF of the kind the player's reader takes. With --palette its\n"
    "pixels are indices into the palette that rules a disk's screens: that of\n"
    "greetings.gif in the archive at the end of DISK, or that of a GIF; each colour\n"
    "becomes the palette's nearest in OKLab, a measure of how different colours\n"
    "look, and fit reports how far the colours moved. --dither spreads what each\n"
    "pixel misses over its neighbours (Floyd-Steinberg error diffusion), for\n"
    "gradients and photographs. Without --palette the picture keeps its own\n"
    "colours; it may have at most 256. The picture must be 660 x 300, a screen's\n"
    "size, or the size --size gives; with --size a picture of another size is\n"
    "scaled to it. Transparent parts become black, and of an animated GIF only\n"
    "the first image is taken.\n",
    fit};
