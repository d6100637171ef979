// tools/korvite/make.cpp -- korvite make: a whole disk from twelve modules.
// The player (musicdisk-bare) gets the disk's title line in place of its own
// and the eighteen pictures drawn for the modules appended, and the modules
// are copied beside it under the names the player opens them by.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/disk.h"
#include "app/title.h"
#include "tools/artgen/disk.h"
#include "tools/artgen/text.h"
#include "tools/korvite/modules.h"
#include "tools/korvite/options.h"
#include "tools/korvite/pack.h"
#include "tools/korvite/player.h"
#include "tools/korvite/tool.h"

namespace {

struct make_options {
    const char* modules = nullptr;
    const char* title = nullptr;
    const char* out = nullptr;
    const char* order = nullptr;
    const char* player = nullptr;
    const char* fonts = KORVITE_FONT_DIR;
    const char* pictures = nullptr;
};

make_options parse_options(int argc, char** argv) {
    make_options o;
    o.out = parse_command_line(
        argc, argv,
        {value_option("--modules", &o.modules), value_option("--title", &o.title),
         value_option("--order", &o.order), value_option("--player", &o.player),
         value_option("--fonts", &o.fonts), value_option("--pictures", &o.pictures)},
        {"OUT"})[0];
    if (!o.modules) usage_error("no --modules DIR given");
    if (!o.title) usage_error("no --title TEXT given");
    return o;
}

// The title as the disk shows it: cleaned for drawing, and cut on a
// character's boundary to what the caption's field holds. Says so when it
// changes the text.
std::string disk_title(const std::string& given) {
    std::string title = clean_text(given);
    if (title.empty()) die("the title is empty");
    if (title != given) say("the title reads \"%s\" on the disk", title.c_str());
    if (title.size() < size_t{title_field}) return title;
    size_t end = title_field - 1;
    while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) end--;
    title.resize(end);
    while (!title.empty() && title.back() == ' ') title.pop_back();
    say("the title is longer than %d bytes; it is cut to \"%s\"", title_field - 1, title.c_str());
    return title;
}

bool is_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The modules' file names in DIR: those --order lists, one a line (blank
// lines and lines starting with '#' left out), else every file of DIR whose
// name does not start with a dot, in the order of their names' bytes.
std::vector<std::string> source_names(const make_options& o) {
    std::vector<std::string> names;
    if (o.order) {
        std::vector<uint8_t> text = read_file(o.order);
        std::string all(text.begin(), text.end());
        size_t from = 0;
        while (from < all.size()) {
            size_t end = std::min(all.find('\n', from), all.size());
            std::string line = all.substr(from, end - from);
            from = end + 1;
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
            if (line.empty() || line[0] == '#') continue;
            if (std::find(names.begin(), names.end(), line) != names.end())
                die("%s lists %s twice", o.order, line.c_str());
            names.push_back(line);
        }
        if (names.size() != song_count)
            die("%s lists %zu modules; a disk takes %d", o.order, names.size(), song_count);
        return names;
    }
    DIR* dir = opendir(o.modules);
    if (!dir) die("cannot read the folder %s: %s", o.modules, strerror(errno));
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::string path = std::string(o.modules) + "/" + e->d_name;
        if (is_file(path)) names.push_back(e->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    if (names.size() != song_count)
        die("%s holds %zu modules; a disk takes %d (or list them with --order FILE)", o.modules,
            names.size(), song_count);
    return names;
}

struct module {
    std::string path;
    std::vector<uint8_t> bytes;
};

// Every module read whole and judged as the player will take it, then read
// for what the screens tell of it.
std::vector<module> read_modules(const make_options& o, disk_info& disk) {
    struct stat st;
    if (stat(o.modules, &st) != 0) die("cannot read the folder %s: %s", o.modules, strerror(errno));
    if (!S_ISDIR(st.st_mode)) die("%s is not a folder", o.modules);
    std::vector<module> modules;
    for (const std::string& name : source_names(o)) {
        std::string path = std::string(o.modules) + "/" + name;
        module_file m = read_module(path);
        if (!m.found || !is_file(path)) die("%s is not a file", path.c_str());
        tune_info t;
        if (!m.loads || !read_tune(m.bytes, name, t))
            die("%s is not a module libopenmpt can play (%s)", path.c_str(),
                m.loads ? "not a module" : m.error.c_str());
        t.number = static_cast<int>(disk.tunes.size()) + 1;
        disk.tunes.push_back(t);
        modules.push_back({path, std::move(m.bytes)});
    }
    return modules;
}

// The player named with --player, else the one beside korvite (a build tree),
// else the one in korvite's installed folder of programs (libexec).
std::string find_player(const make_options& o) {
    if (o.player) return o.player;
    std::string found = korvite_player();
    if (found.empty())
        die("no player musicdisk-bare beside korvite (%s) or in its installed folder (%s); name "
            "one with --player FILE",
            player_beside().c_str(), player_installed().c_str());
    return found;
}

// Writes the title into the player's caption field: the 40 bytes of the
// compiled title line, found exactly once.
void set_title(std::vector<uint8_t>& player, const std::string& path, const std::string& title) {
    size_t count = 0, at = title_offset(player, &count);
    if (count != 1)
        die("%s holds the player's title line \"%s\" %zu times, not once: it is not the player "
            "korvite was built with",
            path.c_str(), title_line, count);
    std::fill_n(player.begin() + static_cast<ptrdiff_t>(at), title_field, 0);
    std::copy(title.begin(), title.end(), player.begin() + static_cast<ptrdiff_t>(at));
}

// The folder of OUT, where the modules go too. What cannot be written (a file
// where a folder must be) is found out before the pictures are drawn, which
// saves the wait; a folder that is missing is made when the disk is written.
std::string folder_of_out(const make_options& o) {
    std::string error;
    if (!can_write(o.out, &error)) die("cannot write %s: %s", o.out, error.c_str());
    std::string first_picture = std::string(o.pictures ? o.pictures : "") + "/" + picture_names[0];
    if (o.pictures && !can_write(first_picture, &error))
        die("cannot write %s: %s", first_picture.c_str(), error.c_str());
    std::filesystem::path parent = std::filesystem::path(o.out).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

int make(int argc, char** argv) {
    make_options o = parse_options(argc, argv);
    disk_info disk;
    disk.title = disk_title(o.title);
    std::string folder = folder_of_out(o);
    std::vector<module> modules = read_modules(o, disk);
    std::string player_path = find_player(o);
    std::vector<uint8_t> player = host_bytes(player_path);
    set_title(player, player_path, disk.title);

    std::vector<disk_picture> pictures;
    std::string error;
    if (!draw_disk(disk, o.fonts, pictures, error))
        die("%s (name the DejaVu fonts' folder with --fonts DIR)", error.c_str());
    std::vector<pack_file> files;
    for (const disk_picture& p : pictures) files.push_back({p.name, p.gif});
    append_files(player, files, false);

    // The disk, its modules and, if asked for, its pictures appear together.
    // The disk is a new program, the modules and pictures new files.
    std::vector<output_file> outputs = {{o.out, player.data(), player.size(), new_program_mode()}};
    std::vector<std::string> tune_paths;
    for (const char* name : module_names) tune_paths.push_back(folder + "/" + name);
    mode_t mode = new_file_mode();
    for (size_t i = 0; i < modules.size(); ++i)
        outputs.push_back({tune_paths[i], modules[i].bytes.data(), modules[i].bytes.size(), mode});
    if (o.pictures)
        for (const disk_picture& p : pictures)
            outputs.push_back(
                {std::string(o.pictures) + "/" + p.name, p.gif.data(), p.gif.size(), mode});
    write_files_atomically(outputs);

    printf("%s  \"%s\"\n", o.out, disk.title.c_str());
    for (size_t i = 0; i < modules.size(); ++i) {
        const tune_info& t = disk.tunes[i];
        printf("  %s  %5s  %-25s  from %s\n", tune_paths[i].c_str(),
               minutes_seconds(t.seconds).c_str(), t.title.c_str(), modules[i].path.c_str());
    }
    return 0;
}

}  // namespace

extern const command make_verb = {
    "make",
    "--modules DIR --title TEXT [--order FILE] [--player FILE] [--fonts DIR] [--pictures DIR] OUT",
    "make a disk of the twelve modules in DIR: OUT is the player with their pictures, the "
    "modules go beside it",
    "make takes the modules from DIR in the order of their names, or as FILE lists\n"
    "them (one name a line). The title (39 bytes at most) is drawn on the intro and\n"
    "becomes the window's caption. The player is --player FILE, else musicdisk-bare\n"
    "beside korvite, else " KORVITE_PLAYER_FOLDER "/musicdisk-bare from korvite's folder;\n"
    "the DejaVu fonts come from --fonts DIR, else " KORVITE_FONT_DIR ".\n"
    "--pictures DIR also writes the eighteen pictures there as files.\n",
    make};
