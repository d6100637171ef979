// tools/artgen/canvas.cpp -- the true-colour surface and its primitives.
#include "tools/artgen/canvas.h"

#include <algorithm>
#include <cmath>

// Sums are not clamped; paint adds four samples and scales the total by 0.25 afterwards.
rgb operator+(rgb a, rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

rgb operator*(rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}

// A t outside 0..1 extrapolates, which is why blend caps alpha at 1 before calling it.
rgb mix(rgb a, rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// 0x336699 gives {51, 102, 153}, the canvas's 0..255 scale; bits above the low 24 are dropped.
rgb hex(uint32_t v) {
    return {static_cast<float>(v >> 16 & 0xFF), static_cast<float>(v >> 8 & 0xFF),
            static_cast<float>(v & 0xFF)};
}

canvas::canvas(int w, int h, rgb fill)
    : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

void canvas::blend(int x, int y, rgb colour, float alpha) {
    // Bounds are checked here because at() checks nothing; zero or negative opacity leaves the
    // pixel untouched.
    if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0) return;
    rgb& p = at(x, y);
    p = mix(p, colour, std::min(alpha, 1.0f));
}

namespace {

// Four sample points in a rotated grid: smoother edges than a 2 x 2 grid at
// the same cost.
constexpr float samples[4][2] = {
    {0.375f, 0.125f}, {0.875f, 0.375f}, {0.625f, 0.875f}, {0.125f, 0.625f}};

// Width and height are floored at zero, so an area wholly off the canvas makes the callers' loops
// run zero times; {-5, 10, 20, 4} on a canvas 100 wide gives {0, 10, 15, 4}.
area clipped(const canvas& c, area a) {
    int x0 = std::max(a.x, 0), y0 = std::max(a.y, 0);
    int x1 = std::min(a.x + a.w, c.width), y1 = std::min(a.y + a.h, c.height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

}  // namespace

void paint(canvas& c, area where, const shader& s) {
    area a = clipped(c, where);
    for (int y = a.y; y < a.y + a.h; y++)
        for (int x = a.x; x < a.x + a.w; x++) {
            rgb sum;
            for (const auto& p : samples) sum = sum + s(x + p[0], y + p[1]);
            c.at(x, y) = sum * 0.25f;
        }
}

void paint_over(canvas& c, area where, const overlay_shader& s) {
    area a = clipped(c, where);
    for (int y = a.y; y < a.y + a.h; y++)
        for (int x = a.x; x < a.x + a.w; x++) {
            rgb sum;
            float alpha = 0;
            for (const auto& p : samples) {
                rgba v = s(x + p[0], y + p[1]);
                // Weighting each colour by its opacity keeps transparent samples from adding
                // colour: two opaque red samples and two at alpha 0 lay red at alpha 0.5.
                sum = sum + v.colour * v.alpha;
                alpha += v.alpha;
            }
            // Skipping a pixel whose four samples are all transparent also keeps 1 / alpha from
            // dividing by zero.
            if (alpha > 0) c.blend(x, y, sum * (1 / alpha), alpha * 0.25f);
        }
}

void fill_shape(canvas& c, area bounds, const std::function<float(float, float)>& distance,
                rgb colour, float alpha) {
    area a = clipped(c, bounds);
    for (int y = a.y; y < a.y + a.h; y++)
        for (int x = a.x; x < a.x + a.w; x++) {
            // A distance at the pixel centre of -0.5 or less covers the pixel fully, +0.5 or more
            // not at all, and an edge through the centre covers half.
            float cover = clamp01(0.5f - distance(x + 0.5f, y + 0.5f));
            if (cover > 0) c.blend(x, y, colour, cover * alpha);
        }
}

float sd_circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

// Measures to the box shrunk by radius, then subtracts radius: for {0, 0, 10, 10} with radius 2
// the centre (5, 5) gets dx = dy = -3 and distance -5.
float sd_box(float x, float y, area a, float radius) {
    float hw = a.w * 0.5f, hh = a.h * 0.5f;
    float dx = std::fabs(x - (a.x + hw)) - (hw - radius);
    float dy = std::fabs(y - (a.y + hh)) - (hh - radius);
    float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
    return outside + std::min(std::max(dx, dy), 0.0f) - radius;
}

float sd_segment(float x, float y, float x0, float y0, float x1, float y1, float half_width) {
    float vx = x1 - x0, vy = y1 - y0;
    float len2 = vx * vx + vy * vy;
    // Clamping t to the segment makes both ends round; a zero-length segment is measured from (x0,
    // y0).
    float t = len2 > 0 ? clamp01(((x - x0) * vx + (y - y0) * vy) / len2) : 0;
    return std::hypot(x - (x0 + t * vx), y - (y0 + t * vy)) - half_width;
}

float sd_triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    // The cross product's sign makes each edge's distance positive on the outside whatever the
    // corners' order; the largest of the three is the result.
    float turn = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 ? 1.0f : -1.0f;
    auto edge = [&](float px, float py, float qx, float qy) {
        float ex = qx - px, ey = qy - py;
        return turn * ((x - px) * ey - (y - py) * ex) / std::hypot(ex, ey);
    };
    return std::max({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
}

rgb gradient(std::span<const rgb> stops, float t) {
    if (stops.size() == 1) return stops[0];
    float p = clamp01(t) * static_cast<float>(stops.size() - 1);
    // Capping i at size - 2 makes t = 1 mix the last pair fully; three stops at t = 0.75 give p =
    // 1.5 and i = 1, halfway between stops 1 and 2.
    size_t i = std::min(static_cast<size_t>(p), stops.size() - 2);
    return mix(stops[i], stops[i + 1], p - static_cast<float>(i));
}

int bayer8(int x, int y) {
    // Interleaves the bits of x ^ y and y, highest pair first.
    int v = 0, a = x ^ y, b = y;
    // Only the low three bits of x and y are read, so the matrix repeats every 8 pixels; the first
    // pass puts bit 0 in the top pair, so (1, 0) gives 32.
    for (int bit = 2; bit >= 0; bit--) {
        v = v << 2 | (a >> (2 - bit) & 1) << 1 | (b >> (2 - bit) & 1);
    }
    return v;
}

float hash01(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^
                 seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The top 24 bits scaled by 2^-24 lie in [0, 1); negative coordinates wrap through the
    // unsigned casts.
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

float value_noise(float x, float y, uint32_t seed) {
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    float fx = x - xi, fy = y - yi;
    // The weights 3t² - 2t³ have zero slope at the lattice points, so neighbouring cells join
    // without creases.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float top = hash01(xi, yi, seed) + (hash01(xi + 1, yi, seed) - hash01(xi, yi, seed)) * sx;
    float bottom =
        hash01(xi, yi + 1, seed) + (hash01(xi + 1, yi + 1, seed) - hash01(xi, yi + 1, seed)) * sx;
    return top + (bottom - top) * sy;
}

float fractal_noise(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, weight = 0.5f, total = 0;
    for (int o = 0; o < octaves; o++) {
        sum += value_noise(x, y, seed + o) * weight;
        total += weight;
        x *= 2.03f;
        y *= 2.03f;
        weight *= 0.5f;
    }
    // Weights halve each octave, and dividing by their total keeps the result within 0..1.
    return sum / total;
}

float clamp01(float v) {
    return std::min(std::max(v, 0.0f), 1.0f);
}

float smoothstep(float edge0, float edge1, float v) {
    float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}
