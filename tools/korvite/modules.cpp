// tools/korvite/modules.cpp -- a module file through libopenmpt, as the
// player's audio layer loads it: the whole file, from memory.
#include "tools/korvite/modules.h"

#include <libopenmpt/libopenmpt.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "app/disk.h"
#include "tools/korvite/tool.h"

namespace {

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

}  // namespace

module_file read_module(const std::string& path) {
    module_file m;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        m.found = errno != ENOENT;
        m.error = strerror(errno);
        return m;
    }
    m.found = true;
    if (S_ISDIR(st.st_mode))
        m.error = "a folder";
    else if (st.st_size == 0)
        m.error = "an empty file";
    else if (st.st_size > largest_module)
        m.error =
            "larger than the " + std::to_string(largest_module >> 20) + " MiB the player reads";
    else if (read_whole_file(path, &m.bytes, &m.error))
        m.error = refusal(m.bytes);
    m.loads = m.error.empty();
    if (!m.loads) m.bytes = {};
    return m;
}
