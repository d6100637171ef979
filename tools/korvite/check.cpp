// tools/korvite/check.cpp -- korvite check: a disk loaded picture by picture
// as its player loads it, each load in a process of its own, then judged.
//
// The engine's loaders end their process at the first fault, through the
// same fatal road as in the player; a check must go on to every other
// picture. A child process per load lets that road run exactly as it does in
// the player, to its real end, and hands back the message it showed (the
// child's stderr) and whatever the load had learnt by then (the facts, in
// memory shared with the child). Nothing of a failed load stays behind in
// korvite, and the engine needs no hook of its own for this: no jump out of
// its fatal road, no tracking of what that road leaves to the end of the
// process. A load costs a fork, about a millisecond.
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/disk.h"
#include "data/archive.h"
#include "data/heap.h"
#include "platform/cli/cli.h"
#include "tools/korvite/check.h"
#include "tools/korvite/modules.h"
#include "tools/korvite/options.h"
#include "tools/korvite/tool.h"

namespace {

// The line the engine's message box leaves on stderr, "CAPTION: TEXT".
constexpr const char panic_caption[] = "korvite system panic: ";

struct check_options {
    const char* disk = nullptr;
    const char* modules = nullptr;
};

check_options parse_options(int argc, char** argv) {
    check_options o;
    o.disk = parse_command_line(argc, argv, {value_option("--modules", &o.modules)}, {"DISK"})[0];
    return o;
}

// Everything the child wrote to fd, until it closes it.
std::string read_all(int fd) {
    std::string text;
    char chunk[4096];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return text;
        text.append(chunk, static_cast<size_t>(n));
    }
}

// The text of the fatal message among what the child wrote, cut to fit; the
// rest (nothing, unless a sanitizer spoke) is passed on to stderr.
void take_message(const std::string& err, char* message, size_t size) {
    size_t at = err.find(panic_caption);
    std::string rest = err;
    if (at != std::string::npos) {
        size_t end = err.find('\n', at);
        end = end == std::string::npos ? err.size() : end + 1;
        size_t from = at + sizeof panic_caption - 1;
        std::string line = err.substr(from, end - from);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        snprintf(message, size, "%s", line.c_str());
        rest.erase(at, end - at);
    }
    fputs(rest.c_str(), stderr);
}

// Runs gather_picture (or, for a null name, the opening of the archive alone)
// in a child process with facts in shared memory, and returns them with the
// fatal message, or else the signal or status, that ended the child.
picture_facts gather_apart(const char* disk, const char* name) {
    void* shared = mmap(nullptr, sizeof(picture_facts), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) die("cannot check %s: %s", disk, strerror(errno));
    auto* facts = new (shared) picture_facts{};
    int err[2];
    if (pipe(err) != 0) die("cannot check %s: %s", disk, strerror(errno));
    fflush(nullptr);  // nothing buffered may be written twice
    pid_t child = fork();
    if (child < 0) die("cannot check %s: %s", disk, strerror(errno));
    if (child == 0) {
        // The engine's fatal message as the player shows it, for take_message.
        cli_message_lead(nullptr);
        close(err[0]);
        dup2(err[1], 2);
        close(err[1]);
        h_init(check_heap_size);
        if (name)
            gather_picture(disk, name, facts);
        else
            open_archive(disk);
        _exit(0);
    }
    close(err[1]);
    std::string output = read_all(err[0]);
    close(err[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    picture_facts result = *facts;
    munmap(shared, sizeof(picture_facts));
    take_message(output, result.message, sizeof result.message);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    if (WIFEXITED(status) && !result.message[0]) result.status = WEXITSTATUS(status);
    return result;
}

// A path that must name a file (folder false) or a folder; dies otherwise.
void must_be(const char* path, bool folder) {
    struct stat st;
    if (stat(path, &st) != 0) die("cannot read %s: %s", path, strerror(errno));
    if (S_ISDIR(st.st_mode) != folder)
        die("cannot read %s: %s", path, strerror(folder ? ENOTDIR : EISDIR));
}

void gather_modules(const char* dir, disk_facts* d) {
    d->modules_dir = dir;
    for (const char* name : module_names) {
        module_file m = read_module(std::string(dir) + "/" + name);
        d->modules.push_back({name, m.found, m.loads, m.error});
    }
}

}  // namespace

verdict check_disk(const char* disk, const char* modules) {
    auto d = std::make_unique<disk_facts>();
    d->disk = disk;
    must_be(disk, false);
    if (modules) must_be(modules, true);
    std::vector<uint8_t> file = read_file(disk);
    d->archive = find_archive(file.data(), file.size());
    file = {};
    picture_facts opened = gather_apart(disk, nullptr);
    if (opened.signal != 0) die("%s: opening its archive crashed (signal %d)", disk, opened.signal);
    d->archive_message = opened.message;
    if (d->archive_message.empty())
        for (int32_t i = 0; i < picture_count; ++i)
            d->pictures[i] = gather_apart(disk, picture_names[i]);
    if (modules) gather_modules(modules, d.get());
    return judge_disk(*d);
}

namespace {

int check(int argc, char** argv) {
    check_options o = parse_options(argc, argv);
    verdict v = check_disk(o.disk, o.modules);
    std::string report = verdict_text(v);
    if (fwrite(report.data(), 1, report.size(), stdout) != report.size() || fflush(stdout) != 0)
        die("cannot write to stdout: %s", strerror(errno));
    return v.errors == 0 ? 0 : 1;
}

}  // namespace

extern const command check_verb = {
    "check", "DISK [--modules DIR]",
    "check that a disk's pictures load and show right and its modules play",
    "The eighteen pictures are loaded by the player's own code, as the player at\n"
    "DISK loads them: from the archive at its end, else from files of those names\n"
    "in the current folder. One line per finding, \"NAME: error: TEXT\" or\n"
    "\"NAME: warning: TEXT\", then \"E errors, W warnings\" and, once every picture\n"
    "loads, how many bytes of the player's 4 MiB heap stay free.\n"
    "Errors: a picture missing, or only in the current folder while DISK has an\n"
    "archive; one the player stops on, with the player's message (a PNG or JPEG\n"
    "under a GIF's name; a GIF with extension blocks, a local colour table or\n"
    "interlaced rows, as editors save them: korvite fit is the way out); a screen\n"
    "or the link map not 660 x 300, the digit font not 84 wide or under 12 rows;\n"
    "pictures, palette table and frame buffers too large for the heap; with\n"
    "--modules, a module tune01.it to tune12.it missing from DIR or one libopenmpt\n"
    "cannot load.\n"
    "Warnings: a screen or the font shown in wrong colours (its palette is not\n"
    "that of greetings.gif where it uses it); link codes 19 to 255 (areas that do\n"
    "nothing), or a code 1 to 18 with no area; two entries of the archive whose\n"
    "names differ only in letter case; a DISK without an archive.\n"
    "The status is 0 when there is no error, 1 otherwise.\n",
    check};
