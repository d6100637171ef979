// tools/korvite/colour.cpp -- sRGB, linear light and OKLab.
#include "tools/korvite/colour.h"

#include <cmath>

namespace {

// The table is filled once at static initialisation with the sRGB decoding curve: linear below
// 0.04045, a 2.4 power above. For example, 128 gives about 0.216.
struct linear_table {
    float value[256];
    linear_table() {
        for (int i = 0; i < 256; ++i) {
            double c = i / 255.0;
            value[i] =
                static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
    }
};
const linear_table linear;

}  // namespace

float linear_of(uint8_t component) {
    return linear.value[component];
}

uint8_t srgb_of(float value) {
    // Values outside 0 to 1 are clamped before the encoding curve, then rounded to the nearest of
    // 0 to 255.
    double c = value <= 0.0f ? 0.0 : value >= 1.0f ? 1.0 : value;
    double encoded = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return static_cast<uint8_t>(std::lround(encoded * 255));
}

// The two matrices and the cube root between them, as OKLab defines them.
oklab oklab_of_linear(float red, float green, float blue) {
    float l = std::cbrt(0.4122214708f * red + 0.5363325363f * green + 0.0514459929f * blue);
    float m = std::cbrt(0.2119034982f * red + 0.6806995451f * green + 0.1073969566f * blue);
    float s = std::cbrt(0.0883024619f * red + 0.2817188376f * green + 0.6299787005f * blue);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

oklab oklab_of(const uint8_t* rgb) {
    return oklab_of_linear(linear_of(rgb[0]), linear_of(rgb[1]), linear_of(rgb[2]));
}

float distance(const oklab& x, const oklab& y) {
    float dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
    // Black against white comes to about 100, since their OKLab lightness runs from 0 to about 1.
    return 100 * std::sqrt(dl * dl + da * da + db * db);
}

lab_palette lab_palette_of(const std::vector<uint8_t>& table) {
    lab_palette p;
    for (size_t i = 0; i + 3 <= table.size(); i += 3) p.entries.push_back(oklab_of(&table[i]));
    return p;
}

// Squared distances are compared, which gives the same order without a square root. Strict
// less-than keeps the first of equal entries, and an exact match ends the search. An empty palette
// gives 0.
int32_t nearest(const lab_palette& palette, const oklab& c) {
    int32_t best = 0;
    float best_distance = INFINITY;
    for (size_t i = 0; i < palette.entries.size(); ++i) {
        const oklab& e = palette.entries[i];
        float dl = e.l - c.l, da = e.a - c.a, db = e.b - c.b;
        float d = dl * dl + da * da + db * db;
        if (d < best_distance) {
            best_distance = d;
            best = static_cast<int32_t>(i);
            if (d == 0) break;
        }
    }
    return best;
}
