// tools/korvite/web.cpp -- korvite web: a disk as a web page, in one of two
// forms. OUT ending in .html is one self-contained page: the engine, the
// archive as packed, the twelve modules and the sound worklet inside the one
// file, which opens from file:// with no server. Any other OUT is a folder for
// a static host: the page, the runtime's files, the archive and the modules
// side by side, fetched by the page.
//
// The web runtime (cmake/web_runtime.cmake) is found beside korvite in a build
// tree, or in its installed folder; the page template's placeholders are
// filled here. The disk is first judged by korvite check's rules.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/disk.h"
#include "app/title.h"
#include "tools/korvite/archive_writer.h"
#include "tools/korvite/check.h"
#include "tools/korvite/options.h"
#include "tools/korvite/player.h"
#include "tools/korvite/tool.h"

namespace {

namespace fs = std::filesystem;

struct web_options {
    const char* disk = nullptr;
    const char* out = nullptr;
    const char* modules = nullptr;
};

// The runtime's files, as the folder form writes them under the same names.
constexpr const char* engine_js = "korvite.js";
constexpr const char* engine_wasm = "korvite.wasm";
constexpr const char* page_js = "korvite-page.js";
constexpr const char* audio_js = "korvite-audio.gzip";
constexpr const char* licences = "LICENSES.txt";
constexpr const char* page_template = "index.html";
// The archive's name in the folder, and the disk's own path in the page's
// file system, where the engine looks for its archive.
constexpr const char* archive_name = "archive.bin";
constexpr const char* program_name = "musicdisk";

web_options parse_options(int argc, char** argv) {
    web_options o;
    std::vector<const char*> operands =
        parse_command_line(argc, argv, {value_option("--modules", &o.modules)}, {"DISK", "OUT"});
    o.disk = operands[0];
    o.out = operands[1];
    return o;
}

bool single_page(const std::string& out) {
    return out.size() > 5 && strcasecmp(out.c_str() + out.size() - 5, ".html") == 0;
}

struct runtime {
    std::string folder;
    std::string page, engine, page_glue, licence_text;
    std::vector<uint8_t> wasm, audio;
};

std::string text_of(const std::string& path) {
    std::vector<uint8_t> bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

// The runtime beside korvite (a build tree), else in its installed folder.
runtime load_runtime() {
    std::string own = own_folder();
    std::vector<std::string> places = {own + "/web", own + "/" + KORVITE_WEB_FOLDER};
    for (const std::string& folder : places) {
        bool whole = true;
        for (const char* name :
             {page_template, engine_js, engine_wasm, page_js, audio_js, licences})
            whole = whole && fs::is_regular_file(folder + "/" + name);
        if (!whole) continue;
        runtime r{folder,
                  text_of(folder + "/" + page_template),
                  text_of(folder + "/" + engine_js),
                  text_of(folder + "/" + page_js),
                  text_of(folder + "/" + licences),
                  read_file(folder + "/" + engine_wasm),
                  read_file(folder + "/" + audio_js)};
        return r;
    }
    die("the web runtime is not installed: neither %s nor %s holds it. Build korvite with "
        "emscripten and npm (the Debian packages emscripten and npm) or install the korvite "
        "package",
        places[0].c_str(), places[1].c_str());
}

// Refuses a disk korvite check finds errors in, with its findings.
void judge(const char* disk, const std::string& modules) {
    verdict v = check_disk(disk, modules.c_str());
    if (v.errors == 0) {
        for (const finding& f : v.findings) say("%s: warning: %s", f.name.c_str(), f.text.c_str());
        return;
    }
    fputs(verdict_text(v).c_str(), stderr);
    die("%s has errors (korvite check %s --modules %s): no web disk is made of it", disk, disk,
        modules.c_str());
}

// The archive at the end of the disk, as packed.
std::vector<uint8_t> archive_of(const char* disk, const std::vector<uint8_t>& file) {
    archive_found found = find_archive(file.data(), file.size());
    if (found.state != archive_trailer::present || found.rows.empty())
        die("%s ends in no archive of pictures; a web disk takes its pictures from one (korvite "
            "pack --onto)",
            disk);
    return std::vector<uint8_t>(file.begin() + static_cast<ptrdiff_t>(found.start), file.end());
}

// The disk's title: the caption field of its player, which stands where the
// player korvite makes disks on keeps it, when the disk is that player with
// an archive; else the player's own title, if the disk still carries it;
// else the disk's file name.
std::string title_of(const char* disk, const std::vector<uint8_t>& file, size_t host) {
    std::vector<uint8_t> player;
    if (std::string bare = korvite_player(); !bare.empty()) player = read_file(bare);
    size_t count = 0, at = title_offset(player, &count);
    if (count == 1 && host == player.size() && at + title_field <= host) {
        const char* field = reinterpret_cast<const char*>(file.data() + at);
        return std::string(field, strnlen(field, title_field - 1));
    }
    std::vector<uint8_t> host_part(file.begin(), file.begin() + static_cast<ptrdiff_t>(host));
    if (title_offset(host_part, &count) != SIZE_MAX) return title_line;
    std::string name = fs::path(disk).stem().string();
    say("%s keeps no title where korvite's player does; the page is called \"%s\"", disk,
        name.c_str());
    return name;
}

std::string html_escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// JavaScript to stand inside a script element: "</script" would end the
// element and "<!--" change how it is read. "</script" can stand only in a
// string, a template or a comment, where "<\/script" means the same; "<!--"
// also in a regular expression, where, as in those, "\x3C!--" does.
std::string script_safe(const std::string& js) {
    std::string out;
    out.reserve(js.size());
    for (size_t i = 0; i < js.size(); ++i) {
        if (js[i] == '<' && js.compare(i + 1, 3, "!--") == 0) {
            out += "\\x3C";
            continue;
        }
        out += js[i];
        if (js[i] == '<' && strncasecmp(js.c_str() + i + 1, "/script", 7) == 0) out += '\\';
    }
    return out;
}

std::string base64(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = uint32_t{bytes[i]} << 16;
        if (i + 1 < bytes.size()) n |= uint32_t{bytes[i + 1]} << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// The template's placeholder replaced; the template must hold it once.
void fill(std::string& page, const std::string& placeholder, const std::string& text,
          const std::string& folder) {
    size_t at = page.find(placeholder);
    if (at == std::string::npos || page.find(placeholder, at + 1) != std::string::npos)
        die("%s/%s is not korvite's page: %s does not stand in it once", folder.c_str(),
            page_template, placeholder.c_str());
    page.replace(at, placeholder.size(), text);
}

struct disk_files {
    std::string title;
    std::vector<uint8_t> archive;
    std::vector<std::string> module_names;
    std::vector<std::vector<uint8_t>> modules;
};

// Where the page finds a file: beside it, or in the element of that id; the
// sound's worklet comes gzip-compressed.
std::string entry(const std::string& name, const std::string& place, bool inline_data,
                  bool gzip = false) {
    std::string at = inline_data ? "\"inline\":\"" + place + "\"" : "\"src\":\"" + place + "\"";
    if (gzip) at += ",\"gzip\":true";
    return name.empty() ? "{" + at + "}" : "{\"name\":\"" + name + "\"," + at + "}";
}

std::string config_json(const disk_files& d, bool single) {
    std::string json = "{\"program\":\"" + std::string(program_name) + "\",\"archive\":" +
                       entry("", single ? "korvite-archive" : archive_name, single) +
                       ",\"modules\":[";
    for (size_t i = 0; i < d.module_names.size(); ++i) {
        if (i) json += ",";
        const std::string& m = d.module_names[i];
        json += entry(m, single ? "korvite-module-" + std::to_string(i + 1) : m, single);
    }
    json += "],\"worklet\":" + entry("", single ? "korvite-audio" : audio_js, single, true);
    if (single) json += ",\"wasm\":" + entry("", "korvite-wasm", true);
    return json + "}";
}

std::string data_element(const std::string& id, const std::string& text) {
    return "<script type=\"text/plain\" id=\"" + id + "\">" + text + "</script>\n";
}

// The page of either form: the template with the title, the disk's
// description and, for the single page, every file inside it.
std::string page_of(const runtime& r, const disk_files& d, bool single) {
    std::string page = r.page;
    std::string data = "<script type=\"application/json\" id=\"korvite-disk\">" +
                       config_json(d, single) + "</script>\n";
    std::string licence =
        "The licences of what this page carries are in " + std::string(licences) + " beside it.";
    if (single) {
        data += data_element("korvite-archive", base64(d.archive));
        for (size_t i = 0; i < d.modules.size(); ++i)
            data += data_element("korvite-module-" + std::to_string(i + 1), base64(d.modules[i]));
        data += data_element("korvite-wasm", base64(r.wasm));
        data += data_element("korvite-audio", base64(r.audio));
        licence = r.licence_text;
        for (size_t at; (at = licence.find("--")) != std::string::npos;)
            licence.replace(at, 2, "- -");
    }
    fill(page, "@TITLE@", html_escaped(d.title), r.folder);
    fill(page, "@LICENCE@", licence, r.folder);
    fill(page, "@DATA@", data, r.folder);
    fill(page, "@PAGE@",
         single ? "<script>" + script_safe(r.page_glue) + "</script>"
                : "<script src=\"" + std::string(page_js) + "\"></script>",
         r.folder);
    fill(page, "@ENGINE@",
         single ? "<script>" + script_safe(r.engine) + "</script>"
                : "<script src=\"" + std::string(engine_js) + "\"></script>",
         r.folder);
    return page;
}

// What cannot be written (a file where a folder must be) is found out before
// the disk is judged; folders that are missing are made when the files are
// written.
void must_write(const std::string& path) {
    std::string error;
    if (!can_write(path, &error)) die("cannot write %s: %s", path.c_str(), error.c_str());
}

int web(int argc, char** argv) {
    web_options o = parse_options(argc, argv);
    std::string out = o.out;
    bool single = single_page(out);
    must_write(single ? out : out + "/index.html");
    runtime r = load_runtime();
    std::string modules = o.modules ? o.modules : fs::path(o.disk).parent_path().string();
    if (modules.empty()) modules = ".";
    judge(o.disk, modules);

    std::vector<uint8_t> file = read_file(o.disk);
    disk_files d;
    d.archive = archive_of(o.disk, file);
    d.title = title_of(o.disk, file, file.size() - d.archive.size());
    for (const char* name : module_names) {
        d.module_names.push_back(name);
        d.modules.push_back(read_file(modules + "/" + name));
    }

    std::string page = page_of(r, d, single);
    std::vector<output_file> outputs;
    mode_t mode = new_file_mode();
    auto add = [&outputs, mode](const std::string& path, const void* data, size_t size) {
        outputs.push_back({path, static_cast<const uint8_t*>(data), size, mode});
    };
    if (single) {
        add(out, page.data(), page.size());
    } else {
        add(out + "/index.html", page.data(), page.size());
        add(out + "/" + engine_js, r.engine.data(), r.engine.size());
        add(out + "/" + engine_wasm, r.wasm.data(), r.wasm.size());
        add(out + "/" + page_js, r.page_glue.data(), r.page_glue.size());
        add(out + "/" + audio_js, r.audio.data(), r.audio.size());
        add(out + "/" + licences, r.licence_text.data(), r.licence_text.size());
        add(out + "/" + archive_name, d.archive.data(), d.archive.size());
        for (size_t i = 0; i < d.modules.size(); ++i)
            add(out + "/" + d.module_names[i], d.modules[i].data(), d.modules[i].size());
    }
    write_files_atomically(outputs);
    size_t total = 0;
    for (const output_file& f : outputs) total += f.size;
    printf("%s  \"%s\"  %zu bytes in %zu file%s\n", out.c_str(), d.title.c_str(), total,
           outputs.size(), outputs.size() == 1 ? "" : "s");
    return 0;
}

}  // namespace

extern const command web_verb = {
    "web", "DISK OUT [--modules DIR]",
    "make a web disk of DISK: one page when OUT ends in .html, else a folder for a web host",
    "OUT ending in .html is one self-contained page: the player, the archive as\n"
    "packed, the twelve modules and the sound inside the one file, which opens from\n"
    "a file manager (no server), or is mailed or uploaded as it is. Any other OUT\n"
    "is a folder for a static web host: index.html, the player's korvite.js and\n"
    "korvite.wasm, the page's korvite-page.js, the sound's korvite-audio.gzip, the\n"
    "archive (archive.bin) and the modules; upload the whole folder. Either way the\n"
    "page is titled with the disk's title, and the licence of libopenmpt, which\n"
    "plays the sound, goes with it (LICENSES.txt, or in the page's source).\n"
    "The modules come from DIR, by default the folder DISK is in. DISK is first\n"
    "judged as korvite check judges it with those modules, and a disk with errors\n"
    "is refused. Folders missing on the way to OUT are made; the bytes written are\n"
    "printed. Listeners need a current browser; switches such as -gdi go after a\n"
    "\"?\" in the page's address.\n",
    web};
