// tools/artgen/tunes.cpp -- reading a disk's modules.
#include "tools/artgen/tunes.h"

#include <libopenmpt/libopenmpt.h>

#include <cctype>
#include <cmath>
#include <cstdio>

#include "tools/artgen/text.h"

namespace {

// Durations of 100 hours or more are taken for broken and reported as 0 seconds.
constexpr double max_seconds = 100 * 3600.0;

// Copies a string libopenmpt handed out, then releases it with openmpt_free_string, so the copy
// must come first; a null pointer gives "".
std::string take(const char* text) {
    std::string copy = text ? text : "";
    openmpt_free_string(text);
    return copy;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The rest of line after a prefix (in any letter case), or "" when the line
// does not start with it.
std::string after(const std::string& line, const char* prefix) {
    std::string p = prefix;
    // Prefixes are compared against the line's start in lower case, so they must be given in lower
    // case; a line that is only the prefix gives "". For example, "Composer:  Ada " gives "Ada"
    // once clean_text has trimmed the rest.
    if (line.size() <= p.size() || lower(line.substr(0, p.size())) != p) return "";
    return clean_text(line.substr(p.size()));
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    // Using <= keeps the text after the last newline, so "a\nb" gives "a" and "b", a text ending
    // in a newline gives a last empty line, and "" gives one empty line.
    while (from <= text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        lines.push_back(clean_text(text.substr(from, end - from)));
        from = end + 1;
    }
    return lines;
}

std::string style_in(const std::string& line) {
    // "style:" is tried before "genre:", and the first prefix with something after it wins.
    for (const char* prefix : {"style:", "genre:"})
        if (std::string rest = after(line, prefix); !rest.empty()) return rest;
    return "";
}

// The file's name without its folder and its last extension.
std::string stem(const std::string& file_name) {
    // With no '/', rfind's npos plus one wraps to 0, so the whole name is kept; a leading dot
    // counts as no extension. For example, "mods/tune01.it" gives "tune01" and ".it" stays ".it".
    std::string name = file_name.substr(file_name.rfind('/') + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The message's lines: its style, its author and the first line on the piece
// (neither of those, nor the title again).
void read_message(openmpt_module* mod, tune_info& t) {
    for (const std::string& line :
         lines_of(take(openmpt_module_get_metadata(mod, "message_raw")))) {
        // Author lines are skipped before the style test, so an author line never becomes the
        // description; only the first style and the first other line are kept.
        if (line.empty() || line == t.title || !author_in(line).empty()) continue;
        if (std::string style = style_in(line); !style.empty()) {
            if (t.style.empty()) t.style = style;
        } else if (t.description.empty()) {
            t.description = line;
        }
    }
    // The plain "message" is searched for an author only when the artist field gave none.
    if (!t.artist.empty()) return;
    for (const std::string& line : lines_of(take(openmpt_module_get_metadata(mod, "message")))) {
        t.artist = author_in(line);
        if (!t.artist.empty()) return;
    }
}

}  // namespace

// For example, "Music by Ada" matches "music by " and gives "Ada"; "by " matches only a line that
// starts with it.
std::string author_in(const std::string& line) {
    for (const char* prefix : {"music by ", "composed by ", "written by ", "made by ", "by ",
                               "artist:", "author:", "composer:", "music:"})
        if (std::string rest = after(line, prefix); !rest.empty()) return rest;
    return "";
}

bool read_tune(const std::vector<uint8_t>& bytes, const std::string& file_name, tune_info& t) {
    openmpt_module* mod =
        openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // On failure t is left untouched.
    if (!mod) return false;
    t.title = clean_text(take(openmpt_module_get_metadata(mod, "title")));
    if (t.title.empty()) t.title = clean_text(stem(file_name));
    // read_message looks for an author line only when this field is empty.
    t.artist = clean_text(take(openmpt_module_get_metadata(mod, "artist")));
    read_message(mod, t);
    // A broken length (not a number, or days long) is not worth a screen's room.
    double seconds = openmpt_module_get_duration_seconds(mod);
    // A NaN fails both comparisons and gives 0; 95.7 gives 95.
    t.seconds = seconds >= 0 && seconds < max_seconds ? static_cast<int>(std::floor(seconds)) : 0;
    t.orders = openmpt_module_get_num_orders(mod);
    t.patterns = openmpt_module_get_num_patterns(mod);
    t.channels = openmpt_module_get_num_channels(mod);
    t.instruments = openmpt_module_get_num_instruments(mod);
    // These are read before anything is rendered, so they are the module's initial tempo and
    // speed.
    t.tempo = openmpt_module_get_current_tempo(mod);
    t.speed = openmpt_module_get_current_speed(mod);
    openmpt_module_destroy(mod);
    return true;
}

std::string minutes_seconds(int seconds) {
    char text[16];
    // For example, 95 gives "1:35".
    snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}
