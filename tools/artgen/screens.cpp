// tools/artgen/screens.cpp -- putting a screen together; the song pages'
// words; the shared brushes.
#include "tools/artgen/screens.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/artgen/frame.h"
#include "tools/artgen/text.h"

namespace {

// One accent for each screen, read by screen_accent at the screen's number.
constexpr ramp accents[screen_pictures] = {
    ramp::sunset, ramp::gold,   ramp::cyan,   ramp::magenta, ramp::blue,  ramp::gold,
    ramp::orange, ramp::indigo, ramp::violet, ramp::mint,    ramp::green, ramp::orange,
    ramp::sunset, ramp::cyan,   ramp::violet, ramp::magenta,
};

// The words of a song's page: its number (and style), its title, a card with
// what the piece is (or who made it), what the module holds and how to work
// it, and its number large in the corner.
void draw_song_words(canvas& c, const tune_info& t, ramp accent) {
    char number[8];
    // Two digits with a leading zero: 7 gives "07".
    snprintf(number, sizeof number, "%02d", t.number);
    style big{face::sans_light, 120, ink_colour(1), 0.22f};
    // The large faint number, right-aligned at x 652 with alpha 0.22.
    draw_text(c, big, 652, 292, number, align::right);

    std::string head = "SONG " + std::string(number) + " OF 12";
    if (!t.style.empty()) head += "  \u00B7  " + t.style;
    // Every byte goes through toupper, so the style is upper-cased along with the fixed words.
    for (char& ch : head) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    heading(c, accent, head, t.title);

    // Plural only when n is not 1: "1 order", "3 orders".
    auto count = [](int n, const char* what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    std::string facts = minutes_seconds(t.seconds) + "  \u00B7  " + count(t.orders, "order") +
                        "  \u00B7  " + count(t.patterns, "pattern") + "  \u00B7  " +
                        count(t.channels, "channel") + "  \u00B7  tempo " + std::to_string(t.tempo);
    // The description wins, then "by" the artist; when both are empty the card has no first line.
    std::string about = !t.description.empty() ? t.description
                        : !t.artist.empty()    ? "by " + t.artist
                                               : "";
    const char* how = "Click it in the list again to pause or resume; \u25C0 order \u25B6 steps.";
    style line{face::sans, 10, ink_colour(0.92f)};
    style fact{face::sans_bold, 9, ramp_colour(accent, 0.8f)};
    style hint{face::sans, 8.5f, ink_colour(0.62f)};
    // The card is as wide as its longest line, within the stage.
    const float room = 452;
    about = fit_text(line, about, room);
    float widest =
        std::max({text_width(line, about), text_width(fact, facts), text_width(hint, how)});
    int lines = about.empty() ? 2 : 3;
    // Rows are 17 apart: three lines give height 64 and top 226, two give 47.
    int height = 13 + 17 * lines;
    // The bottom edge stays at 290 whatever the line count; the 22 extra gives 11 of padding each
    // side.
    area card = {176, 290 - height, static_cast<int>(std::ceil(widest)) + 22, height};
    text_panel(c, card, 0.72f);
    float y = card.y + 17;
    if (!about.empty()) {
        draw_text(c, line, card.x + 11, y, about);
        y += 17;
    }
    draw_text(c, fact, card.x + 11, y, facts);
    draw_text(c, hint, card.x + 11, y + 17, how);
}

}  // namespace

void heading(canvas& c, ramp accent, const std::string& caption_text,
             const std::string& title_text) {
    const float left = 179, room = 200;  // the transport panel starts at x 388
    // A dark oval shade centred at (250, 40), alpha 0.45 at its middle and falling to zero at its
    // rim.
    paint_over(c, {stage_left, 0, 240, 80}, [](float x, float y) {
        float d = std::hypot((x - 250) / 150, (y - 40) / 42);
        return rgba{{2, 4, 10}, 0.45f * clamp01(1 - d)};
    });
    style caption{face::sans_bold, 8, ramp_colour(accent, 0.85f)};
    caption.tracking = 1.8f;
    draw_text_shadowed(c, caption, left + 1, 30, fit_text(caption, caption_text, room), align::left,
                       0.8f);
    style title{face::condensed_bold, 27, ink_colour(1)};
    while (title.size > 16 && text_width(title, title_text) > room) title.size -= 0.5f;
    draw_text_shadowed(c, title, left, 60, fit_text(title, title_text, room), align::left, 0.85f);
}

ramp screen_accent(int screen) {
    return accents[screen];
}

canvas draw_screen(int screen, const disk_info& disk) {
    canvas c(screen_width, screen_height, ink_colour(0));
    ramp accent = screen_accent(screen);
    // Screen 0 is the intro, 1 to 12 the songs, 13 module info, 14 credits and anything higher the
    // greetings.
    if (screen == 0) {
        draw_intro(c, disk.title, accent);
    } else if (screen <= 12) {
        draw_scene(c, screen);
        draw_song_words(c, disk.tunes[screen - 1], accent);
    } else if (screen == 13) {
        draw_modinfo(c, disk.tunes, accent);
    } else if (screen == 14) {
        draw_credits(c, disk.tunes, accent);
    } else {
        draw_greetings(c, accent);
    }
    // The frame comes last, over the picture and the words.
    draw_frame(c, screen, disk.tunes, accent);
    return c;
}

void draw_scene(canvas& c, int song) {
    if (song <= 6)
        draw_scenes_1_to_6(c, song);
    else
        draw_scenes_7_to_12(c, song);
}

void glow(canvas& c, float cx, float cy, float radius, rgb colour, float strength) {
    // The box spans the rounded-up radius each way; the extra 2 covers pixel centres at the edge.
    int r = static_cast<int>(std::ceil(radius));
    area a = {static_cast<int>(cx) - r, static_cast<int>(cy) - r, 2 * r + 2, 2 * r + 2};
    for (int y = a.y; y < a.y + a.h; y++)
        for (int x = a.x; x < a.x + a.w; x++) {
            // Distance is measured from the pixel centre. Strength falls with (1 - d)², a quarter
            // of full at d 0.5.
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (d < 1) c.blend(x, y, colour, strength * (1 - d) * (1 - d));
        }
}

void stars(canvas& c, area where, int count, uint32_t seed, float brightness) {
    for (int i = 0; i < count; i++) {
        float x = where.x + hash01(i, 1, seed) * where.w;
        float y = where.y + hash01(i, 2, seed) * where.h;
        float b = brightness * (0.3f + 0.7f * hash01(i, 3, seed));
        rgb tint = mix(rgb{255, 255, 255}, rgb{190, 210, 255}, hash01(i, 4, seed));
        c.blend(static_cast<int>(x), static_cast<int>(y), tint, b);
        // Pixels where the fifth hash exceeds 0.9 get four neighbours at 45% brightness.
        if (hash01(i, 5, seed) > 0.9f) {  // a few bright ones with a small cross
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                c.blend(static_cast<int>(x) + dx, static_cast<int>(y) + dy, tint, b * 0.45f);
        }
    }
}

void text_panel(canvas& c, area a, float opacity) {
    // The drop shadow is shifted 2 down and right, grown a pixel and drawn at 40% of the opacity.
    fill_shape(
        c, {a.x - 3, a.y - 3, a.w + 8, a.h + 8},
        [&](float x, float y) {
            return sd_box(x, y, {a.x + 2, a.y + 2, a.w, a.h}, 7) - 1;
        },
        {0, 0, 4}, opacity * 0.4f);
    fill_shape(
        c, a, [&](float x, float y) { return sd_box(x, y, a, 6); }, ink_colour(0.03f), opacity);
    // |d + 0.5| - 0.5 is negative only for d between -1 and 0, a one-pixel line just inside the
    // panel's edge.
    fill_shape(
        c, a, [&](float x, float y) { return std::fabs(sd_box(x, y, a, 6) + 0.5f) - 0.5f; },
        ink_colour(0.5f), opacity * 0.45f);
}
