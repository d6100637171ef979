// platform/fake/desktop.cpp -- message boxes, screensaver, own path and exit,
// recorded.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/common/core.h"
#include "platform/desktop.h"
#include "platform/fake/fake.h"
#include "platform/fake/state.h"

void os_messagebox(os_window* owner, const char* text, const char* caption, uint32_t style) {
    // It is recorded with log, not call, so it cannot be made to fail; no box appears, and it
    // returns once the stderr line is written.
    fake::log(std::string("messagebox owner=") + (owner ? "window" : "none") +
              " thread=" + (core::on_main_thread() ? "main" : "other") +
              " style=" + std::to_string(style) + " caption=" + caption + " text=" + text);
    fprintf(stderr, "%s: %s\n", caption, text);
}

int32_t os_getsaveractive() {
    fake::log("getsaveractive");
    return fake::saver();
}

void os_setsaveractive(int32_t active) {
    fake::log("setsaveractive " + std::to_string(active));
    fake::set_saver(active);
}

void* os_instance() {
    // The address of a static, so it is non-null and the same on every call.
    static int token;
    return &token;
}

uint32_t os_modulefilename(char* buffer, uint32_t size) {
    bool ok = fake::call("modulefilename");
    std::string path;
    {
        std::lock_guard lock(fake::state().mutex);
        path = fake::state().modulefilename;
    }
    // An injected failure and an empty path both answer 0, with the buffer emptied when it has
    // room.
    if (!ok || path.empty()) {
        if (size) buffer[0] = '\0';
        return 0;
    }
    // The path is copied only when size exceeds its length: a 25-byte path needs size 26.
    // Otherwise the buffer is untouched and only the length comes back.
    if (path.size() < size) memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<uint32_t>(path.size());
}

void os_exit(int code) {
    fake::log("exit " + std::to_string(code));
    void (*hook)(int);
    {
        std::lock_guard lock(fake::state().mutex);
        hook = fake::state().exit_hook;
    }
    // The hook runs before the record is dumped; exit follows only if the hook returns.
    if (hook) hook(code);
    // A death test sees the whole record on stderr.
    for (const std::string& line : fake::calls()) fprintf(stderr, "fake: %s\n", line.c_str());
    std::exit(code);
}
