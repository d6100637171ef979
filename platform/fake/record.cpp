// platform/fake/record.cpp -- the fake's record of calls, injected failures and
// settings.
#include <algorithm>
#include <mutex>

#include "platform/common/core.h"
#include "platform/fake/fake.h"
#include "platform/fake/state.h"

namespace fake {

state_t& state() {
    static state_t* s = new state_t;  // outlives parked threads at exit
    return *s;
}

void log(std::string line) {
    std::lock_guard lock(state().mutex);
    state().calls.push_back(std::move(line));
}

void reset() {
    // The queue and the audio state are reset before the state mutex is taken, so neither is
    // called while it is held.
    core::reset_queue();
    reset_audio();
    std::lock_guard lock(state().mutex);
    state_t& s = state();
    s.calls.clear();
    s.failing.clear();
    s.saver = 1;
    s.periods = 0;
    s.time = 0;
    s.screen_width = 1280;
    s.screen_height = 1024;
    s.modulefilename = "/nonexistent/korvite-fake";
    s.classes.clear();
    s.window = nullptr;
    s.modules.clear();
    s.module_tags.clear();
    s.media_told = media{};
    s.media_offered = false;
    s.presented = frame{};
    s.presents = 0;
    s.bitmaps = 0;
    s.hold_threads = false;
    // The leading 32 is the format's size field; the default is 32-bit RGB with masks 0xFF0000,
    // 0xFF00 and 0xFF and no alpha.
    s.display = dd_pixelformat{32, DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
    s.modes.clear();
    s.lost = false;
    s.shown = display_frame{};
    s.shows = 0;  // windows of earlier tests stay allocated: threads may hold them
    s.exit_hook = nullptr;
}

std::vector<std::string> calls() {
    std::lock_guard lock(state().mutex);
    return state().calls;
}

std::vector<std::string> calls_of(std::initializer_list<std::string_view> words) {
    std::vector<std::string> out;
    for (const std::string& line : calls()) {
        // The first word runs up to the first space, or is the whole line when there is none:
        // "deletedc" matches the word "deletedc".
        std::string_view first = std::string_view(line).substr(0, line.find(' '));
        if (std::find(words.begin(), words.end(), first) != words.end()) out.push_back(line);
    }
    return out;
}

void record(std::string line) {
    log(std::move(line));
}

void fail(std::string_view what) {
    std::lock_guard lock(state().mutex);
    // Failures only accumulate; nothing but reset() removes one.
    state().failing.emplace_back(what);
}

// True when line begins with what and what ends where a word of line does:
// "dd_create" is not "dd_createsurface".
static bool begins_with_words(const std::string& line, const std::string& what) {
    // "dd_create" matches "dd_create" and "dd_create 1" but not "dd_createsurface", whose next
    // character is 's'. A what ending in a space, such as "au_init 1 ", matches whatever follows
    // it.
    if (line.compare(0, what.size(), what) != 0) return false;
    return line.size() == what.size() || line[what.size()] == ' ' ||
           (!what.empty() && what.back() == ' ');
}

bool call(std::string line) {
    bool ok = true;
    {
        std::lock_guard lock(state().mutex);
        // Any one matching entry fails the call, and the decision is made before the line is
        // logged.
        for (const std::string& f : state().failing)
            if (begins_with_words(line, f)) ok = false;
    }
    // The line is logged after the lock is released, because log takes the same non-recursive
    // mutex; it is logged whether the call fails or not.
    log(std::move(line));
    return ok;
}

void set_display(uint32_t flags, uint32_t bits, uint32_t red, uint32_t green, uint32_t blue,
                 uint32_t alpha) {
    std::lock_guard lock(state().mutex);
    // The size stays 32 and fourcc stays 0; only the flags, bit count and masks change.
    state().display = dd_pixelformat{32, flags, 0, bits, red, green, blue, alpha};
}

void set_modes(std::vector<mode> modes) {
    std::lock_guard lock(state().mutex);
    state().modes = std::move(modes);
}

void set_lost(bool lost) {
    std::lock_guard lock(state().mutex);
    state().lost = lost;
}

void set_saver(int32_t active) {
    std::lock_guard lock(state().mutex);
    state().saver = active;
}

int32_t saver() {
    std::lock_guard lock(state().mutex);
    return state().saver;
}

int32_t open_periods() {
    std::lock_guard lock(state().mutex);
    return state().periods;
}

void set_screen(int32_t width, int32_t height) {
    std::lock_guard lock(state().mutex);
    state().screen_width = width;
    state().screen_height = height;
}

void set_modulefilename(const char* path) {
    std::lock_guard lock(state().mutex);
    state().modulefilename = path;
}

os_window* window() {
    std::lock_guard lock(state().mutex);
    return state().window;
}

void set_module(std::string_view file, int32_t orders) {
    std::lock_guard lock(state().mutex);
    // Setting a file again replaces its order count.
    state().modules[std::string(file)] = orders;
}

int32_t module_orders(std::string_view file) {
    std::lock_guard lock(state().mutex);
    auto found = state().modules.find(file);
    // An unknown file gives -1, which au_musicload treats as a failed load.
    return found == state().modules.end() ? -1 : found->second;
}

void set_tags(std::string_view file, tags t) {
    std::lock_guard lock(state().mutex);
    state().module_tags[std::string(file)] = std::move(t);
}

tags tags_of(std::string_view file) {
    std::lock_guard lock(state().mutex);
    auto found = state().module_tags.find(file);
    // A file without tags set gives empty texts and a length of 0.
    return found == state().module_tags.end() ? tags{} : found->second;
}

void hold_threads(bool hold) {
    std::lock_guard lock(state().mutex);
    state().hold_threads = hold;
}

void set_exit_hook(void (*hook)(int code)) {
    std::lock_guard lock(state().mutex);
    state().exit_hook = hook;
}

}  // namespace fake
