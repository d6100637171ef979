// tools/artgen/icon.cpp -- the disk's icon: a rounded tile holding the
// intro's evening, a striped sun going down behind a chequered floor.
#include <cmath>

#include "tools/artgen/disk.h"
#include "tools/artgen/palette.h"

namespace {

// The scene at a point of the unit square, v growing downwards.
rgb icon_scene(float u, float v) {
    const float horizon = 0.64f;
    if (v >= horizon) {
        // The floor: lines running to the sun's foot, and rows closing in
        // towards the horizon.
        float depth = (v - horizon) / (1 - horizon);
        float spread = (u - 0.5f) / (0.08f + depth);
        float across = std::fabs(spread * 4 - std::round(spread * 4));
        float along = std::fabs(std::sqrt(depth) * 6 - std::round(std::sqrt(depth) * 6));
        float line =
            std::max(clamp01(1 - across / 0.08f), clamp01(1 - along / (0.06f + depth * 0.1f)));
        rgb ground = mix(ramp_colour(ramp::violet, 0.16f), ramp_colour(ramp::indigo, 0.05f), depth);
        // Near the horizon the rows crowd into a haze.
        line *= 0.35f + 0.65f * smoothstep(0, 0.15f, depth);
        return mix(ground, ramp_colour(ramp::magenta, 0.72f), line * (1 - 0.4f * depth));
    }
    rgb sky = gradient({ramp_colour(ramp::indigo, 0.08f), ramp_colour(ramp::violet, 0.3f),
                        ramp_colour(ramp::sunset, 0.48f)},
                       v / horizon);
    // The sun, gold above and rose below, cut by gaps that widen downwards.
    float d = std::hypot(u - 0.5f, v - 0.5f);
    if (d < 0.27f) {
        float band = (v - 0.36f) / 0.28f;  // 0 at the first gap, 1 at the horizon
        bool gap = band > 0 && std::fmod(band * 5, 1.0f) < 0.12f + 0.4f * band;
        if (!gap)
            return gradient({ramp_colour(ramp::gold, 0.9f), ramp_colour(ramp::sunset, 0.7f),
                             ramp_colour(ramp::magenta, 0.55f)},
                            (v - 0.23f) / 0.41f);
    }
    float halo = clamp01(1 - (d - 0.27f) / 0.2f);
    return mix(sky, ramp_colour(ramp::sunset, 0.75f), 0.35f * halo * halo);
}

}  // namespace

canvas draw_icon(int size, std::vector<float>& alpha) {
    canvas c(size, size);
    const float s = static_cast<float>(size);
    const float margin = s * 0.04f;
    area tile = {static_cast<int>(margin), static_cast<int>(margin),
                 size - 2 * static_cast<int>(margin), size - 2 * static_cast<int>(margin)};
    const float radius = s * 0.19f;
    paint(c, {0, 0, size, size}, [&](float x, float y) {
        float u = (x - tile.x) / tile.w, v = (y - tile.y) / tile.h;
        rgb colour = icon_scene(u, v);
        // A light rim just inside the edge.
        float edge = -sd_box(x, y, tile, radius);
        return mix(colour, ramp_colour(ramp::violet, 0.75f),
                   0.5f * clamp01(1 - edge / (s * 0.012f)));
    });
    alpha.assign(static_cast<size_t>(size) * size, 0);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            alpha[static_cast<size_t>(y) * size + x] =
                clamp01(0.5f - sd_box(x + 0.5f, y + 0.5f, tile, radius));
    return c;
}
