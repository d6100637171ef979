// tools/artgen/scenes_songs_7_to_12.cpp -- the pictures of songs 7 to 12:
// rain on a window, a highway at midnight, a harbour, a clockwork garden, a
// lantern festival and the road home.
#include <cmath>
#include <vector>

#include "tools/artgen/frame.h"
#include "tools/artgen/screens.h"

namespace {

// Box around a circle of radius r at (x, y), with a pixel of margin on each side: x=100.7, y=50.2,
// r=5 gives {94, 44, 13, 13}, which covers 94 to 106 and so the circle's edge at 105.7.
area around(float x, float y, float r) {
    return {static_cast<int>(x - r) - 1, static_cast<int>(y - r) - 1, static_cast<int>(2 * r) + 3,
            static_cast<int>(2 * r) + 3};
}

// Song 7: the city blurred behind a wet window: soft lights, streaks of
// rain, drops on the glass.
void quiet_rain(canvas& c) {
    paint(c, stage, [](float x, float y) {
        // Noise at a 60-pixel scale adds up to a quarter of n to the gradient position, so the
        // bands of colour wander instead of running straight.
        float n = fractal_noise(x / 60, y / 60, 71, 3);
        return gradient({level_colour(ramp::blue, 3), level_colour(ramp::indigo, 5),
                         level_colour(ramp::blue, 5), level_colour(ramp::indigo, 3)},
                        clamp01(y / screen_height * 0.85f + n * 0.25f));
    });
    // Lights of the street, blurred: mostly cool, a few warm and fainter,
    // so that they mix with the blue without grain.
    const ramp lights[] = {ramp::blue, ramp::cyan, ramp::indigo, ramp::blue, ramp::sand};
    // Each layer passes its own last argument to hash01 (7 for the lights, 8 for the streaks, 9
    // for the drops). With the same index i, hash01's second argument picks x, y or radius, giving
    // lights at y 60 to 280 with radius 5 to 23.
    for (int i = 0; i < 34; i++) {
        float x = stage_left + hash01(i, 1, 7) * 500, y = 60 + hash01(i, 2, 7) * 220;
        float r = 5 + hash01(i, 3, 7) * 18;
        // Every fifth light (i = 4, 9, 14, ...) is warm, and these are the ones that take
        // lights[4], the sand ramp; they are drawn paler and fainter.
        bool warm = i % 5 == 4;
        rgb col = ramp_colour(lights[i % 5], warm ? 0.6f : 0.72f);
        float strength = warm ? 0.16f : 0.24f;
        paint_over(c, around(x, y, r), [&](float px, float py) {
            float d = std::hypot(px - x, py - y) / r;
            // 1 - d^8 stays nearly flat across the disc and drops only at the rim: at d=0.5 it is
            // 0.996 of strength, at d=0.9 about 0.57, and zero from d=1 outwards.
            return rgba{col, d < 1 ? strength * (1 - std::pow(d, 8.0f)) : 0};
        });
    }
    // Rain streaks: 150 of them, 8 to 34 pixels long, alpha 0.12 to 0.37.
    for (int i = 0; i < 150; i++) {
        float x = stage_left + hash01(i, 1, 8) * 520, y = hash01(i, 2, 8) * 300;
        float len = 8 + hash01(i, 3, 8) * 26;
        float alpha = 0.12f + 0.25f * hash01(i, 4, 8);
        // Each streak slants left as it falls: with len 20 it runs from (x, y) to (x - 3.6, y +
        // 20).
        float x1 = x - len * 0.18f, y1 = y + len;
        // The box starts at the lesser of the two x values and adds margins, so it holds the 0.35
        // half-width and the soft edge.
        paint_over(c,
                   {static_cast<int>(std::min(x, x1)) - 2, static_cast<int>(y) - 2,
                    static_cast<int>(std::fabs(x - x1)) + 5, static_cast<int>(len) + 5},
                   [&](float px, float py) {
                       float d = sd_segment(px, py, x, y, x1, y1, 0.35f);
                       // Alpha falls from the full alpha at distance -0.5 to zero at +0.5, a
                       // one-pixel soft edge.
                       return rgba{level_colour(ramp::blue, 13), clamp01(0.5f - d) * alpha};
                   });
    }
    for (int i = 0; i < 40; i++) {
        float x = stage_left + 8 + hash01(i, 1, 9) * 480, y = 8 + hash01(i, 2, 9) * 284;
        // Squaring the hash leans the sizes small: a hash of 0.5 gives radius 2.5, and only values
        // near 1 reach 5.5.
        float r = 1.5f + std::pow(hash01(i, 3, 9), 2.0f) * 4;
        paint_over(c, around(x, y, r + 1), [&](float px, float py) {
            float d = std::hypot(px - x, py - y) / r;
            if (d > 1) return rgba{{}, 0};
            // below is 0 at and above the centre and 1 at the bottom edge, so the lower half of a
            // drop turns up to 70% dark indigo.
            float below = clamp01((py - y) / r);
            // A highlight centred 0.35r up and left of the centre, with radius 0.35r. It whitens
            // the colour and raises alpha from 0.55 to as much as 0.95.
            float spark =
                clamp01(1 - std::hypot(px - x + r * 0.35f, py - y + r * 0.35f) / (r * 0.35f));
            rgb col =
                mix(level_colour(ramp::blue, 12), level_colour(ramp::indigo, 2), below * 0.7f);
            return rgba{mix(col, {255, 255, 255}, spark), 0.55f + 0.4f * spark};
        });
    }
}

// Song 8: a highway running to the horizon at midnight, hills lit from
// below, a car's tail lights far ahead.
void midnight_highway(canvas& c) {
    // The road is projected from the vanishing point (vx 470, horizon row 156); the sky and hills
    // fill the rows above it.
    const float horizon = 156, vx = 470;
    paint(c, stage, [&](float x, float y) {
        if (y < horizon) {
            rgb sky = gradient({level_colour(ramp::violet, 1), level_colour(ramp::violet, 3),
                                level_colour(ramp::magenta, 6), level_colour(ramp::sunset, 9)},
                               y / horizon);
            float hills = horizon - 22 - 16 * std::sin(x / 47) - 9 * std::sin(x / 19 + 1) -
                          12 * std::exp(-std::pow((x - 300) / 50, 2.0f));
            if (y > hills) {
                // rim is 1 on the ridge line and 0 two rows below it, which lights the hill tops
                // with a thin magenta edge.
                float rim = clamp01(1 - (y - hills) / 2);
                return mix(level_colour(ramp::violet, 2), level_colour(ramp::magenta, 10),
                           rim * 0.8f);
            }
            return sky;
        }
        // The half row keeps the first row below the horizon from dividing by zero: y=156 gives dy
        // 0.5 and z 1800.
        float dy = y - horizon + 0.5f;
        // z = 900/dy: dy 10 gives z 90, dy 90 gives z 10.
        float z = 900 / dy;             // distance along the road
        // 100 pixels right of vx at dy 10 gives 100 * 90 / 200 = 45.
        float wx = (x - vx) * z / 200;  // metres across it
        float fade = clamp01(dy / 40);
        rgb col = level_colour(ramp::violet, 1);
        // grid_x and grid_z are the fractions, 0 to 0.5, to the nearest line; lines fall every 12
        // units across and every 10 along.
        float grid_x = std::fabs(wx / 12 - std::round(wx / 12));
        float grid_z = std::fabs(z / 10 - std::round(z / 10));
        // Distances to the nearest grid lines in pixels; rows of lines closer
        // than a few pixels near the horizon fade out instead of merging.
        float across = grid_x * 12 * 200 / z, along = grid_z * 10 * dy * dy / 900;
        // Pixel gap between rows of cross lines, 10 * dy² / 900. It is 10 at dy 30 and under 2
        // above dy 13.4, where the factor below becomes zero; the rows reach full strength only
        // from dy 26.8.
        float spacing = 10 * dy * dy / 900;
        // Lines across fade over 1.5 pixels and lines along over 0.9; the stronger of the two
        // wins.
        float line = std::max(clamp01(1 - across / 1.5f),
                              clamp01(1 - along / 0.9f) * clamp01((spacing - 2) / 6));
        // fade ramps over the first 40 rows, which dims the grid near the horizon.
        col = mix(col, level_colour(ramp::magenta, 9), line * 0.7f * fade);
        // Road surface, |wx| < 7: asphalt, edge lines where |wx| is within 0.16 of 6.6, and a
        // centre dash over 4 of every 9 units of z.
        if (std::fabs(wx) < 7) {
            col = mix(level_colour(ramp::indigo, 1), level_colour(ramp::indigo, 3), fade);
            if (std::fabs(std::fabs(wx) - 6.6f) < 0.16f) col = level_colour(ramp::magenta, 11);
            bool dash = std::fmod(z, 9) < 4 && std::fabs(wx) < 0.18f;
            if (dash) col = mix(col, level_colour(ramp::gold, 13), clamp01(dy / 12));
        }
        // The first 6 rows below the horizon blend from sunset glow to the ground colour.
        return mix(level_colour(ramp::sunset, 8), col, clamp01(dy / 6));
    });
    // Stars only in the top 110 rows, above the hills.
    stars(c, {stage_left, 0, screen_width - stage_left, 110}, 90, 81, 0.8f);
    // The car far ahead: a dark body with two red lights.
    const float cy = 178;
    // Car body 20 by 8, centred on the vanishing point at rows 172 to 180.
    const area car = {static_cast<int>(vx) - 10, static_cast<int>(cy) - 6, 20, 8};
    // The drawing box is 4 pixels wider and 2 taller on each side, room for the rounded corners
    // and the soft edge.
    fill_shape(
        c, {car.x - 4, car.y - 2, car.w + 8, car.h + 4},
        [&](float x, float y) { return sd_box(x, y, car, 2); }, level_colour(ramp::indigo, 0));
    // One tail light 7 pixels either side of centre: a wide red glow first, then a small bright
    // dot over it.
    for (float lx : {vx - 7, vx + 7}) {
        glow(c, lx, cy - 2, 12, level_colour(ramp::red, 10), 0.6f);
        fill_shape(
            c, around(lx, cy - 2, 3),
            [&](float x, float y) { return sd_circle(x, y, lx, cy - 2, 1.6f); },
            level_colour(ramp::red, 13));
    }
}

// Song 9: a harbour on a bright morning: lighthouse, jetty, boats, gulls.
void harbour_jig(canvas& c) {
    // Sky above row 176, sea below it.
    const float horizon = 176;
    paint(c, stage, [&](float x, float y) {
        if (y < horizon) {
            rgb sky = gradient({level_colour(ramp::blue, 8), level_colour(ramp::blue, 10),
                                level_colour(ramp::blue, 12), level_colour(ramp::cyan, 13)},
                               y / horizon);
            // Clouds are noise stretched 70 wide by 22 tall. The second factor keeps them at full
            // strength above row 90 and fades them to nothing at row 150, clear of the horizon.
            float cloud = smoothstep(0.52f, 0.72f, fractal_noise(x / 70, y / 22, 91, 4)) *
                          clamp01((150 - y) / 60);
            return mix(sky, level_colour(ramp::grey, 14), cloud * 0.85f);
        }
        // t runs from 0 at the horizon to 1 at the bottom of the screen.
        float t = (y - horizon) / (screen_height - horizon);
        rgb sea = gradient(
            {level_colour(ramp::mint, 9), level_colour(ramp::cyan, 7), level_colour(ramp::blue, 5)},
            t);
        // Glints: noise stretched flat, finer towards the horizon.
        float glint = fractal_noise(x / (10 + 30 * t), y / (1 + 5 * t), 93, 3);
        // Glints are strongest near the horizon: 0.9 there, 0.4 at the bottom.
        return mix(sea, level_colour(ramp::mint, 14),
                   smoothstep(0.6f, 0.72f, glint) * (0.9f - 0.5f * t));
    });
    // The lighthouse on its rocks.
    fill_shape(
        c, {540, 186, 120, 50},
        [](float x, float y) {
            // The rocks are two ellipses joined by min: one at (600, 214) stretched three times
            // wide, one at (630, 212) stretched 2.2 times.
            return std::min(std::hypot((x - 600) / 3.0f, y - 214) - 11,
                            std::hypot((x - 630) / 2.2f, y - 212) - 9);
        },
        level_colour(ramp::brown, 4));
    // Tower: half-width 8 at row 100, widening by 0.045 a row, cut off above row 104. Bands are 17
    // rows tall, alternating red and white, with red first.
    paint_over(c, {584, 96, 34, 112}, [](float x, float y) {
        float half = 8 + (y - 100) * 0.045f;
        if (std::fabs(x - 600) > half || y < 104) return rgba{{}, 0};
        bool red = static_cast<int>((y - 104) / 17) % 2 == 0;
        // Shade is 1 at the left edge and 0.7 at the right, so the tower is lit from the left.
        float shade = 0.7f + 0.3f * (1 - (x - 600 + half) / (2 * half));
        return rgba{(red ? level_colour(ramp::red, 8) : level_colour(ramp::grey, 14)) * shade, 1};
    });
    // Gold lamp room, 17 by 12, above the tower.
    fill_shape(
        c, {588, 86, 26, 20},
        [](float x, float y) {
            return sd_box(x, y, {592, 92, 17, 12}, 2);
        },
        level_colour(ramp::gold, 14));
    // Red roof: apex at (600.5, 81), base from 588.5 to 612.5 on row 92.
    fill_shape(
        c, {586, 80, 30, 14},
        [](float x, float y) { return sd_triangle(x, y, 600.5f, 81, 588.5f, 92, 612.5f, 92); },
        level_colour(ramp::red, 5));
    glow(c, 600, 98, 40, level_colour(ramp::gold, 15), 0.45f);
    // The jetty: planks on posts.
    paint_over(c, {164, 196, 190, 40}, [](float x, float y) {
        // Deck on rows 199 to 203, up to x 350. Posts run below it to row 231, 4 pixels wide and
        // every 34 pixels from x 170.
        bool deck = y > 198 && y < 204 && x < 350;
        bool post = y >= 204 && y < 232 && std::fmod(x - 170, 34) < 4;
        if (!deck && !post) return rgba{{}, 0};
        return rgba{deck ? level_colour(ramp::brown, 7) : level_colour(ramp::brown, 3), 1};
    });
    // Two boats: hull, mast and two sails.
    for (int i = 0; i < 2; i++) {
        // The second boat sits 85 right and 10 lower, at 0.8 scale, as if further off.
        float bx = 430 + i * 85.0f, by = 198 + i * 10.0f, s = 1 - i * 0.2f;
        area box = {int(bx) - 26, int(by) - 52, 54, 60};
        fill_shape(
            c, box,
            [&](float x, float y) {
                // Shapes are built in unscaled units u, v; multiplying the result by s brings the
                // distance back to pixels.
                float u = (x - bx) / s, v = (y - by) / s;
                // Hull between the deck line (v 0) and the keel (v 6). Its sides taper from
                // half-width 20 at the deck to 12.8 at the keel.
                return std::max({v - 6, -v, std::fabs(u) - 20 + v * 1.2f}) * s;
            },
            i ? level_colour(ramp::red, 6) : level_colour(ramp::brown, 6));
        fill_shape(
            c, box,
            [&](float x, float y) {
                float u = (x - bx) / s, v = (y - by) / s;
                // Mast rising 44 units from the deck.
                return sd_segment(u, v, 0, 0, 0, -44, 0.7f) * s;
            },
            level_colour(ramp::brown, 3));
        fill_shape(
            c, box,
            [&](float x, float y) {
                float u = (x - bx) / s, v = (y - by) / s;
                // Main sail right of the mast, jib left of it.
                float main = sd_triangle(u, v, 1.5f, -42, 1.5f, -4, 19, -4);
                float jib = sd_triangle(u, v, -1.5f, -38, -1.5f, -5, -15, -5);
                return std::min(main, jib) * s;
            },
            level_colour(ramp::grey, 14));
    }
    // Five gulls between x 300 and 520 and rows 70 and 130, each 5 to 8 wide.
    for (int i = 0; i < 5; i++) {
        float gx = 300 + hash01(i, 1, 12) * 220, gy = 70 + hash01(i, 2, 12) * 60,
              w = 5 + hash01(i, 3, 12) * 3;
        fill_shape(
            c, around(gx, gy, w + 2),
            [&](float x, float y) {
                float left =
                    std::fabs(sd_circle(x, y, gx - w * 0.5f, gy + w * 0.45f, w * 0.55f)) - 0.6f;
                float right =
                    std::fabs(sd_circle(x, y, gx + w * 0.5f, gy + w * 0.45f, w * 0.55f)) - 0.6f;
                return y > gy + w * 0.35f ? 9.0f : std::min(left, right);
            },
            level_colour(ramp::grey, 3));
    }
}

// A gear's outline by angle: teeth as a rounded square wave round the rim.
float sd_gear(float x, float y, float cx, float cy, float r, int teeth, float turn) {
    float dx = x - cx, dy = y - cy;
    float d = std::hypot(dx, dy);
    // turn rotates the whole gear.
    float a = std::atan2(dy, dx) + turn;
    // The smoothstep squares off sin(a * teeth), which gives flat-topped teeth with short flanks.
    float wave = smoothstep(-0.3f, 0.3f, std::sin(a * teeth));
    // The outline swings between r and 1.14r.
    float rim = r + wave * r * 0.14f;
    // Positive inside 0.22r, so max() cuts a hole at the centre.
    float hub = r * 0.22f - d;
    float outer = d - rim;
    // Spokes: six windows cut between hub and rim.
    float spoke = std::fabs(std::sin(a * 3));
    // Negative inside the ring from 0.35r to 0.72r, except close to the six angles where sin(3a)
    // is zero; those stay solid and form the spokes.
    float window = std::max({r * 0.35f - d, d - r * 0.72f, 0.3f - spoke * r * 0.25f});
    // Positive, and so empty, outside the rim, inside the hub or inside a window.
    return std::max({outer, hub, -window});
}

// Song 10: brass gears turning in a garden of leaves and small flowers.
void clockwork_garden(canvas& c) {
    paint(c, stage, [](float x, float y) {
        // Noise at a 28-pixel scale picks out lighter leaf patches over the dark green gradient.
        float n = fractal_noise(x / 28, y / 28, 101, 4);
        float leaf = smoothstep(0.45f, 0.7f, n);
        return mix(gradient({level_colour(ramp::green, 2), level_colour(ramp::green, 4),
                             level_colour(ramp::green, 2)},
                            y / screen_height),
                   level_colour(ramp::green, 6), leaf * 0.6f);
    });
    struct gear {
        float x, y, r;
        int teeth;
        float turn;
    };
    // Each entry is x, y, radius, teeth and starting turn.
    const gear gears[] = {{520, 120, 62, 16, 0.1f},
                          {606, 212, 40, 11, 0.3f},
                          {420, 210, 34, 10, 0.0f},
                          {360, 110, 26, 8, 0.5f},
                          {640, 70, 30, 9, 0.2f}};
    for (const gear& g : gears) {
        // The teeth reach 1.14r, so 1.2r plus 2 holds them and the soft edge.
        float reach = g.r * 1.2f + 2;
        // The shadow comes first: shifted 3 right and 4 down, grown by a pixel, at half opacity,
        // so the gear drawn next sits on it.
        fill_shape(
            c, around(g.x + 3, g.y + 4, reach),
            [&](float x, float y) {
                return sd_gear(x, y, g.x + 3, g.y + 4, g.r, g.teeth, g.turn) - 1;
            },
            level_colour(ramp::green, 0), 0.5f);
        paint_over(c, around(g.x, g.y, reach), [&](float x, float y) {
            float d = sd_gear(x, y, g.x, g.y, g.r, g.teeth, g.turn);
            if (d > 0) return rgba{{}, 0};
            // light is 0.5 at the centre and grows towards the top left: at (x - r, y - r) it
            // reaches 0.5 + 2r / 2.8r = 1.21, clamped to 1.
            float light = clamp01(0.5f + ((g.x - x) + (g.y - y)) / (g.r * 2.8f));
            rgb col = mix(level_colour(ramp::gold, 5), level_colour(ramp::gold, 13), light);
            // edge is 1 on the outline and 0 from 1.5 pixels inside. Multiplied by light, it
            // catches only the lit rim.
            float edge = clamp01(1 + d / 1.5f);
            return rgba{mix(col, level_colour(ramp::gold, 15), edge * light * 0.7f), 1};
        });
    }
    // Vines with leaves, and flowers.
    for (int v = 0; v < 3; v++) {
        // Three vines with bases at rows 170, 215 and 260, each swinging 18 rows with its own
        // phase.
        float base = 170 + v * 45.0f;
        auto stem = [&](float x) { return base + 18 * std::sin(x / 50 + v * 2); };
        // Each stem is drawn as 6-pixel segments; each vine is shifted 7 pixels further right.
        for (float x = stage_left; x < screen_width; x += 6) {
            float x0 = x + v * 7, x1 = x0 + 6;
            fill_shape(
                c,
                {static_cast<int>(x0) - 2, static_cast<int>(std::min(stem(x0), stem(x1))) - 2, 10,
                 8},
                [&](float px, float py) {
                    return sd_segment(px, py, x0, stem(x0), x1, stem(x1), 0.7f);
                },
                level_colour(ramp::green, 5));
        }
        // 24 leaves, 21 pixels apart, placed on the same curve as stem().
        for (int i = 0; i < 24; i++) {
            float x = stage_left + i * 21.0f + v * 7;
            float y = base + 18 * std::sin(x / 50 + v * 2);
            // Leaves alternate sides at ±0.7 radians, with a wobble added by sin(x / 13).
            float angle = (i % 2 ? 0.7f : -0.7f) + std::sin(x / 13);
            float ca = std::cos(angle), sa = std::sin(angle);
            fill_shape(
                c, around(x, y, 10),
                [&](float px, float py) {
                    // u runs along the leaf, shifted by 4 so the leaf starts at the stem; w runs
                    // across it. The ellipse is 2.2 times longer than wide.
                    float u = (px - x) * ca + (py - y) * sa - 4, w = -(px - x) * sa + (py - y) * ca;
                    return (std::hypot(u / 2.2f, w) - 2.6f) * 1.5f;
                },
                level_colour(ramp::green, 8 + (i + v) % 3));
            // Only leaves whose hash exceeds 0.8 carry a flower.
            if (hash01(i, v, 13) > 0.8f) {
                for (int p = 0; p < 5; p++) {
                    // 1.2566 is about 2π/5, which spaces the five petals evenly on a circle of 3.2
                    // around a point 6 above the leaf.
                    float a = p * 1.2566f;
                    float fx = x + 3.2f * std::cos(a), fy = y - 6 + 3.2f * std::sin(a);
                    fill_shape(
                        c, around(fx, fy, 3),
                        [&](float px, float py) { return sd_circle(px, py, fx, fy, 2.1f); },
                        level_colour(v % 2 ? ramp::magenta : ramp::gold, 13));
                }
                // The orange centre is drawn last, over the petals.
                fill_shape(
                    c, around(x, y - 6, 2),
                    [&](float px, float py) { return sd_circle(px, py, x, y - 6, 1.4f); },
                    level_colour(ramp::orange, 10));
            }
        }
    }
}

// Song 11: paper lanterns rising into the night, the near ones large and
// bright, the far ones small and dim.
void lantern_festival(canvas& c) {
    paint(c, stage, [](float x, float y) {
        rgb sky = gradient({level_colour(ramp::indigo, 1), level_colour(ramp::indigo, 3),
                            level_colour(ramp::violet, 5), level_colour(ramp::sunset, 6)},
                           y / screen_height);
        // A dark band of hills near row 262 at the bottom of the picture.
        float hills = 262 - 14 * std::sin(x / 60) - 8 * std::sin(x / 23);
        return y > hills ? level_colour(ramp::indigo, 1) : sky;
    });
    stars(c, {stage_left, 0, screen_width - stage_left, 160}, 110, 111, 0.75f);
    for (int i = 0; i < 36; i++) {
        // depth sets size and brightness: size runs 4 to 19, and squaring it makes most lanterns
        // small.
        float depth = hash01(i, 1, 14);
        float s = 4 + depth * depth * 15;
        float x = stage_left + 10 + hash01(i, 2, 14) * 480, y = 24 + hash01(i, 3, 14) * 226;
        if (x < 400 && y < 80) continue;  // the heading's corner stays clear
        float bright = 0.45f + 0.55f * depth;
        // The glow follows the sunset ramp, which runs from the violet of the
        // sky to the lanterns' orange, so that it blends without grain.
        glow(c, x, y, s * 3, ramp_colour(ramp::sunset, 0.45f + 0.2f * depth), 0.3f * bright);
        // The box holds ±s across and ±1.4s up and down, plus margins.
        area box = {static_cast<int>(x - s) - 2, static_cast<int>(y - s * 1.4f) - 2,
                    static_cast<int>(2 * s) + 5, static_cast<int>(2.8f * s) + 5};
        paint_over(c, box, [&](float px, float py) {
            // The body's half-width is 0.85s and its half-height 1.3s.
            float u = (px - x) / (s * 0.85f), v = (py - y) / (s * 1.3f);
            // The (1 + 0.3v²) factor narrows the body towards top and bottom: at v ±1 it is 1.3
            // times narrower than a plain ellipse.
            float body = std::hypot(u * (1 + 0.3f * v * v), v) - 1;
            if (body > 0) return rgba{{}, 0};
            // The brightest core sits just above the centre, at v -0.15.
            float core = clamp01(1 - std::hypot(u * 1.1f, v + 0.15f));
            rgb col = mix(level_colour(ramp::orange, 8), level_colour(ramp::gold, 14), core);
            if (std::fabs(v) > 0.84f) col = level_colour(ramp::red, 3);  // the rims
            // Far lanterns (bright 0.45) keep 55% of the dark sunset tone; near ones show their
            // own colour fully.
            return rgba{mix(level_colour(ramp::sunset, 3), col, bright), 1};
        });
    }
}

// Song 12: the way home at dusk, over rolling hills to a lit window.
void homeward(canvas& c) {
    // Ridge k sits near row 150 + 34k, from row 150 (k 0, furthest) to row 252 (k 3). Nearer
    // ridges swing harder and over shorter waves.
    auto hill = [](int k, float x) {
        return 150 + k * 34.0f - (12 + 4 * k) * std::sin(x / (70 - 8 * k) + k * 1.9f) -
               5 * std::sin(x / 21 + k * 3);
    };
    // The path's top row, just below ridge 1 at the house.
    const float door = hill(1, 516) + 1;  // the path ends at the house
    paint(c, stage, [&](float x, float y) {
        // The sky gradient spans the top 160 rows and holds its last colour below them.
        rgb col = gradient({level_colour(ramp::blue, 5), level_colour(ramp::indigo, 9),
                            level_colour(ramp::sunset, 12), level_colour(ramp::gold, 14)},
                           clamp01(y / 160));
        // Ridges are tested from far to near, so the nearest ridge the pixel lies under wins. Haze
        // mixes in 55% indigo for k 0 and none for k 3.
        for (int k = 0; k < 4; k++) {
            if (y < hill(k, x)) continue;
            float haze = 1 - k / 3.0f;
            rgb near = mix(level_colour(ramp::green, 5 - k), level_colour(ramp::green, 7 - k),
                           clamp01((y - hill(k, x)) / 30));
            col = mix(near, level_colour(ramp::indigo, 8), haze * 0.55f);
        }
        // The path winds up from the foot of the picture to the house.
        float t = clamp01((300 - y) / (300 - door));
        float px = 400 + 89.7f * t + 40 * std::sin(t * 7);
        // The path is 17 wide on each side at the foot and narrows to 1 at the door.
        float half = 1 + 16 * (1 - t) * (1 - t);
        if (y > door && std::fabs(x - px) < half)
            col = mix(level_colour(ramp::sand, 9), level_colour(ramp::sand, 12), t);
        return col;
    });
    // Only 30 stars, in the top 60 rows, where the dusk sky is darkest.
    stars(c, {stage_left, 0, screen_width - stage_left, 60}, 30, 121, 0.6f);
    // The house on the hill, its window lit, smoke from the chimney.
    float hx = 516, hy = hill(1, 516) + 2;
    rgb dark = level_colour(ramp::brown, 1);
    fill_shape(
        c, {int(hx) - 20, int(hy) - 36, 40, 40},
        [&](float x, float y) {
            // Walls 24 by 17, a roof with its apex 30 above the base, and a 4 by 10 chimney on the
            // right, joined by min.
            float walls = sd_box(x, y, {int(hx) - 12, int(hy) - 16, 24, 17}, 0);
            float roof = sd_triangle(x, y, hx, hy - 30, hx - 16, hy - 15, hx + 16, hy - 15);
            float chimney = sd_box(x, y, {int(hx) + 5, int(hy) - 30, 4, 10}, 0);
            return std::min({walls, roof, chimney});
        },
        dark);
    // A 6 by 6 lit window on the left of the wall.
    fill_shape(
        c, {int(hx) - 8, int(hy) - 13, 10, 10},
        [&](float x, float y) {
            return sd_box(x, y, {int(hx) - 6, int(hy) - 11, 6, 6}, 0);
        },
        level_colour(ramp::gold, 14));
    glow(c, hx - 3, hy - 8, 22, level_colour(ramp::gold, 13), 0.4f);
    // Six smoke puffs drift right and up from the chimney, growing from radius 4 to 11.5.
    for (int i = 0; i < 6; i++)
        glow(c, hx + 7 + i * 3.0f, hy - 34 - i * 6.0f, 4 + i * 1.5f, level_colour(ramp::grey, 12),
             0.3f);
    // Trees along the hills: round crowns on short trunks.
    for (int i = 0; i < 9; i++) {
        // Nine trees about 55 apart with up to 20 of jitter, alternating between ridges 1 and 2.
        float tx = stage_left + 30 + i * 55.0f + hash01(i, 1, 15) * 20;
        int k = 1 + i % 2;
        float ty = hill(k, tx) + 2, r = 6 + hash01(i, 2, 15) * 6;
        fill_shape(
            c, {int(tx) - int(r) - 2, int(ty - 3 * r) - 2, int(2 * r) + 5, int(3 * r) + 4},
            [&](float x, float y) {
                // Crown of radius r centred 1.8r above the foot, on a trunk r tall.
                return std::min(sd_circle(x, y, tx, ty - 1.8f * r, r),
                                sd_segment(x, y, tx, ty, tx, ty - r, 1.2f));
            },
            mix(level_colour(ramp::green, 2), level_colour(ramp::indigo, 3), 0.4f));
    }
}

}  // namespace

void draw_scenes_7_to_12(canvas& c, int song) {
    // 12, and any other number that reaches here, draws the road home.
    switch (song) {
    case 7:
        quiet_rain(c);
        break;
    case 8:
        midnight_highway(c);
        break;
    case 9:
        harbour_jig(c);
        break;
    case 10:
        clockwork_garden(c);
        break;
    case 11:
        lantern_festival(c);
        break;
    default:
        homeward(c);
        break;
    }
}
