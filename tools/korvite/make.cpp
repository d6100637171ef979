// tools/korvite/make.cpp -- korvite make: a whole disk from twelve modules.
// The player (musicdisk-bare) gets the disk's title line in place of its own
// and the eighteen pictures drawn for the modules appended, and the modules
// are copied beside it as tune01.it .. tune12.it.
#include "tools/korvite/make.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/title.h"
#include "platform/desktop.h"
#include "tools/artgen/disk.h"
#include "tools/artgen/text.h"
#include "tools/korvite/pack.h"
#include "tools/korvite/tool.h"

namespace {

constexpr size_t disk_songs = 12;
// The player refuses module files larger than this as not modules.
constexpr size_t largest_module = 256u << 20;
constexpr size_t title_field = sizeof title_line;  // 39 bytes of text and a zero
constexpr const char* player_name = "musicdisk-bare";

struct make_options {
    const char* modules = nullptr;
    const char* title = nullptr;
    const char* out = nullptr;
    const char* order = nullptr;
    const char* player = nullptr;
    const char* fonts = KORVITE_FONT_DIR;
    const char* pictures = nullptr;
};

// Options may stand before or after OUT; "--" ends them.
make_options parse_options(int argc, char** argv) {
    make_options o;
    bool options = true;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        if (options && strncmp(arg, "--", 2) == 0) {
            if (strcmp(arg, "--") == 0) {
                options = false;
                continue;
            }
            const char** value = nullptr;
            if (strcmp(arg, "--modules") == 0) value = &o.modules;
            if (strcmp(arg, "--title") == 0) value = &o.title;
            if (strcmp(arg, "--order") == 0) value = &o.order;
            if (strcmp(arg, "--player") == 0) value = &o.player;
            if (strcmp(arg, "--fonts") == 0) value = &o.fonts;
            if (strcmp(arg, "--pictures") == 0) value = &o.pictures;
            if (!value) {
                fprintf(stderr, "korvite: make: unknown option %s\n", arg);
                usage_error("make");
            }
            if (i + 1 == argc) usage_error("make");
            *value = argv[++i];
        } else if (!o.out) {
            o.out = arg;
        } else {
            usage_error("make");
        }
    }
    if (!o.modules || !o.title || !o.out) usage_error("make");
    return o;
}

// The title as the disk shows it: cleaned for drawing, and cut on a
// character's boundary to what the caption's field holds. Says so when it
// changes the text.
std::string disk_title(const std::string& given) {
    std::string title = clean_text(given);
    if (title.empty()) die("the title is empty");
    if (title != given)
        fprintf(stderr, "korvite: the title reads \"%s\" on the disk\n", title.c_str());
    if (title.size() < title_field) return title;
    size_t end = title_field - 1;
    while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) end--;
    title.resize(end);
    while (!title.empty() && title.back() == ' ') title.pop_back();
    fprintf(stderr, "korvite: the title is longer than %zu bytes; it is cut to \"%s\"\n",
            title_field - 1, title.c_str());
    return title;
}

bool is_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The modules' file names in DIR: those --order lists, one a line (blank
// lines and lines starting with '#' left out), else every file of DIR whose
// name does not start with a dot, in the order of their names' bytes.
std::vector<std::string> module_names(const make_options& o) {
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
        if (names.size() != disk_songs)
            die("%s lists %zu modules; a disk takes twelve", o.order, names.size());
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
    if (names.size() != disk_songs)
        die("%s holds %zu modules; a disk takes twelve (or list them with --order FILE)", o.modules,
            names.size());
    return names;
}

struct module_file {
    std::string path;
    std::vector<uint8_t> bytes;
};

// Every module read whole and looked at by libopenmpt, as the player will.
std::vector<module_file> read_modules(const make_options& o, disk_info& disk) {
    struct stat st;
    if (stat(o.modules, &st) != 0) die("cannot read the folder %s: %s", o.modules, strerror(errno));
    if (!S_ISDIR(st.st_mode)) die("%s is not a folder", o.modules);
    std::vector<module_file> modules;
    for (const std::string& name : module_names(o)) {
        module_file m{std::string(o.modules) + "/" + name, {}};
        if (!is_file(m.path)) die("%s is not a file", m.path.c_str());
        m.bytes = read_file(m.path);
        if (m.bytes.size() > largest_module)
            die("%s is larger than 256 MiB, which the player does not play", m.path.c_str());
        tune_info t;
        if (!read_tune(m.bytes, name, t))
            die("%s is not a module libopenmpt can play", m.path.c_str());
        t.number = static_cast<int>(disk.tunes.size()) + 1;
        disk.tunes.push_back(t);
        modules.push_back(std::move(m));
    }
    return modules;
}

}  // namespace

std::string korvite_player() {
    std::string folder = own_folder();
    for (const std::string& path :
         {folder + "/" + player_name, folder + "/" + KORVITE_PLAYER_FOLDER + "/" + player_name})
        if (is_file(path)) return path;
    return "";
}

// The player named with --player, else the one beside korvite (a build tree),
// else the one in korvite's installed folder of programs (libexec).
std::string find_player(const char* given) {
    if (given) return given;
    std::string folder = own_folder();
    std::string beside = folder + "/" + player_name;
    std::string installed = folder + "/" + KORVITE_PLAYER_FOLDER + "/" + player_name;
    if (std::string found = korvite_player(); !found.empty()) return found;
    die("no player %s beside korvite (%s) or in its installed folder (%s); name one with --player "
        "FILE",
        player_name, beside.c_str(), installed.c_str());
}

size_t title_offset(const std::vector<uint8_t>& player, size_t* count) {
    const uint8_t* field = reinterpret_cast<const uint8_t*>(title_line);
    size_t at = 0;
    *count = 0;
    for (auto it = player.begin();
         (it = std::search(it, player.end(), field, field + title_field)) != player.end(); ++it) {
        at = static_cast<size_t>(it - player.begin());
        ++*count;
    }
    return *count == 1 ? at : SIZE_MAX;
}

namespace {

// Writes the title into the player's caption field: the 40 bytes of the
// compiled title line, found exactly once.
void set_title(std::vector<uint8_t>& player, const std::string& path, const std::string& title) {
    size_t count = 0, at = title_offset(player, &count);
    if (count != 1)
        die("%s holds the player's title line \"%s\" %zu times, not once: it is not the player "
            "korvite was built with",
            path.c_str(), title_line, count);
    std::fill_n(player.begin() + at, title_field, 0);
    std::copy(title.begin(), title.end(), player.begin() + at);
}

// OUT's folder has to be there; finding out before the pictures are drawn
// saves the wait.
std::string folder_of_out(const std::string& out) {
    std::filesystem::path parent = std::filesystem::path(out).parent_path();
    std::string folder = parent.empty() ? std::string(".") : parent.string();
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) die("cannot write %s: %s", out.c_str(), strerror(errno));
    if (!S_ISDIR(st.st_mode)) die("cannot write %s: %s", out.c_str(), strerror(ENOTDIR));
    if (stat(out.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        die("cannot write %s: %s", out.c_str(), strerror(EISDIR));
    return folder;
}

}  // namespace

const char* const make_help =
    "make takes the modules from DIR in the order of their names, or as FILE lists\n"
    "them (one name a line). The title (39 bytes at most) is drawn on the intro and\n"
    "becomes the window's caption. The player is --player FILE, else musicdisk-bare\n"
    "beside korvite, else " KORVITE_PLAYER_FOLDER "/musicdisk-bare from korvite's folder;\n"
    "the DejaVu fonts come from --fonts DIR, else " KORVITE_FONT_DIR ".\n"
    "--pictures DIR also writes the eighteen pictures there as files.\n";

int make_command(int argc, char** argv) {
    make_options o = parse_options(argc, argv);
    disk_info disk;
    disk.title = disk_title(o.title);
    std::string folder = folder_of_out(o.out);
    std::vector<module_file> modules = read_modules(o, disk);
    std::string player_path = find_player(o.player);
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
    for (int i = 0; i < static_cast<int>(modules.size()); ++i) {
        char name[24];
        snprintf(name, sizeof name, "tune%02d.it", i + 1);
        tune_paths.push_back(folder + "/" + name);
    }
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
