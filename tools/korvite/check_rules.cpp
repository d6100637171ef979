// tools/korvite/check_rules.cpp -- the rules the player relies on, judged
// from the facts of a disk: every picture there and loading as start-up loads
// it, one palette for all, the link codes, the heap, the modules.
#include <cstdarg>
#include <map>

#include "app/disk.h"
#include "data/names.h"
#include "pictures/picture.h"
#include "tools/korvite/check.h"
#include "tools/korvite/colour.h"
#include "tools/korvite/heap_plan.h"
#include "video/ddraw.h"

namespace {

const char* const way_out = "korvite fit turns it into a GIF the player reads";

// The format attribute lets the compiler check each call's arguments against its format string, as
// it does for printf.
std::string text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string text(const char* format, ...) {
    // vsnprintf cuts the text at 1023 characters and ends it with a zero, so a very long name or
    // message gives a shortened line.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// The conditional picks which counter the increment applies to, so errors and warnings always add
// up to the number of findings.
void add(verdict& v, const std::string& name, bool error, const std::string& what) {
    v.findings.push_back({name, error, what});
    ++(error ? v.errors : v.warnings);
}

// For example, a message x becomes: the player stops with "x".
std::string stops_with(const std::string& message) {
    return "the player stops with \"" + message + "\"";
}

// The parts of a GIF that the player's reader does not take, in words; empty
// when it holds none of them.
std::string unread_parts(const gif_layout& g) {
    // The parts are joined as a sentence: one gives "a", two give "a and b", three give "a, b and
    // c", because only the last join is " and ".
    std::vector<std::string> parts;
    // A missing global table counts only when the layout's screen flag is set.
    if (g.screen && !g.global_table) parts.push_back("no global colour table");
    // The longer wording is used only for a version of exactly "89a" that also carries a graphic
    // control block.
    if (g.extensions > 0)
        parts.push_back(g.graphic_control && std::string(g.version) == "89a"
                            ? "extension blocks (it is a GIF89a as ordinary editors write it, "
                              "with a graphic control block)"
                            : "extension blocks");
    if (g.local_table) parts.push_back("a local colour table");
    if (g.interlaced) parts.push_back("interlaced rows");
    std::string all;
    for (size_t i = 0; i < parts.size(); ++i)
        all += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return all;
}

// What the bytes are when they are not a GIF.
std::string not_a_gif(picture_format format) {
    // Only a non-GIF format reaches here, so the default covers every format other than PNG and
    // JPEG.
    switch (format) {
    case picture_format::png:
        return "it is a PNG picture, and the player reads every picture with its GIF reader";
    case picture_format::jpeg:
        return "it is a JPEG picture: the player reads every picture with its GIF reader and "
               "asks it for palette indices, which a JPEG does not have";
    default:
        return "it is no picture the player or korvite knows";
    }
}

// A name from the archive as a line can show it: bytes below 32 and 127 and
// above as \xNN.
std::string printable(const std::string& name) {
    // The byte is taken as unsigned so that one above 127 prints as two hex digits: 0xe9 gives
    // \xe9, and byte 7 gives \x07.
    std::string out;
    for (unsigned char c : name)
        out += c >= 32 && c < 127 ? std::string(1, char(c)) : text("\\x%02x", c);
    return out;
}

// An archive that opened without a fatal message but has no rows counts as absent, so the pictures
// are then judged as files in the current folder.
bool archive_present(const disk_facts& d) {
    return d.archive_message.empty() && d.archive.state == archive_trailer::present &&
           !d.archive.rows.empty();
}

// Whether the picture is there and loads, as start-up loads it, at its size.
void judge_load(verdict& v, const disk_facts& d, const char* name, const picture_facts& f) {
    std::string message = f.message;
    // A crash or a bare exit status means the gathering stopped outside the fatal road, so this is
    // the only finding made for the picture.
    if (f.signal != 0 || f.status != 0) {
        add(v, name, true,
            f.signal != 0 ? text("loading it crashed (signal %d)", f.signal)
                          : text("loading it ended with status %d and no message", f.status));
        return;
    }
    // l_loadfile never returned. Only its exact not-found message, such as "l_loadfile: a.gif not
    // found" for a.gif, counts as missing. Any other message is reported as it stands.
    if (!f.read) {
        if (message != text("l_loadfile: %s not found", name)) {
            add(v, name, true, stops_with(message));
        } else if (archive_present(d)) {
            add(v, name, true,
                "missing: neither in the archive of " + d.disk +
                    " nor a file in the current folder (" + stops_with(message) + ")");
        } else {
            add(v, name, true,
                "missing: " + d.disk + " has no archive and the current folder no file " +
                    "of that name (" + stops_with(message) + ")");
        }
        return;
    }
    // This is an error, but judging goes on, because the bytes were still read and can be checked.
    if (archive_present(d) && !f.in_archive)
        add(v, name, true,
            "not in the archive of " + d.disk + ": the player reads it here from a file in the " +
                "current folder, which a listener will not have");
    // If l_loadpic returned despite a format or layout it cannot take, the load went through with
    // wrong pixels. Otherwise the fatal message leads the finding.
    std::string lead = f.loaded ? "the player reads it but shows it garbled" : stops_with(message);
    if (f.format != picture_format::gif) {
        add(v, name, true, lead + ": " + not_a_gif(f.format) + "; " + way_out);
        return;
    }
    // Only the GIF's layout is examined here, because the non-GIF case has already returned.
    std::string parts = unread_parts(f.layout);
    if (!parts.empty()) {
        add(v, name, true,
            lead + ": the GIF holds " + parts + ", which the player's GIF reader does not " +
                "take; " + way_out);
        return;
    }
    // The GIF holds nothing the reader rejects, yet the load still stopped, so the message is the
    // whole finding.
    if (!f.loaded) {
        add(v, name, true, stops_with(message));
        return;
    }
    // The size is judged only once the load is known to have returned with a width and height.
    if (!has_size(size_needed(name), f.width, f.height)) {
        char reason[128];
        wrong_size_text(reason, sizeof reason, name, f.width, f.height);
        add(v, name, true, stops_with(std::string("load_assets: ") + reason));
    }
}

// A screen or the font drawn through the ruling palette: every pixel whose
// entry there differs from its own shows in another colour.
void judge_palette(verdict& v, const char* name, const picture_facts& f,
                   const picture_facts& ruling) {
    // Pixels count as wrong when their index maps to a different 5-6-5 entry than in the ruling
    // table. Palettes that differ only in bits the 5-6-5 form drops therefore count as equal. The
    // worst entry is chosen by OKLab distance of the 8-bit colours.
    uint64_t wrong = 0;
    int32_t colours = 0, worst_index = -1;
    float worst = -1;
    for (int32_t k = 0; k < 256; ++k) {
        if (f.uses[k] == 0 || f.table[k] == ruling.table[k]) continue;
        wrong += f.uses[k];
        ++colours;
        float off = distance(oklab_of(&f.palette[3 * k]), oklab_of(&ruling.palette[3 * k]));
        if (off > worst) {
            worst = off;
            worst_index = k;
        }
    }
    // With no wrong pixels there is no finding, which also ensures that worst_index is at least 0
    // below.
    if (wrong == 0) return;
    const uint8_t* meant = &f.palette[3 * worst_index];
    const uint8_t* shown = &ruling.palette[3 * worst_index];
    add(v, name, false,
        text("%llu pixels show in a wrong colour: its palette differs from that of %s, through "
             "which the player draws every screen, on %d of the colours it uses; the worst is off "
             "by %.1f (OKLab distance x 100) at index %d, #%02x%02x%02x shown as #%02x%02x%02x; "
             "korvite fit with --palette puts it in the disk's palette",
             static_cast<unsigned long long>(wrong), picture_names[ruling_picture], colours,
             static_cast<double>(worst), worst_index, meant[0], meant[1], meant[2], shown[0],
             shown[1], shown[2]));
}

std::string what_code_does(int32_t code) {
    // Screen codes count from 1: code 3 shows screen 2, the picture at first_screen_picture + 2.
    // Any other code that is not link_back is described as stepping on.
    if (code <= link_last_screen)
        return text("shows screen %d (%s)", code - 1,
                    picture_names[first_screen_picture + code - 1]);
    return code == link_back ? "steps the song one order back" : "steps the song one order on";
}

// Codes the player does not act on, and codes it acts on that no area has.
void judge_links(verdict& v, const char* name, const picture_facts& f) {
    // Codes above link_forward are dead. The first eight are listed, so eleven dead codes read
    // "..., and 3 more". Code 0 is never reported here or below.
    std::string dead;
    int32_t dead_codes = 0;
    for (int32_t c = link_forward + 1; c < 256; ++c) {
        if (f.uses[c] == 0) continue;
        if (++dead_codes <= 8)
            dead += text("%s%d (%llu pixels)", dead.empty() ? "" : ", ", c,
                         static_cast<unsigned long long>(f.uses[c]));
    }
    if (dead_codes > 8) dead += text(" and %d more", dead_codes - 8);
    if (dead_codes > 0)
        add(v, name, false,
            text("%s %s mark%s areas that do nothing: the player acts on codes 1 to %d only",
                 dead_codes == 1 ? "code" : "codes", dead.c_str(), dead_codes == 1 ? "s" : "",
                 link_forward));
    // Each acted-on code that no pixel carries gets a warning of its own.
    for (int32_t c = 1; c <= link_forward; ++c)
        if (f.uses[c] == 0)
            add(v, name, false,
                text("no area has code %d, which %s", c, what_code_does(c).c_str()));
}

void judge_pictures(verdict& v, const disk_facts& d) {
    // The links picture has its pixels judged as codes rather than colours. The ruling picture is
    // never compared with itself. A picture that failed to load gets only its load finding.
    const picture_facts& ruling = d.pictures[ruling_picture];
    for (int32_t i = 0; i < picture_count; ++i) {
        const char* name = picture_names[i];
        const picture_facts& f = d.pictures[i];
        judge_load(v, d, name, f);
        if (!f.loaded) continue;
        if (i == links_picture)
            judge_links(v, name, f);
        else if (i != ruling_picture && ruling.loaded)
            judge_palette(v, name, f, ruling);
    }
}

// The player finds names without regard to letter case, so of two entries
// that differ only in case it reads the first.
void judge_names(verdict& v, const disk_facts& d) {
    if (!archive_present(d)) return;
    // Names are folded byte by byte with fold_name_byte. The order vector keeps archive order, so
    // findings follow it. Each finding is named after the first entry, the one the player finds:
    // rows "A.GIF", "b.gif", "a.gif" give one finding under "A.GIF".
    std::map<std::string, std::vector<std::string>> by_name;
    std::vector<std::string> order;
    for (const archive_row& row : d.archive.rows) {
        std::string key = row.name;
        for (char& c : key) c = fold_name_byte(c);
        if (by_name[key].empty()) order.push_back(key);
        by_name[key].push_back(row.name);
    }
    for (const std::string& key : order) {
        const std::vector<std::string>& names = by_name[key];
        if (names.size() < 2) continue;
        std::string listed;
        for (const std::string& n : names)
            listed += (listed.empty() ? "\"" : ", \"") + printable(n) + "\"";
        add(v, printable(names[0]), false,
            text("the archive holds %zu entries of this name, letter case aside (%s): the "
                 "player only ever finds the first",
                 names.size(), listed.c_str()));
    }
}

// Where the player asks for the request that does not fit.
std::string where_short(int32_t index, const std::vector<int32_t>& pictures) {
    // Indices follow the request list that judge_heap builds: the loaded pictures first, then the
    // palette table at index count, then the frame buffers.
    int32_t count = static_cast<int32_t>(pictures.size());
    if (index < count) return text("when it loads %s", picture_names[pictures[index]]);
    if (index == count) return "when it builds its palette table";
    return "when it sets up its DirectDraw-style output";
}

void judge_heap(verdict& v, const disk_facts& d) {
    std::vector<heap_request> requests;
    // Each loaded picture asks for width times height bytes, computed in 64 bits because 50000 by
    // 50000 already exceeds 32 bits. Pictures that did not load are left out, so a shortfall is
    // then only a lower bound.
    std::vector<int32_t> pictures;  // the load index of each picture request
    int64_t picture_bytes = 0;
    for (int32_t i = 0; i < picture_count; ++i) {
        const picture_facts& f = d.pictures[i];
        if (!f.loaded) continue;
        int64_t size = int64_t{f.width} * f.height;
        requests.push_back({size, picture_alignment});
        pictures.push_back(i);
        picture_bytes += size;
    }
    bool all = pictures.size() == picture_count;
    requests.push_back({pal16_size, table_alignment});
    requests.push_back({frame_bytes, dx_buffer_alignment});
    requests.push_back({frame_bytes, dx_buffer_alignment});
    heap_outcome o = plan_heap(requests, player_heap_size);
    // The heap's free space is reported only when all pictures loaded. Otherwise heap_known stays
    // false and verdict_text says nothing of it.
    if (o.used <= player_heap_size) {
        v.heap_known = all;
        v.heap_left = player_heap_size - o.used;
        return;
    }
    // The shortfall is o.used minus the heap size. o.gaps gives the bytes lost to alignment
    // between requests.
    add(v, d.disk, true,
        text("the player's internal heap of %lld bytes is %s%lld bytes short: the %s take %lld "
             "bytes, the palette table %lld and the two frame buffers of the DirectDraw-style "
             "path %lld, with up to %lld bytes between them for alignment; the player stops with "
             "\"h_alloc: internal heap is full.\" %s",
             static_cast<long long>(player_heap_size), all ? "" : "at least ",
             static_cast<long long>(o.used - player_heap_size),
             all ? "eighteen pictures" : "pictures that load",
             static_cast<long long>(picture_bytes), static_cast<long long>(pal16_size),
             static_cast<long long>(2 * frame_bytes), static_cast<long long>(o.gaps),
             where_short(o.first_short, pictures).c_str()));
}

void judge_modules(verdict& v, const disk_facts& d) {
    for (const module_facts& m : d.modules) {
        // A module that is found and loads gives no finding. When modules are not checked the list
        // is empty, and so is this loop.
        std::string stop = stops_with("bass: can't play file " + m.name) + " when its song starts";
        if (!m.found)
            add(v, m.name, true, "missing from " + d.modules_dir + ": " + stop);
        else if (!m.loads)
            add(v, m.name, true, "not a module libopenmpt can load (" + m.error + "): " + stop);
    }
}

}  // namespace

verdict judge_disk(const disk_facts& d) {
    verdict v;
    // A fatal message on opening the archive ends the judging, so that is the only finding. A
    // missing archive is only a warning, and the checks continue.
    if (!d.archive_message.empty()) {
        add(v, d.disk, true, stops_with(d.archive_message));
        return v;
    }
    if (!archive_present(d))
        add(v, d.disk, false,
            "it ends in no archive: the player reads every picture from a file in the current "
            "folder, so the eighteen pictures must be shipped beside it");
    // The order of these calls sets the order of the findings.
    judge_pictures(v, d);
    judge_names(v, d);
    judge_heap(v, d);
    judge_modules(v, d);
    return v;
}

std::string verdict_text(const verdict& v) {
    std::string out;
    for (const finding& f : v.findings)
        out += f.name + (f.error ? ": error: " : ": warning: ") + f.text + "\n";
    // Counts are made plural except for 1, as in "1 error, 2 warnings".
    out += text("%d error%s, %d warning%s", v.errors, v.errors == 1 ? "" : "s", v.warnings,
                v.warnings == 1 ? "" : "s");
    if (v.heap_known)
        out += text("; the player's heap keeps %lld of its %lld bytes free",
                    static_cast<long long>(v.heap_left), static_cast<long long>(player_heap_size));
    return out + "\n";
}
