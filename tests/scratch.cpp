// tests/scratch.cpp -- scratch folders, and the ones a process leaves at exit.
#include "tests/scratch.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <utility>

namespace {

// Every folder still there, with the process that made it: a forked child
// inherits its parent's list, and must not remove the parent's folders.
struct live_folders {
    std::mutex mutex;
    std::vector<std::pair<pid_t, std::filesystem::path>> folders;
};

live_folders& live() {
    static live_folders* l = new live_folders;  // still there for the exit handler
    return *l;
}

void remove_left_at_exit() {
    live_folders& l = live();
    // A thread that holds the list while the process exits leaves it as it is.
    if (!l.mutex.try_lock()) return;
    std::error_code ignored;
    for (const auto& [maker, path] : l.folders)
        if (maker == getpid()) std::filesystem::remove_all(path, ignored);
    l.folders.clear();
    l.mutex.unlock();
}

}  // namespace

scratch_dir::scratch_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvite-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    root = pattern;
    static const bool handler = atexit(remove_left_at_exit) == 0;
    (void)handler;
    std::lock_guard lock(live().mutex);
    live().folders.emplace_back(getpid(), root);
}

scratch_dir::~scratch_dir() {
    {
        std::lock_guard lock(live().mutex);
        auto& f = live().folders;
        for (auto it = f.begin(); it != f.end(); ++it)
            if (it->second == root) {
                f.erase(it);
                break;
            }
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
