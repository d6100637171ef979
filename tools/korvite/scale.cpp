// tools/korvite/scale.cpp -- separable Mitchell-Netravali resampling.
#include "tools/korvite/scale.h"

#include <algorithm>
#include <cmath>

#include "tools/korvite/colour.h"

namespace {

// The filter with B = C = 1/3, nonzero on (-2, 2).
double mitchell(double x) {
    constexpr double b = 1.0 / 3, c = 1.0 / 3;
    x = std::fabs(x);
    if (x < 1)
        return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) /
               6;
    if (x < 2)
        return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x +
                (8 * b + 24 * c)) /
               6;
    return 0;
}

// For each output sample along one axis, the source samples it is made of and
// their weights, which add up to 1. Past the edges the edge sample repeats.
struct taps {
    std::vector<int32_t> start;  // per output sample, its first entry in index and weight
    std::vector<int32_t> index;  // source sample
    std::vector<float> weight;
};

taps taps_for(int32_t from, int32_t to) {
    taps t;
    double scale = double(from) / to;
    double widen = std::max(1.0, scale);
    for (int32_t i = 0; i < to; ++i) {
        t.start.push_back(static_cast<int32_t>(t.index.size()));
        if (from == to) {
            t.index.push_back(i);
            t.weight.push_back(1);
            continue;
        }
        double centre = (i + 0.5) * scale - 0.5;
        auto first = static_cast<int32_t>(std::floor(centre - 2 * widen));
        auto last = static_cast<int32_t>(std::ceil(centre + 2 * widen));
        size_t begin = t.index.size();
        double sum = 0;
        for (int32_t j = first; j <= last; ++j) {
            double w = mitchell((j - centre) / widen);
            if (w == 0) continue;
            t.index.push_back(std::clamp(j, 0, from - 1));
            t.weight.push_back(static_cast<float>(w));
            sum += w;
        }
        for (size_t k = begin; k < t.weight.size(); ++k)
            t.weight[k] = static_cast<float>(t.weight[k] / sum);
    }
    t.start.push_back(static_cast<int32_t>(t.index.size()));
    return t;
}

float sample(uint8_t v) {
    return linear_of(v);
}
float sample(float v) {
    return v;
}

// One pass along one axis over lines of 3-channel pixels: each output pixel of
// a line is the weighted sum of the input pixels its taps name. along is the
// step between neighbouring pixels of a line, across the step between lines,
// both in samples, for input and output alike.
template <typename In>
void filter(const In* in, size_t in_along, size_t in_across, float* out, size_t out_along,
            size_t out_across, int32_t lines, const taps& t) {
    int32_t count = static_cast<int32_t>(t.start.size()) - 1;
    for (int32_t line = 0; line < lines; ++line) {
        const In* from = in + size_t(line) * in_across;
        float* to = out + size_t(line) * out_across;
        for (int32_t i = 0; i < count; ++i) {
            float sum[3] = {0, 0, 0};
            for (int32_t k = t.start[i]; k < t.start[i + 1]; ++k) {
                const In* p = from + size_t(t.index[k]) * in_along;
                for (int c = 0; c < 3; ++c) sum[c] += t.weight[k] * sample(p[c]);
            }
            for (int c = 0; c < 3; ++c) to[size_t(i) * out_along + c] = sum[c];
        }
    }
}

}  // namespace

std::vector<uint8_t> scale_picture(const std::vector<uint8_t>& rgb, int32_t from_width,
                                   int32_t from_height, int32_t to_width, int32_t to_height) {
    taps across = taps_for(from_width, to_width), down = taps_for(from_height, to_height);
    std::vector<float> between, result(size_t(to_width) * to_height * 3);
    // The pass that shrinks the picture more goes first, so that what lies
    // between the passes is the smaller of the two possible sizes.
    if (int64_t{to_width} * from_height <= int64_t{from_width} * to_height) {
        between.resize(size_t(to_width) * from_height * 3);
        filter(rgb.data(), 3, size_t(from_width) * 3, between.data(), 3, size_t(to_width) * 3,
               from_height, across);
        filter(between.data(), size_t(to_width) * 3, 3, result.data(), size_t(to_width) * 3, 3,
               to_width, down);
    } else {
        between.resize(size_t(from_width) * to_height * 3);
        filter(rgb.data(), size_t(from_width) * 3, 3, between.data(), size_t(from_width) * 3, 3,
               from_width, down);
        filter(between.data(), 3, size_t(from_width) * 3, result.data(), 3, size_t(to_width) * 3,
               to_height, across);
    }
    std::vector<uint8_t> out(result.size());
    for (size_t i = 0; i < result.size(); ++i) out[i] = srgb_of(result[i]);
    return out;
}
