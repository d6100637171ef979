// tools/artgen/text.h -- typography: DejaVu faces through FreeType, measured
// and drawn anti-aliased onto a canvas.
//
// Owns the FreeType library and the open faces, one set per thread. Each
// thread of draw_disk calls text_init with the font folder before it draws
// and text_done at its end.
// Text is UTF-8; glyphs are placed at fractional pen positions, with the
// faces' kerning, and hinted lightly (vertically only). A character the
// style's face lacks is drawn from DejaVu Sans (Bold for the bold faces); one
// that face lacks too, or of a right-to-left script (which would need shaping
// and reordering), is drawn as the replacement character U+FFFD.
#pragma once
#include <string>
#include <string_view>

#include "tools/artgen/canvas.h"

enum class face {
    sans,
    sans_bold,
    sans_light,  // DejaVu Sans ExtraLight
    condensed,
    condensed_bold,
    mono,
    mono_bold,
    serif,
    serif_italic,
    serif_bold,
};

struct style {
    face f = face::sans;
    float size = 12;  // pixels per em
    rgb colour = {255, 255, 255};
    float alpha = 1;
    float tracking = 0;  // extra pixels after every character
};

enum class align { left, centre, right };

// Opens the faces from the folder; false, with a message naming the font
// file, when one cannot be opened (then nothing is left open).
bool text_init(const std::string& font_dir, std::string& error);
void text_done();

// Text from outside (a module, a file name, the command line) made safe to
// draw: invalid UTF-8 becomes U+FFFD, control characters are dropped, runs of
// white space become one space, and white space at either end goes.
std::string clean_text(std::string_view text);

// The text, or as much of its beginning as fits room pixels with an ellipsis
// after it. An ellipsis that does not fit on its own gives "".
std::string fit_text(const style& s, std::string_view text, float room);

float text_width(const style& s, std::string_view text);
// Draws text with its baseline at y; x is the left end, the centre or the
// right end as a says. Returns the x just past the text.
float draw_text(canvas& c, const style& s, float x, float y, std::string_view text,
                align a = align::left);
// The same with a soft dark shadow under it, offset down and right.
float draw_text_shadowed(canvas& c, const style& s, float x, float y, std::string_view text,
                         align a = align::left, float shadow_alpha = 0.6f);

// The coverage (0..255) of one character at a pixel size, tightly cropped,
// and where its box lies relative to the pen on the baseline.
struct glyph_image {
    int width = 0, height = 0;
    int left = 0, top = 0;  // left of the pen, above the baseline
    std::string coverage;   // width * height bytes
};
glyph_image render_glyph(face f, float size, char32_t ch);

// A font's ascent and descent at a size, in pixels (both positive).
float face_ascent(face f, float size);
