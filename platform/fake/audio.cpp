// platform/fake/audio.cpp -- an audio library that records its calls, knows
// the modules the test declares, and ends a module when the test says so.
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio.h"
#include "platform/common/core.h"
#include "platform/fake/fake.h"
#include "platform/fake/state.h"

namespace {

// One module is loaded at a time. Handles come from next, which starts at 1, and loaded is 0 when
// nothing is loaded, so 0 stays the failure value. orders and position answer queries only for the
// loaded handle, and end_proc/end_sync hold the single end sync that end_music fires.
struct audio_state {
    std::mutex mutex;
    au_music next = 1;
    au_music loaded = 0;
    std::string file;  // the loaded module's
    uint32_t orders = 0;
    uint32_t position = 0;
    au_syncproc end_proc = nullptr;
    au_sync end_sync = 0;
};

audio_state& audio() {
    // It is never destroyed, so it stays usable by threads still running while static objects are
    // torn down.
    static audio_state* a = new audio_state;
    return *a;
}

// As in the real backend, a thread asked to stop parks before a library call,
// never inside one.
bool record(std::string line) {
    core::safepoint();
    return fake::call(std::move(line));
}

}  // namespace

uint32_t au_getversion() {
    // An injected failure shows as the fixed 0x70000 in place of AU_VERSION, not as zero.
    return record("au_getversion") ? AU_VERSION : 0x70000;
}

bool au_init(int32_t device, uint32_t frequency, uint32_t flags, os_window* window) {
    // The line reads like "au_init 1 44100 4 none", with the window reduced to whether one was
    // given.
    return record("au_init " + std::to_string(device) + " " + std::to_string(frequency) + " " +
                  std::to_string(flags) + (window ? " window" : " none"));
}

void au_free() {
    record("au_free");
}
bool au_start() {
    return record("au_start");
}
bool au_stop() {
    return record("au_stop");
}
bool au_pause() {
    return record("au_pause");
}

au_music au_musicload(bool, const char* file, uint32_t, uint32_t, uint32_t flags) {
    // The load is recorded before anything is checked, so a failed or unknown load still appears
    // in the record.
    if (!record(std::string("au_musicload ") + file + " " + std::to_string(flags))) return 0;
    int32_t orders = fake::module_orders(file);
    // A name never given to set_module, or one given -1 orders, fails here after being recorded.
    if (orders < 0) return 0;
    std::lock_guard lock(audio().mutex);
    // Each load takes a fresh handle (1, then 2, ...) and replaces the previous module, so queries
    // with an older handle then answer 0 or false.
    audio().loaded = audio().next++;
    audio().file = file;
    audio().orders = static_cast<uint32_t>(orders);
    audio().position = 0;
    return audio().loaded;
}

void au_musicfree(au_music music) {
    record("au_musicfree " + std::to_string(music));
}

bool au_musicsetpositionscaler(au_music music, uint32_t scale) {
    return record("au_musicsetpositionscaler " + std::to_string(music) + " " +
                  std::to_string(scale));
}

uint32_t au_musicgetlength(au_music music) {
    record("au_musicgetlength " + std::to_string(music));
    std::lock_guard lock(audio().mutex);
    // The music != 0 test matters when nothing is loaded: loaded is then 0, and handle 0 would
    // otherwise match.
    return music != 0 && music == audio().loaded ? audio().orders : 0;
}

bool au_musicplay(au_music music) {
    return record("au_musicplay " + std::to_string(music));
}

au_sync au_channelsetsync(au_music music, uint32_t type, uint64_t param, au_syncproc proc,
                          uint32_t user) {
    if (!record("au_channelsetsync " + std::to_string(music) + " " + std::to_string(type) + " " +
                std::to_string(param) + " " + std::to_string(user)))
        return 0;
    std::lock_guard lock(audio().mutex);
    audio().end_proc = proc;
    // The sync handle is derived from the module: music 2 gives 102. Only one end sync is kept, so
    // a later set replaces an earlier one.
    audio().end_sync = 100 + music;
    return audio().end_sync;
}

bool au_channelremovesync(au_music music, au_sync sync) {
    bool ok = record("au_channelremovesync " + std::to_string(music) + " " + std::to_string(sync));
    std::lock_guard lock(audio().mutex);
    // The sync is forgotten even when the removal was made to fail; the fail only changes the
    // result.
    if (sync == audio().end_sync) audio().end_proc = nullptr;
    return ok;
}

uint32_t au_channelgetposition(au_music music) {
    record("au_channelgetposition " + std::to_string(music));
    std::lock_guard lock(audio().mutex);
    return music != 0 && music == audio().loaded ? audio().position : 0;
}

bool au_channelsetposition(au_music music, uint32_t position) {
    bool ok =
        record("au_channelsetposition " + std::to_string(music) + " " + std::to_string(position));
    std::lock_guard lock(audio().mutex);
    // Only the low 16 bits are kept: 0x10005 is stored as 5.
    if (music != 0 && music == audio().loaded) audio().position = position & 0xFFFF;
    return ok;
}

bool au_musicgettags(au_music music, au_tags* tags) {
    // The tags are cleared before the handle check, so a false return leaves them empty.
    record("au_musicgettags " + std::to_string(music));
    *tags = au_tags{};
    std::string file;
    {
        std::lock_guard lock(audio().mutex);
        if (music == 0 || music != audio().loaded) return false;
        // The name is copied out so the audio mutex is released before tags_of takes the shared
        // state's lock.
        file = audio().file;
    }
    fake::tags t = fake::tags_of(file);
    // snprintf cuts long texts to the buffer and always terminates them.
    snprintf(tags->title, sizeof tags->title, "%s", t.title.c_str());
    snprintf(tags->artist, sizeof tags->artist, "%s", t.artist.c_str());
    tags->length_ms = t.length_ms;
    return true;
}

namespace fake {

void reset_audio() {
    std::lock_guard lock(audio().mutex);
    // Handles are numbered from 1 again, and any end sync is dropped.
    audio().next = 1;
    audio().loaded = 0;
    audio().file.clear();
    audio().orders = 0;
    audio().position = 0;
    audio().end_proc = nullptr;
    audio().end_sync = 0;
}

void end_music() {
    au_syncproc proc;
    au_sync sync;
    {
        std::lock_guard lock(audio().mutex);
        // The sync is read under the lock but called outside it, so the proc can call au_
        // functions that take this same non-recursive mutex.
        proc = audio().end_proc;
        sync = audio().end_sync;
    }
    // The library calls its syncs on a thread of its own.
    if (proc) std::thread([proc, sync] { proc(sync, 0, 0, 0); }).join();
}

void set_position(uint32_t order) {
    std::lock_guard lock(audio().mutex);
    // The order is stored unmasked here, unlike the 16-bit cut in au_channelsetposition.
    audio().position = order;
}

}  // namespace fake
