// tools/artgen/credits_greetings.cpp -- the credits and the greetings.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/artgen/frame.h"
#include "tools/artgen/screens.h"
#include "tools/artgen/text.h"

namespace {

// A tracker's pattern view, faint, as the paper the credits are printed on.
void pattern_texture(canvas& c, ramp accent) {
    style cell{face::mono, 8, ramp_colour(accent, 0.7f), 0.13f};
    const char* notes[] = {"C-5", "D#5", "F-5", "G-4", "A#4", "C-6", "===", "..."};
    // Thirty rows 10 px apart, each with five channel columns 98 px apart.
    for (int row = 0; row < 30; row++) {
        float y = 10 + row * 10.0f;
        for (int ch = 0; ch < 5; ch++) {
            float x = stage_left + 12 + ch * 98.0f;
            // One hash per cell, seed 77, gives the same texture every run; below 0.45 the cell is
            // left empty.
            float h = hash01(row, ch, 77);
            std::string text;
            if (h < 0.45f) {
                text = "... .. .. ...";
            } else {
                char buf[32];
                // Every field comes from the same h through different multipliers, each reduced to
                // its range; h = 0.5 gives "C-5 03 00 AC7".
                snprintf(buf, sizeof buf, "%s %02d %02d %c%02X",
                         notes[static_cast<int>(h * 97) % 8], 1 + static_cast<int>(h * 53) % 12,
                         static_cast<int>(h * 641) % 64, "ADGHJ"[static_cast<int>(h * 31) % 5],
                         static_cast<int>(h * 911) % 256);
                text = buf;
            }
            // Every fourth row is drawn a little stronger; this replaces the alpha set in the
            // style above.
            cell.alpha = (row % 4 == 0 ? 0.2f : 0.12f);
            draw_text(c, cell, x, y, text);
        }
    }
}

void credits_background(canvas& c, ramp accent) {
    paint(c, stage, [](float x, float y) {
        // d is 0 at (470, 120) and 1 on an ellipse 300 wide and 220 tall around it; the gradient
        // clamps beyond, so the far corners take the last stop.
        float d = std::hypot((x - 470) / 300, (y - 120) / 220);
        return gradient({ramp_colour(ramp::violet, 0.3f), ramp_colour(ramp::violet, 0.14f),
                         ramp_colour(ramp::indigo, 0.05f)},
                        d);
    });
    pattern_texture(c, accent);
    // A record's grooves in the lower right, catching the light.
    float cx = 620, cy = 268;
    // The record's circle reaches past this area, and paint_over visits only the area's pixels, so
    // only that part is drawn.
    paint_over(c, {440, 90, 220, 210}, [&](float x, float y) {
        float r = std::hypot(x - cx, y - cy);
        if (r > 170) return rgba{{}, 0};
        float angle = std::atan2(y - cy, x - cx);
        // sin(r * 1.9) repeats about every 3.3 px, giving the grooves; |cos|^8 of the angle gives
        // two narrow highlights facing each other.
        float groove = 0.5f + 0.5f * std::sin(r * 1.9f);
        float shine = std::pow(std::fabs(std::cos(angle * 1 + 0.6f)), 8.0f);
        rgb col = mix(ramp_colour(ramp::violet, 0.08f), ramp_colour(ramp::violet, 0.55f),
                      groove * 0.25f + shine * 0.5f);
        if (r < 34) col = ramp_colour(accent, 0.45f + 0.1f * std::sin(angle * 3));
        if (r < 4) col = ramp_colour(ramp::violet, 0.05f);
        // Opacity falls from 0.9 to 0 over the last pixel before radius 170, anti-aliasing the
        // rim.
        return rgba{col, clamp01(170 - r) * 0.9f};
    });
}

struct credit {
    const char* role;
    const char* what;
};

void credit_block(canvas& c, ramp accent, float x, float y, const char* caption_text,
                  const credit* items, int count, float pitch) {
    style caption{face::sans_bold, 8, ramp_colour(accent, 0.85f)};
    caption.tracking = 1.8f;
    draw_text(c, caption, x, y, caption_text);
    style role{face::sans_bold, 10.5f, ink_colour(1)};
    style what{face::sans, 9, ink_colour(0.72f)};
    for (int i = 0; i < count; i++) {
        // Each credit takes pitch pixels, its description 12.5 below its role; count must not
        // exceed the items given.
        float top = y + 22 + pitch * i;
        draw_text(c, role, x, top, items[i].role);
        draw_text(c, what, x, top + 12.5f, items[i].what);
    }
}

// The songs of one author, in their order on the disk; "" gathers the songs
// whose modules name nobody.
struct author {
    std::string name;
    std::vector<const tune_info*> songs;
};

// Authors keep the order of their first song, and songs point into tunes, which must outlive the
// list.
std::vector<author> authors_of(const std::vector<tune_info>& tunes) {
    std::vector<author> list;
    for (const tune_info& t : tunes) {
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const author& a) { return a.name == t.artist; });
        if (it == list.end()) it = list.insert(list.end(), author{t.artist, {}});
        it->songs.push_back(&t);
    }
    // The unnamed come last.
    std::stable_partition(list.begin(), list.end(),
                          [](const author& a) { return !a.name.empty(); });
    return list;
}

// "01-12", "03", "01, 04, 09": the songs' numbers, runs joined.
std::string numbers_of(const author& a) {
    std::string text;
    for (size_t i = 0; i < a.songs.size();) {
        size_t j = i;
        while (j + 1 < a.songs.size() && a.songs[j + 1]->number == a.songs[j]->number + 1) j++;
        char run[16];
        // Only three or more consecutive numbers make a range, and a pair stays separate; songs 1,
        // 2, 3, 5, 6 give "01–03, 05, 06".
        if (j > i + 1)
            snprintf(run, sizeof run, "%02d\u2013%02d", a.songs[i]->number, a.songs[j]->number);
        else
            snprintf(run, sizeof run, "%02d", a.songs[i]->number);
        text += (text.empty() ? "" : ", ") + std::string(run);
        // After a range i jumps past its end; otherwise it moves one, even where j went one ahead
        // for a pair.
        i = j > i + 1 ? j + 1 : i + 1;
    }
    return text;
}

// The music: each author with the titles of their songs under the name;
// where that would not fit the panel, each author with the songs' numbers
// under the name; where even that would not, one line each.
void music_block(canvas& c, ramp accent, area panel, const std::vector<tune_info>& tunes) {
    style caption{face::sans_bold, 8, ramp_colour(accent, 0.85f)};
    caption.tracking = 1.8f;
    // bottom stays 30 px above the panel's foot, where draw_credits writes its thanks line.
    const float x = panel.x + 12, room = panel.w - 24, bottom = panel.y + panel.h - 30;
    draw_text(c, caption, x, panel.y + 18, "MUSIC");
    style name{face::sans_bold, 10.5f, ink_colour(1)};
    style song{face::sans, 9, ink_colour(0.72f)};
    style number{face::mono_bold, 8.5f, ramp_colour(accent, 0.8f)};
    std::vector<author> list = authors_of(tunes);
    auto shown = [](const author& a) {
        return a.name.empty() ? std::string("no author named") : a.name;
    };
    const float name_pitch = 13, song_pitch = 11.5f, gap = 7;
    float y = panel.y + 40;
    // Heights of the two longer layouts: per author a name and a gap, plus a line per song or a
    // single numbers line; the last gap is taken off.
    float titles = list.size() * (name_pitch + gap) + tunes.size() * song_pitch - gap;
    float numbers = list.size() * (name_pitch + song_pitch + gap) - gap;
    // The last baseline, one song pitch above the total, must not pass bottom. In the left panel y
    // = 116 and bottom = 262: three authors with ten songs need 168 for titles, ending at 272.5,
    // so numbers, ending at 192, are used. With no tunes the heights are negative and only the
    // caption is drawn.
    if (y + titles - song_pitch <= bottom || y + numbers - song_pitch <= bottom) {
        bool with_titles = y + titles - song_pitch <= bottom;
        for (const author& a : list) {
            draw_text(c, name, x, y, fit_text(name, shown(a), room));
            y += name_pitch;
            if (!with_titles) {
                std::string text = (a.songs.size() == 1 ? "song " : "songs ") + numbers_of(a);
                draw_text(c, song, x, y, fit_text(song, text, room));
                y += song_pitch;
            }
            for (size_t i = 0; with_titles && i < a.songs.size(); i++) {
                char text[8];
                snprintf(text, sizeof text, "%02d", a.songs[i]->number);
                draw_text(c, number, x + 2, y, text);
                draw_text(c, song, x + 20, y, fit_text(song, a.songs[i]->title, room - 20));
                y += song_pitch;
            }
            y += gap;
        }
        return;
    }
    // The compact rows share the space left, at most 14 px each; the list is not empty here, since
    // an empty one takes the branch above.
    const float pitch = std::min(14.0f, (bottom - y) / list.size());
    style compact{face::sans_bold, 9, ink_colour(1)};
    for (const author& a : list) {
        std::string songs = numbers_of(a);
        float width = text_width(number, songs);
        // The name is trimmed to leave room for the right-aligned numbers and 8 px between them.
        draw_text(c, compact, x, y, fit_text(compact, shown(a), room - width - 8));
        draw_text(c, number, x + room, y, songs, align::right);
        y += pitch;
    }
}

}  // namespace

void draw_credits(canvas& c, const std::vector<tune_info>& tunes, ramp accent) {
    credits_background(c, accent);
    heading(c, accent, "CREDITS", "Built in the open");
    // The left panel holds the music, the right the libraries; the 6 passed below matches the
    // array's length.
    area left = {176, 76, 204, 216}, right = {388, 76, 262, 216};
    text_panel(c, left, 0.66f);
    text_panel(c, right, 0.66f);
    music_block(c, accent, left, tunes);
    const credit libraries[] = {
        {"korvite", "the player and these pictures \u00B7 MIT licence"},
        {"SDL2", "window, input and sound \u00B7 zlib licence"},
        {"libopenmpt", "plays the modules \u00B7 BSD licence"},
        {"giflib", "writes the pictures \u00B7 MIT licence"},
        {"FreeType", "draws the type \u00B7 FreeType licence"},
        {"DejaVu fonts", "the letters on every screen \u00B7 free licence"},
    };
    credit_block(c, accent, right.x + 12, right.y + 18, "BUILT ON", libraries, 6, 30.5f);
    style thanks{face::serif_italic, 9.5f, ramp_colour(accent, 0.8f)};
    // The thanks line sits 12 px above the left panel's foot, inside the 30 px that music_block
    // leaves free.
    draw_text(c, thanks, left.x + 12, left.y + left.h - 12, "thanks to all who share their code");
}

namespace {

// Sound rings spreading from a bright point, over a magenta dusk.
void greetings_background(canvas& c) {
    const float cx = 600, cy = 262;
    paint(c, stage, [&](float x, float y) {
        // Stretching the vertical distance by 1.2 makes the rings ellipses wider than tall.
        float d = std::hypot(x - cx, (y - cy) * 1.2f);
        rgb ground = gradient({ramp_colour(ramp::magenta, 0.5f), ramp_colour(ramp::magenta, 0.3f),
                               ramp_colour(ramp::violet, 0.18f), ramp_colour(ramp::indigo, 0.08f)},
                              d / 520);
        // cos(d / 9) raised to the 12th gives thin rings about 57 px apart, fading to nothing by d
        // = 480.
        float ring = std::pow(0.5f + 0.5f * std::cos(d / 9.0f), 12.0f) * clamp01(1 - d / 480);
        return mix(ground, ramp_colour(ramp::magenta, 0.8f), ring * 0.3f);
    });
    glow(c, cx, cy, 90, ramp_colour(ramp::magenta, 0.92f), 0.55f);
    stars(c, stage, 120, 23, 0.9f);
    // Sparkles: four-pointed stars.
    for (int i = 0; i < 14; i++) {
        // Fixed hashes with seed 5 place the sparkles the same every run: x within 460 px of
        // stage_left + 20, y from 80 to 290, size 3 to 8.
        float x = stage_left + 20 + hash01(i, 1, 5) * 460, y = 80 + hash01(i, 2, 5) * 210;
        float size = 3 + 5 * hash01(i, 3, 5);
        fill_shape(
            c,
            {static_cast<int>(x - size) - 1, static_cast<int>(y - size) - 1,
             static_cast<int>(2 * size) + 3, static_cast<int>(2 * size) + 3},
            [&](float px, float py) {
                float dx = std::fabs(px - x), dy = std::fabs(py - y);
                // Zero where √|dx| + √|dy| = √size, which passes through (x ± size, y) and (x, y ±
                // size) and curves inward between them into four points.
                return std::sqrt(dx) + std::sqrt(dy) - std::sqrt(size);
            },
            ramp_colour(ramp::gold, 0.95f), 0.5f);
    }
}

}  // namespace

void draw_greetings(canvas& c, ramp accent) {
    greetings_background(c);
    heading(c, accent, "GREETINGS", "Hello, everyone");
    struct line {
        face f;
        float size;
        float light;
        const char* text;
    };
    const line lines[] = {
        {face::serif_italic, 11, 0.85f, "warm greetings go out"},
        {face::sans_bold, 13, 1.0f, "to every tracker musician,"},
        {face::serif_italic, 11, 0.85f, "from a first pattern to a thousandth"},
        {face::sans_bold, 13, 1.0f, "to the demo groups and their coders,"},
        {face::sans_bold, 13, 1.0f, "pixel artists and musicians"},
        {face::serif_italic, 11, 0.85f, "to everyone who carries a computer to a party"},
        {face::serif_italic, 11, 0.85f, "and stays up until the competitions end"},
        {face::sans_bold, 13, 1.0f, "to the keepers of the module archives"},
        {face::serif_italic, 11, 0.85f, "and to those who write trackers and share them"},
        {face::sans_bold, 15, 1.0f, "and to you, for listening"},
    };
    float y = 88;
    for (const line& l : lines) {
        // light mixes from magenta toward ink, so the 0.85 serif lines keep a tint and the 1.0
        // lines are plain ink.
        style s{l.f, l.size, mix(ramp_colour(ramp::magenta, 0.9f), ink_colour(1), l.light)};
        y += l.size * 0.95f;  // down to this line's baseline
        draw_text_shadowed(c, s, stage_centre, y, l.text, align::centre, 0.75f);
        // The step from baseline to baseline is 0.62 of the line above plus 0.95 of this one: 11
        // then 13 gives 6.82 + 12.35 = 19.17.
        y += l.size * 0.62f;
    }
}
