// platform/common/ownpath.cpp -- the program's own file on Linux.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/desktop.h"

static constexpr char self[] = "/proc/self/exe";

// readlink says how much it wrote, not how long the link is: a result that
// fills the buffer may have been cut, so the buffer grows until one does not.
// A path longer than the kernel spells out (PATH_MAX) still opens as
// /proc/self/exe, which then serves as the path.
static std::string own_path() {
    std::vector<char> path(512);
    for (;;) {
        ssize_t n = readlink(self, path.data(), path.size());
        if (n < 0) return errno == ENAMETOOLONG ? self : "";
        if (static_cast<size_t>(n) < path.size()) return std::string(path.data(), size_t(n));
        if (path.size() >= (size_t{1} << 20)) return self;
        path.resize(2 * path.size());
    }
}

uint32_t os_modulefilename(char* buffer, uint32_t size) {
    std::string path = own_path();
    if (path.size() < size) memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<uint32_t>(path.size());
}

void* os_instance() {
    static int token;
    return &token;
}
