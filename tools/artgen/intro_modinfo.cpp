// tools/artgen/intro_modinfo.cpp -- the intro and the module information screen.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/artgen/frame.h"
#include "tools/artgen/screens.h"
#include "tools/artgen/text.h"

namespace {

// Night sky, raster bars swinging behind the headline and a chequered floor
// running to the horizon.
void intro_background(canvas& c) {
    // Sky above this row, floor below it; the floor's glow is centred on it too.
    const float horizon = 236;
    paint(c, stage, [&](float x, float y) {
        if (y < horizon) {
            rgb sky = gradient({ramp_colour(ramp::indigo, 0.04f), ramp_colour(ramp::indigo, 0.16f),
                                ramp_colour(ramp::violet, 0.3f), ramp_colour(ramp::sunset, 0.42f)},
                               y / horizon);
            return sky;
        }
        // The floor: squares of 40 world units seen from 60 units up.
        float depth = 60 * 120 / (y - horizon + 0.001f);
        // Stage columns are scaled by depth / 120 into world units, so at y = 296 a world square
        // is 40 pixels wide.
        float wx = (x - stage_centre) * depth / 120;
        // The parity of the square's column plus its row picks the colour; depth / 40 is truncated
        // to give the row.
        bool dark = (static_cast<int>(std::floor(wx / 40)) + static_cast<int>(depth / 40)) & 1;
        // At the horizon the floor is all sunset haze; the squares reach full strength 64 rows
        // below it, at y = 300.
        float fade = clamp01((y - horizon) / 64);
        rgb square = dark ? ramp_colour(ramp::violet, 0.12f) : ramp_colour(ramp::magenta, 0.46f);
        return mix(ramp_colour(ramp::sunset, 0.35f), square, fade);
    });
    stars(c, {stage_left, 0, screen_width - stage_left, 150}, 140, 11, 0.85f);
    glow(c, stage_centre, horizon, 170, ramp_colour(ramp::sunset, 0.7f), 0.35f);
    // Raster bars: each a rounded band of one ramp, lit in its middle.
    const ramp bars[] = {ramp::red,  ramp::orange, ramp::gold,  ramp::green,
                         ramp::cyan, ramp::blue,   ramp::violet};
    for (int i = 0; i < 7; i++) {
        // Bar centres run from 68 to 110, seven apart, and each is painted in a band from eight
        // rows above its centre to eight below.
        float centre = 68 + i * 7.0f;
        paint_over(c, {stage_left, static_cast<int>(centre) - 8, screen_width - stage_left, 17},
                   [&, i](float x, float y) {
                       // Each bar swings 2.5 pixels up and down, its phase 0.8 radians on from the
                       // bar before.
                       float wave = centre + 2.5f * std::sin((x - stage_left) / 55 + i * 0.8f);
                       // d is the distance from the swung centre in units of the bar's 3.5-pixel
                       // half-thickness; from 1 on the pixel is left untouched.
                       float d = std::fabs(y - wave) / 3.5f;
                       if (d >= 1) return rgba{{}, 0};
                       rgb col = ramp_colour(bars[i], 0.9f - 0.6f * d * d);
                       float edge =
                           clamp01((x - stage_left) / 60) * clamp01((screen_width - x) / 20);
                       // Opacity is 0.9 at the centre line and falls to zero at d = 1 as 1 - d³,
                       // faded in over 60 pixels from the stage's left edge and out over the last
                       // 20.
                       return rgba{col, 0.9f * (1 - d * d * d) * edge};
                   });
    }
    // A dark ribbon across the bars for the title line to stand on.
    paint_over(c, {stage_left, 78, screen_width - stage_left, 20}, [](float x, float y) {
        float edge = clamp01((x - stage_left) / 30) * clamp01((screen_width - x) / 10);
        // The ribbon covers rows 78 to 98, its opacity rising over two rows at either edge.
        float soft = clamp01(std::min(y - 78, 98 - y) / 2);
        return rgba{ramp_colour(ramp::indigo, 0.03f), 0.82f * edge * soft};
    });
}

}  // namespace

void draw_intro(canvas& c, const std::string& title, ramp accent) {
    intro_background(c);
    heading(c, accent, "WELCOME TO THE DISK", "Twelve tunes");
    // The title line across the ribbon, smaller when it would not fit.
    style headline{face::sans_bold, 15, ink_colour(1)};
    const float room = screen_width - stage_left - 24;
    while (headline.size > 11 && text_width(headline, title) > room) headline.size -= 0.5f;
    // The baseline of 91 sits inside the ribbon's rows, 78 to 98.
    draw_text_shadowed(c, headline, stage_centre, 91, fit_text(headline, title, room),
                       align::centre, 0.95f);

    area panel = {182, 110, 460, 150};
    text_panel(c, panel, 0.8f);
    style caption{face::sans_bold, 8, ramp_colour(accent, 0.85f)};
    caption.tracking = 1.8f;
    draw_text(c, caption, panel.x + 14, panel.y + 20, "HOW TO USE THIS DISK");
    const char* lines[] = {
        "Pick a song in the list on the left: it plays from its beginning.",
        "Click the playing song's entry again to pause it, once more to go on.",
        "\u25C0 order and order \u25B6 step the playing song one order back or on.",
        "The play time counts how long the song has played, pauses left out.",
        "Module info, credits and greetings keep the music going; a screen's",
        "own entry takes you back to the song that is playing.",
        "Press Escape to leave the disk.",
    };
    style body{face::sans, 10.5f, ink_colour(0.9f)};
    style bullet{face::sans_bold, 10.5f, ramp_colour(accent, 0.8f)};
    // Lines start 40 below the panel's top and step 15.5: the seventh sits at panel.y + 133,
    // inside the 150-pixel panel.
    float y = panel.y + 40;
    for (size_t i = 0; i < sizeof lines / sizeof lines[0]; i++) {
        bool continued = i == 5;
        if (!continued) draw_text(c, bullet, panel.x + 16, y, "\u203A");
        draw_text(c, body, panel.x + 28, y, lines[i]);
        y += 15.5f;
    }
}

namespace {

// Blueprint paper: a blue ground, a fine grid and a coarse one, and a faint
// waveform running through.
void modinfo_background(canvas& c) {
    paint(c, stage, [](float x, float y) {
        float t = 0.16f + 0.1f * (1 - y / screen_height) + 0.04f * std::sin(x / 90);
        rgb ground = ramp_colour(ramp::blue, t);
        // Grid columns are counted from the stage's left edge, so the first grid line lies along
        // it.
        int gx = static_cast<int>(x - stage_left), gy = static_cast<int>(y);
        float line = 0;
        if (gx % 12 == 0 || gy % 12 == 0) line = 0.08f;
        // The coarse grid is tested second, so where the two meet the coarse strength of 0.16
        // replaces the fine 0.08.
        if (gx % 60 == 0 || gy % 60 == 0) line = 0.16f;
        // The waveform wanders up to 40 rows above and below y = 150.
        float wave = 150 + 40 * std::sin((x - stage_left) / 37) * std::sin((x - stage_left) / 131);
        float near = clamp01(1 - std::fabs(y - wave) / 1.6f) * 0.25f;
        return mix(ground, ramp_colour(ramp::cyan, 0.8f), line + near);
    });
}

}  // namespace

// The third column of the table: the modules' styles where any has one,
// else their authors where any names one, else none.
struct third_column {
    const char* name;
    std::string tune_info::*field;
};

// STYLE is tried on every tune before ARTIST, so one tune with a style is enough to pick it; with
// neither, the name and field are null, and callers test the name before using the field.
third_column third_of(const std::vector<tune_info>& tunes) {
    for (third_column col :
         {third_column{"STYLE", &tune_info::style}, third_column{"ARTIST", &tune_info::artist}})
        for (const tune_info& t : tunes)
            if (!(t.*col.field).empty()) return col;
    return {nullptr, nullptr};
}

void draw_modinfo(canvas& c, const std::vector<tune_info>& tunes, ramp accent) {
    modinfo_background(c);
    heading(c, accent, "MODULE INFORMATION", "The modules");

    area panel = {176, 74, 474, 218};
    text_panel(c, panel, 0.82f);
    third_column third = third_of(tunes);
    struct column {
        const char* name;
        float x;
        align a;
    };
    const float third_x = 322, time_x = 432;
    const column columns[] = {
        {"NO", 186, align::left},           {"TITLE", 208, align::left},
        {third.name, third_x, align::left}, {"TIME", time_x, align::right},
        {"ORDERS", 480, align::right},      {"PATTERNS", 536, align::right},
        {"CHANNELS", 592, align::right},    {"TEMPO", 638, align::right},
    };
    // Texts end where the next column begins (the time: at most "99:59").
    const float time_room = 32;
    // With a third column the title gets 322 - 208 - 8 = 106 pixels; without one it runs up to the
    // time's room, 432 - 32 - 208 - 8 = 184.
    const float title_room = (third.name ? third_x : time_x - time_room) - columns[1].x - 8;
    // 432 - 32 - 322 - 6 leaves 72 pixels for the style or artist.
    const float third_room = time_x - time_room - third_x - 6;
    style head{face::sans_bold, 7, ramp_colour(accent, 0.85f)};
    head.tracking = 1.2f;
    // The third column's heading is skipped when third_of found nothing.
    for (const column& col : columns)
        if (col.name) draw_text(c, head, col.x, panel.y + 17, col.name, col.a);
    paint_over(c, {panel.x + 8, panel.y + 23, panel.w - 16, 1}, [&](float, float) {
        return rgba{ramp_colour(accent, 0.6f), 0.7f};
    });

    style number{face::mono_bold, 9.5f, ramp_colour(accent, 0.8f)};
    style title{face::sans_bold, 10, ink_colour(0.97f)};
    style plain{face::sans, 9.5f, ink_colour(0.78f)};
    style figure{face::sans, 9.5f, ink_colour(0.9f)};
    int total = 0;
    for (size_t i = 0; i < tunes.size(); i++) {
        const tune_info& t = tunes[i];
        // Rows start 39 below the panel's top and step 14.5: the twelfth lands at panel.y + 198.5,
        // above the footer at panel.y + 209.
        float y = panel.y + 39 + 14.5f * i;
        // Every other row, starting with the first, gets a faint stripe behind it.
        if (i % 2 == 0)
            paint_over(c, {panel.x + 8, static_cast<int>(y) - 10, panel.w - 16, 14},
                       [](float, float) {
                           return rgba{ink_colour(0.3f), 0.18f};
                       });
        char text[16];
        // The module's own number is shown, not its place in the list.
        snprintf(text, sizeof text, "%02d", t.number);
        draw_text(c, number, columns[0].x, y, text);
        draw_text(c, title, columns[1].x, y, fit_text(title, t.title, title_room));
        if (third.name)
            draw_text(c, plain, third_x, y, fit_text(plain, t.*third.field, third_room));
        draw_text(c, figure, time_x, y, minutes_seconds(t.seconds), align::right);
        // These four values line up with columns 4 to 7: orders, patterns, channels, tempo.
        const int values[] = {t.orders, t.patterns, t.channels, t.tempo};
        for (int k = 0; k < 4; k++) {
            snprintf(text, sizeof text, "%d", values[k]);
            draw_text(c, figure, columns[4 + k].x, y, text, align::right);
        }
        // The total adds up every module's seconds for the footer's sum.
        total += t.seconds;
    }
    style foot{face::sans, 8.5f, ink_colour(0.6f)};
    std::string summary = "Twelve modules, " + minutes_seconds(total) +
                          " of music in all. Times are as the play time counts them.";
    draw_text(c, foot, panel.x + 12, panel.y + panel.h - 9, summary);
}
