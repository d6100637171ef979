// app/playtime.cpp -- the play-time display.
#include "app/playtime.h"

#include <cstdio>

#include "app/player.h"
#include "app/startup.h"
#include "system/sys.h"
#include "video/display.h"

uint32_t shown_ms = 0;
int32_t shown_seconds = 0;

namespace {

// The text's place: its top row, and 514 less 8 per character for its first
// column, so that the one colon (4 wide, the rest 8) ends it at column 510.
constexpr int32_t top_row = 38, first_column_base = 514;
// The digit font: glyphs side by side in its rows, of which the first 12 are drawn.
constexpr int32_t font_row = font_size.width, glyph_rows = font_size.rows;

struct glyph {
    int32_t width, column;  // its width and first column in the font
};

glyph glyph_of(char c) {
    if (c == ':') return glyph{4, 80};
    return glyph{8, 8 * (c - '0')};
}

// How long the time drawn stays when it does not run (no song, paused,
// ended): only input changes it then, and the presents wait for that; the
// bound keeps a wait that something else should have ended short.
constexpr uint32_t still_when_stopped = 1000;

void show(uint32_t ms) {
    shown_ms = ms;
    shown_seconds = static_cast<int32_t>(shown_ms * 0.001);
}

// The time to draw, and how long it stays so, from one reading of the clock:
// the next second comes 1000 - elapsed % 1000 ms later. Once the song has
// ended, the time stops where the clock stood when its end was heard: the
// pass that would have drawn the last second may come only after the end.
uint32_t update_seconds() {
    if (cur_song == -1) return still_when_stopped;
    if (song_ended.load(std::memory_order_acquire) != 0) {
        // Pauses count up to the end: none that began after it has ended yet.
        if (uint32_t at = end_heard.exchange(0, std::memory_order_relaxed))
            show(at - time_start - pause_total);
        return still_when_stopped;
    }
    show(play_time(s_gettime()));
    return pause_start != 0 ? still_when_stopped : 1000 - shown_ms % 1000;
}

// Opaque: the font's background replaces the picture under it.
void draw_glyph(uint16_t* frame, int32_t x, glyph g) {
    for (int32_t r = 0; r < glyph_rows; ++r) {
        uint16_t* out = frame + (top_row + r) * v_width + x;
        const uint8_t* in = digits + r * font_row + g.column;
        for (int32_t k = 0; k < g.width; ++k) out[k] = pal16[in[k]];
    }
}

}  // namespace

uint32_t play_time(uint32_t now) {
    uint32_t end = pause_start != 0 ? pause_start : now;
    return end - time_start - pause_total;  // wraps with the clock
}

uint32_t draw_time() {
    uint32_t still = update_seconds();
    char text[16];
    int32_t length = snprintf(text, sizeof text, "%d:%02d", shown_seconds / 60, shown_seconds % 60);
    auto* frame = reinterpret_cast<uint16_t*>(v_buffer);
    int32_t x = first_column_base - 8 * length;
    for (int32_t i = 0; i < length; ++i) {
        glyph g = glyph_of(text[i]);
        draw_glyph(frame, x, g);
        x += g.width;
    }
    return still;
}
