// tools/korvite/files.cpp -- whole-file reads and atomic writes.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/desktop.h"
#include "tools/korvite/tool.h"

// The temporary files being written, so that an interrupted run removes them.
// make writes the most: a disk, its twelve modules and its eighteen pictures.
static constexpr size_t max_pending = 32;
static char pending[max_pending][4096];

// The folders made on the way to the outputs, so that a failed or interrupted
// run removes them again: for each output, the deepest folder made for it and
// how many levels up from there were made.
static char made[max_pending][4096];
static int made_levels[max_pending];

// Removes what write_files_atomically made and has not handed over: the
// temporary files, then the folders it made for them, deepest first, as far
// as they are empty. Only calls that are safe in a signal handler.
static void drop_pending() {
    for (char* name : pending) {
        if (name[0]) unlink(name);
        name[0] = '\0';
    }
    for (size_t i = max_pending; i-- > 0;) {
        for (; made_levels[i] > 0; --made_levels[i]) {
            if (rmdir(made[i]) != 0) break;
            if (char* slash = strrchr(made[i], '/')) *slash = '\0';
        }
        made_levels[i] = 0;
    }
}

static void remove_pending(int signal) {
    drop_pending();
    _exit(128 + signal);
}

bool read_whole_file(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        *error = strerror(errno);
        return false;
    }
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + n);
    bool ok = !ferror(f);
    if (!ok) *error = strerror(errno);
    fclose(f);
    return ok;
}

std::string own_folder() {
    std::string path(os_modulefilename(nullptr, 0), '\0');
    if (path.empty()) return ".";
    os_modulefilename(path.data(), static_cast<uint32_t>(path.size() + 1));
    return std::filesystem::path(path).parent_path().string();
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_whole_file(path, &bytes, &error))
        die("cannot read %s: %s", path.c_str(), error.c_str());
    return bytes;
}

mode_t file_mode(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) die("cannot read %s: %s", path.c_str(), strerror(errno));
    return st.st_mode & 07777;
}

// The process's umask. Read by setting it, so only before any other thread
// may create a file.
static mode_t file_creation_mask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

mode_t new_file_mode() {
    return 0666 & ~file_creation_mask();
}

mode_t new_program_mode() {
    return 0777 & ~file_creation_mask();
}

// The folder part of path, "." when there is none.
static std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// False, with errno set, when not every byte could be written.
static bool write_all(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes the folders missing on the way to path's folder, top first, as
// mkdir -p does, and records them as record i; 0, or the errno of the step
// that failed (ENOTDIR where something other than a folder is in the way).
static int make_folders(const std::string& path, size_t i) {
    std::vector<std::string> missing;
    struct stat st;
    for (std::string f = folder_of(path); stat(f.c_str(), &st) != 0; f = folder_of(f)) {
        if (errno != ENOENT) return errno;
        missing.push_back(f);
    }
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    for (size_t k = missing.size(); k-- > 0;) {
        const std::string& f = missing[k];
        if (mkdir(f.c_str(), 0777) != 0) {
            // A name such as "a/.." is there once "a" is.
            if (errno == EEXIST && stat(f.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
            return errno;
        }
        memcpy(made[i], f.c_str(), f.size() + 1);
        made_levels[i]++;
    }
    return 0;
}

bool can_write(const std::string& path, std::string* error) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        *error = strerror(EISDIR);
        return false;
    }
    std::string f = folder_of(path);
    while (stat(f.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            *error = strerror(errno);
            return false;
        }
        f = folder_of(f);
    }
    if (!S_ISDIR(st.st_mode)) *error = strerror(ENOTDIR);
    return S_ISDIR(st.st_mode);
}

// Writes the output whole into a new file beside its path, named in name;
// 0, or the errno of the step that failed.
static int stage(const output_file& o, char* name) {
    int fd = mkstemp(name);
    if (fd < 0) {
        int error = errno;
        name[0] = '\0';
        return error;
    }
    int error = write_all(fd, o.data, o.size) ? 0 : errno;
    if (error == 0 && fchmod(fd, o.mode) != 0) error = errno;
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    return error;
}

void write_files_atomically(const std::vector<output_file>& outputs) {
    if (outputs.size() > max_pending) die("too many outputs");
    // A folder in the way would only show at its rename, when other outputs
    // may already be in place.
    for (const output_file& o : outputs) {
        std::string error;
        if (!can_write(o.path, &error)) die("cannot write %s: %s", o.path.c_str(), error.c_str());
    }
    signal(SIGINT, remove_pending);
    signal(SIGTERM, remove_pending);
    signal(SIGHUP, remove_pending);
    for (size_t i = 0; i < outputs.size(); ++i) {
        const std::string& path = outputs[i].path;
        std::string temp = folder_of(path) + "/." + path.substr(path.rfind('/') + 1) + ".XXXXXX";
        if (temp.size() >= sizeof pending[i]) {
            drop_pending();
            die("%s: path too long", path.c_str());
        }
        // Held off while a folder is made and recorded, so that an interrupt
        // finds the record whole.
        sigset_t held, before;
        sigemptyset(&held);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &before);
        int made_error = make_folders(path, i);
        sigprocmask(SIG_SETMASK, &before, nullptr);
        if (made_error) {
            drop_pending();
            die("cannot write %s: %s", path.c_str(), strerror(made_error));
        }
        memcpy(pending[i], temp.c_str(), temp.size() + 1);
        if (int error = stage(outputs[i], pending[i])) {
            drop_pending();
            die("cannot write %s: %s", path.c_str(), strerror(error));
        }
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (rename(pending[i], outputs[i].path.c_str()) != 0) {
            int error = errno;
            drop_pending();
            die("cannot write %s: %s", outputs[i].path.c_str(), strerror(error));
        }
        pending[i][0] = '\0';
    }
    // Every output is in place: the folders made for them stay.
    for (int& levels : made_levels) levels = 0;
}

void write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes,
                           mode_t mode) {
    write_files_atomically({{path, bytes.data(), bytes.size(), mode}});
}
