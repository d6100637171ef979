// tools/artgen/text.cpp -- FreeType faces, text layout and drawing.
#include "tools/artgen/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr const char* files[] = {
    "DejaVuSans.ttf",
    "DejaVuSans-Bold.ttf",
    "DejaVuSans-ExtraLight.ttf",
    "DejaVuSansCondensed.ttf",
    "DejaVuSansCondensed-Bold.ttf",
    "DejaVuSansMono.ttf",
    "DejaVuSansMono-Bold.ttf",
    "DejaVuSerif.ttf",
    "DejaVuSerif-Italic.ttf",
    "DejaVuSerif-Bold.ttf",
};
constexpr int face_count = sizeof files / sizeof files[0];

// Each thread that draws opens the faces for itself: FreeType's objects are
// not shared between threads.
thread_local FT_Library library = nullptr;
thread_local FT_Face faces[face_count] = {};

FT_Face sized(face f, float size) {
    FT_Face ft = faces[static_cast<int>(f)];
    FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(std::lround(size * 64)), 72, 72);
    return ft;
}

// Decodes one character of UTF-8 at i and moves i past it. Lenient: text
// from outside has been through clean_text.
char32_t next_char(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t v = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 0; k < extra && i < s.size(); k++)
        v = v << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return v;
}

void put_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes one character of UTF-8 at i strictly and moves i past it: a byte
// that begins no valid sequence (a stray continuation, an overlong form, a
// surrogate, past U+10FFFF, cut short) gives U+FFFD and is passed alone.
char32_t next_char_strict(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80                ? 0
                : c >= 0xC2 && c < 0xE0 ? 1
                : c >= 0xE0 && c < 0xF0 ? 2
                : c >= 0xF0 && c < 0xF5 ? 3
                                        : -1;
    if (extra == 0) {
        i++;
        return c;
    }
    if (extra < 0 || i + extra >= s.size()) {
        i++;
        return 0xFFFD;
    }
    char32_t v = c & (0x3F >> extra);
    for (int k = 1; k <= extra; k++) {
        unsigned char b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            i++;
            return 0xFFFD;
        }
        v = v << 6 | (b & 0x3F);
    }
    static constexpr char32_t least[4] = {0, 0x80, 0x800, 0x10000};
    if (v < least[extra] || v > 0x10FFFF || (v >= 0xD800 && v < 0xE000)) {
        i++;
        return 0xFFFD;
    }
    i += 1 + extra;
    return v;
}

// Scripts written right to left come out garbled without shaping and
// reordering, which this layout does not do.
bool right_to_left(char32_t c) {
    return (c >= 0x0590 && c < 0x0900) || (c >= 0xFB1D && c < 0xFE00) ||
           (c >= 0xFE70 && c < 0xFF00) || (c >= 0x10800 && c < 0x11000) ||
           (c >= 0x1E800 && c < 0x1F000);
}

face fallback_of(face f) {
    bool bold = f == face::sans_bold || f == face::condensed_bold || f == face::mono_bold ||
                f == face::serif_bold;
    return bold ? face::sans_bold : face::sans;
}

// The glyph that shows a character: from the style's face, from the fallback
// face, or the replacement character of the style's face (every DejaVu face
// has one). The face is sized to the style before it is handed out.
struct shown_glyph {
    FT_Face ft;
    FT_UInt index;
};

shown_glyph glyph_for(const style& s, char32_t ch) {
    FT_Face own = faces[static_cast<int>(s.f)];
    if (!right_to_left(ch)) {
        if (FT_UInt g = FT_Get_Char_Index(own, ch)) return {own, g};
        FT_Face other = faces[static_cast<int>(fallback_of(s.f))];
        if (FT_UInt g = FT_Get_Char_Index(other, ch)) {
            sized(fallback_of(s.f), s.size);
            return {other, g};
        }
    }
    return {own, FT_Get_Char_Index(own, 0xFFFD)};
}

// Walks the text, handing each glyph's face, index and pen position (26.6
// fixed point) to the visitor; returns the pen after the last glyph.
template <typename visitor>
FT_Pos layout(const style& s, std::string_view text, FT_Pos pen, visitor&& visit) {
    sized(s.f, s.size);
    shown_glyph previous = {nullptr, 0};
    FT_Pos tracking = static_cast<FT_Pos>(std::lround(s.tracking * 64));
    bool first = true;
    for (size_t i = 0; i < text.size();) {
        shown_glyph g = glyph_for(s, next_char(text, i));
        if (previous.ft == g.ft && previous.index && g.index && FT_HAS_KERNING(g.ft)) {
            FT_Vector k;
            FT_Get_Kerning(g.ft, previous.index, g.index, FT_KERNING_UNFITTED, &k);
            pen += k.x;
        }
        if (!first) pen += tracking;
        first = false;
        visit(g.ft, g.index, pen);
        FT_Load_Glyph(g.ft, g.index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT);
        pen += (g.ft->glyph->linearHoriAdvance + 512) >> 10;  // 16.16 to 26.6
        previous = g;
    }
    return pen;
}

void draw_raw(canvas& c, const style& s, rgb colour, float alpha, float x, float y,
              std::string_view text) {
    FT_Pos start = static_cast<FT_Pos>(std::lround(x * 64));
    int baseline = static_cast<int>(std::lround(y));
    layout(s, text, start, [&](FT_Face ft, FT_UInt g, FT_Pos pen) {
        FT_Vector shift = {pen & 63, 0};
        FT_Set_Transform(ft, nullptr, &shift);
        FT_Load_Glyph(ft, g, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT);
        FT_Set_Transform(ft, nullptr, nullptr);
        const FT_Bitmap& b = ft->glyph->bitmap;
        int left = static_cast<int>(pen >> 6) + ft->glyph->bitmap_left;
        int top = baseline - ft->glyph->bitmap_top;
        for (unsigned row = 0; row < b.rows; row++)
            for (unsigned col = 0; col < b.width; col++) {
                float cover = b.buffer[row * b.pitch + col] / 255.0f;
                // Light text on dark ground reads thin when blended linearly
                // in sRGB; a slight lift of the coverage evens it out.
                cover = std::pow(cover, 0.8f);
                c.blend(left + static_cast<int>(col), top + static_cast<int>(row), colour,
                        cover * alpha);
            }
    });
}

float start_x(const style& s, float x, std::string_view text, align a) {
    if (a == align::left) return x;
    float w = text_width(s, text);
    return a == align::centre ? x - w / 2 : x - w;
}

}  // namespace

bool text_init(const std::string& font_dir, std::string& error) {
    if (FT_Init_FreeType(&library)) {
        library = nullptr;
        error = "cannot start FreeType";
        return false;
    }
    for (int i = 0; i < face_count; i++) {
        std::string path = font_dir + "/" + files[i];
        if (FT_New_Face(library, path.c_str(), 0, &faces[i])) {
            faces[i] = nullptr;
            text_done();
            error = "cannot open the font " + path;
            return false;
        }
    }
    return true;
}

void text_done() {
    for (FT_Face& f : faces) {
        if (f) FT_Done_Face(f);
        f = nullptr;
    }
    if (library) FT_Done_FreeType(library);
    library = nullptr;
}

float text_width(const style& s, std::string_view text) {
    return static_cast<float>(layout(s, text, 0, [](FT_Face, FT_UInt, FT_Pos) {})) / 64.0f;
}

std::string clean_text(std::string_view text) {
    std::string out;
    bool space = false;
    for (size_t i = 0; i < text.size();) {
        char32_t c = next_char_strict(text, i);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 ||
            c == 0x2029) {
            space = !out.empty();
            continue;
        }
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) continue;
        if (space) out.push_back(' ');
        space = false;
        put_utf8(out, c);
    }
    return out;
}

std::string fit_text(const style& s, std::string_view text, float room) {
    if (text_width(s, text) <= room) return std::string(text);
    static constexpr std::string_view ellipsis = "\u2026";
    // The character boundaries, then the longest beginning that fits.
    std::vector<size_t> ends;
    for (size_t i = 0; i < text.size();) {
        next_char(text, i);
        ends.push_back(i);
    }
    for (size_t k = ends.size(); k-- > 1;) {
        std::string_view head = text.substr(0, ends[k - 1]);
        while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
        std::string candidate = std::string(head) + std::string(ellipsis);
        if (text_width(s, candidate) <= room) return candidate;
    }
    return text_width(s, ellipsis) <= room ? std::string(ellipsis) : "";
}

float draw_text(canvas& c, const style& s, float x, float y, std::string_view text, align a) {
    float left = start_x(s, x, text, a);
    draw_raw(c, s, s.colour, s.alpha, left, y, text);
    return left + text_width(s, text);
}

float draw_text_shadowed(canvas& c, const style& s, float x, float y, std::string_view text,
                         align a, float shadow_alpha) {
    float left = start_x(s, x, text, a);
    rgb dark = {4, 6, 12};
    draw_raw(c, s, dark, shadow_alpha * 0.45f, left + 2, y + 2, text);
    draw_raw(c, s, dark, shadow_alpha, left + 1, y + 1, text);
    draw_raw(c, s, s.colour, s.alpha, left, y, text);
    return left + text_width(s, text);
}

glyph_image render_glyph(face f, float size, char32_t ch) {
    sized(f, size);
    shown_glyph shown = glyph_for(style{f, size}, ch);
    FT_Face ft = shown.ft;
    FT_Load_Glyph(ft, shown.index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT);
    const FT_Bitmap& b = ft->glyph->bitmap;
    glyph_image g;
    g.width = static_cast<int>(b.width);
    g.height = static_cast<int>(b.rows);
    g.left = ft->glyph->bitmap_left;
    g.top = ft->glyph->bitmap_top;
    for (unsigned row = 0; row < b.rows; row++)
        for (unsigned col = 0; col < b.width; col++)
            g.coverage.push_back(static_cast<char>(b.buffer[row * b.pitch + col]));
    return g;
}

float face_ascent(face f, float size) {
    FT_Face ft = sized(f, size);
    return static_cast<float>(ft->size->metrics.ascender) / 64.0f;
}
