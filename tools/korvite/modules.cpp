// tools/korvite/modules.cpp -- a module file through libopenmpt, as the
// player's audio layer loads it: the whole file, at most 256 MiB, from memory.
#include "tools/korvite/modules.h"

#include <libopenmpt/libopenmpt.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The audio layer takes no larger file for a module.
constexpr off_t largest_module = off_t{256} << 20;

// libopenmpt's reason for refusing the bytes; empty when it takes them.
std::string refusal(const std::vector<uint8_t>& bytes) {
    int error = 0;
    const char* message = nullptr;
    openmpt_module* m = openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, &error, &message, nullptr);
    std::string why = m ? "" : message && *message ? message : "not a module";
    openmpt_free_string(message);
    if (m) openmpt_module_destroy(m);
    return why;
}

// The file whole; false, with errno's reason in *error, when it cannot be read.
bool read_whole(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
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

}  // namespace

module_facts check_module(const std::string& dir, const std::string& name) {
    module_facts f;
    f.name = name;
    std::string path = dir + "/" + name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        f.found = errno != ENOENT;
        f.error = strerror(errno);
        return f;
    }
    f.found = true;
    if (S_ISDIR(st.st_mode))
        f.error = "a folder";
    else if (st.st_size == 0)
        f.error = "an empty file";
    else if (st.st_size > largest_module)
        f.error = "larger than the 256 MiB the player reads";
    else if (std::vector<uint8_t> bytes; read_whole(path, &bytes, &f.error))
        f.error = refusal(bytes);
    f.loads = f.error.empty();
    return f;
}
