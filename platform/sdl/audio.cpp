// platform/sdl/audio.cpp -- the audio library over libopenmpt, mixed into
// one output (platform/sdl/audio_out.h: a sound server's stream, or SDL's
// audio device).
//
// One module is loaded at a time. It plays once (no repeat); once its end has
// been heard its end sync is called once, on the output's thread, and the
// module stays loaded but silent. Pause and stop halt the output where it is;
// start goes on from there. A new module, a play from the start and a position
// set drop what the output holds, so that the change is heard at once.
//
// An output may hold a second of sound, so positions are those of what is
// being heard: each piece rendered notes the position it reached, and a query
// takes the note of the piece being heard.
//
// The module and everything the mixer reads are guarded by one mutex, taken
// after the output's hold where both are needed. SDL's device calls (pause,
// close) wait for its callback, so they are made with that mutex released;
// the end sync is called with it released as well, so it may call back into
// this layer.
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/common/core.h"
#include "platform/common/module_file.h"
#include "platform/sdl/audio_out.h"

namespace {

// The oldest libopenmpt whose interface this layer is written against.
constexpr uint32_t oldest_library = 0x00060000;  // 0.6.0
// Frames rendered at a time, whatever the output asks for: libopenmpt's
// floats differ in their last bits with the size of its reads, and the sound
// must not depend on the output. Each piece's position is noted, so a
// position is read to within about 23 ms of what is heard.
constexpr size_t piece_frames = 1024;

struct end_sync {
    au_syncproc proc = nullptr;
    au_sync handle = 0;
    uint32_t user = 0;
};

// The position word reached once frame frames (counted from the output's
// last drop) have been heard.
struct mark {
    uint64_t frame;
    uint32_t word;
};

struct audio_state {
    std::mutex mutex;
    std::condition_variable sync_returned;
    bool open = false;  // from au_init to au_free
    int32_t rate = 44100;
    openmpt_module* module = nullptr;
    au_music music = 0;  // the loaded module's handle; 0 while none
    au_music next_music = 1;
    au_sync next_sync = 1;
    bool playing = false;           // rendering, from au_musicplay to the end
    bool ended = false;             // rendered to its end
    bool end_heard = false;         // and heard to it: the end sync has had its call,
                                    // and calls on the module change nothing
    uint64_t end_frame = 0;         // where the end lies among the frames mixed
    uint32_t scaler = 1;            // rows in the high half of positions are multiplied by it
    uint32_t position = 0;          // the position word after the last piece rendered
    uint64_t mixed = 0;             // frames given to the output since its last drop
    uint64_t rendered = 0;          // frames of the module rendered since then
    float piece[2 * piece_frames];  // the last piece rendered
    size_t piece_length = 0, piece_used = 0;  // its frames, and those given to the output
    std::deque<mark> marks;                   // oldest first; the first is the one heard
    end_sync end;
    bool in_sync = false;  // the output's thread is calling the end sync
    std::thread::id audio_thread;
};

audio_state& audio() {
    static audio_state* a = new audio_state;  // the output's thread may outlive exit
    return *a;
}

uint32_t position_word(const audio_state& a) {
    auto order = static_cast<uint32_t>(openmpt_module_get_current_order(a.module));
    auto row = static_cast<uint32_t>(openmpt_module_get_current_row(a.module));
    return (order & 0xFFFF) | (row * a.scaler) << 16;
}

// Forgets the marks that are no longer heard.
void prune_locked(audio_state& a, uint64_t heard) {
    while (a.marks.size() > 1 && a.marks[1].frame <= heard) a.marks.pop_front();
}

// The output drops what it holds: what is mixed next is heard next, from
// a.position on. Output held.
void restart_locked(audio_state& a) {
    audio_out::drop();
    a.mixed = a.rendered = 0;
    a.piece_length = a.piece_used = 0;
    a.marks.assign(1, mark{0, a.position});
    a.end_heard = false;
}

// The next piece of the module into a.piece; false at its end.
bool render_piece_locked(audio_state& a) {
    size_t n =
        openmpt_module_read_interleaved_float_stereo(a.module, a.rate, piece_frames, a.piece);
    a.rendered += n;
    a.piece_length = n;
    a.piece_used = 0;
    if (n == 0) {
        // The end: read gives nothing more (the order has wrapped to 0 by now).
        a.playing = false;
        a.ended = true;
        a.end_frame = a.rendered;
        return false;
    }
    // Once the last row has begun, the module reports order 0, row 0 for the
    // rest of it: the position stays on that last row.
    uint32_t now = position_word(a);
    if (now != 0 || a.position == 0) a.position = now;
    a.marks.push_back(mark{a.rendered, a.position});
    return true;
}

// Fills out from the pieces, rendering them as they are needed, until it is
// full or the module ends; silence after the end.
void render_locked(audio_state& a, float* out, size_t frames) {
    size_t done = 0;
    while (done < frames && a.module) {
        if (a.piece_used == a.piece_length && !(a.playing && render_piece_locked(a))) break;
        size_t n = std::min(a.piece_length - a.piece_used, frames - done);
        const float* from = a.piece + 2 * a.piece_used;
        std::copy(from, from + 2 * n, out + 2 * done);
        a.piece_used += n;
        done += n;
    }
    std::fill(out + 2 * done, out + 2 * frames, 0.0f);
    a.mixed += frames;
    prune_locked(a, audio_out::heard(a.mixed));
}

// The end sync to call once the mutex is released, when the module's end has
// been heard; until then the output is asked to say when it will have been.
end_sync end_due_locked(audio_state& a) {
    if (!a.ended || a.end_heard) return {};
    if (audio_out::heard(a.mixed) < a.end_frame) {
        audio_out::wake_when_heard(a.end_frame, a.mixed);
        return {};
    }
    a.end_heard = true;
    a.in_sync = a.end.proc != nullptr;
    return a.end;
}

void call_sync(audio_state& a, const end_sync& fire, au_music music) {
    if (!fire.proc) return;
    fire.proc(fire.handle, music, 0, fire.user);
    // The song's end changes what the player shows and does (its time stops,
    // play-on starts the next song): a present waiting on a still frame ends.
    core::note_change();
    std::lock_guard lock(a.mutex);
    a.in_sync = false;
    a.sync_returned.notify_all();
}

// Forgets the end sync. Once this returns it is not running and never runs
// again, unless this is the output's thread inside that very call.
void drop_sync_locked(audio_state& a, std::unique_lock<std::mutex>& lock) {
    a.end = end_sync{};
    if (std::this_thread::get_id() == a.audio_thread) return;
    a.sync_returned.wait(lock, [&a] { return !a.in_sync; });
}

void free_module_locked(audio_state& a, std::unique_lock<std::mutex>& lock) {
    drop_sync_locked(a, lock);
    if (a.module) openmpt_module_destroy(a.module);
    a.module = nullptr;
    a.music = 0;
    a.playing = false;
    a.ended = false;
    a.position = 0;
    restart_locked(a);
}

bool is_open() {
    std::lock_guard lock(audio().mutex);
    return audio().open;
}

openmpt_module* open_module(const std::vector<uint8_t>& bytes) {
    int error = 0;
    const char* message = nullptr;
    openmpt_module* m = openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, &error, &message, nullptr);
    openmpt_free_string(message);
    if (m) openmpt_module_set_repeat_count(m, 0);
    return m;
}

}  // namespace

void audio_out::mix(float* out, size_t frames) {
    audio_state& a = audio();
    end_sync fire;
    au_music music;
    {
        std::lock_guard lock(a.mutex);
        a.audio_thread = std::this_thread::get_id();
        render_locked(a, out, frames);
        fire = end_due_locked(a);
        music = a.music;
    }
    call_sync(a, fire, music);
}

void audio_out::heard_point() {
    audio_state& a = audio();
    end_sync fire;
    au_music music;
    {
        std::lock_guard lock(a.mutex);
        a.audio_thread = std::this_thread::get_id();
        fire = end_due_locked(a);
        music = a.music;
    }
    call_sync(a, fire, music);
}

namespace {

// Copies a text of libopenmpt's (UTF-8) into a field, cut after a whole
// character, and frees it.
template <size_t size>
void take_text(char (&field)[size], const char* text) {
    size_t length = text ? strlen(text) : 0;
    if (length >= size) {
        length = size - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    if (length > 0) memcpy(field, text, length);
    field[length] = '\0';
    openmpt_free_string(text);
}

}  // namespace

uint32_t au_getversion() {
    core::safepoint();
    return openmpt_get_library_version() >= oldest_library ? AU_VERSION : 0;
}

bool au_init(int32_t device_number, uint32_t frequency, uint32_t, os_window*) {
    core::safepoint();
    if (is_open() || frequency == 0 || frequency > 192000) return false;
    {
        std::lock_guard lock(audio().mutex);
        audio().rate = static_cast<int32_t>(frequency);
    }
    if (!audio_out::open(device_number, frequency)) return false;
    std::lock_guard lock(audio().mutex);
    audio().open = true;
    return true;
}

void au_free() {
    core::safepoint();
    audio_state& a = audio();
    {
        std::lock_guard lock(a.mutex);
        if (!a.open) return;
        a.open = false;
    }
    audio_out::close();
    std::unique_lock lock(a.mutex);
    free_module_locked(a, lock);
}

// Output as a whole: it halts where it is, and goes on from there.
bool au_start() {
    core::safepoint();
    if (!is_open()) return false;
    audio_out::run(true);
    return true;
}

bool au_stop() {
    core::safepoint();
    if (!is_open()) return false;
    audio_out::run(false);
    return true;
}

bool au_pause() {
    return au_stop();
}

au_music au_musicload(bool memory, const char* file, uint32_t offset, uint32_t length, uint32_t) {
    core::safepoint();
    if (!is_open()) return 0;
    std::vector<uint8_t> bytes;
    if (!module_bytes(memory, file, offset, length, &bytes)) return 0;
    openmpt_module* m = open_module(bytes);
    if (!m) return 0;
    audio_state& a = audio();
    audio_out::hold output;
    std::unique_lock lock(a.mutex);
    free_module_locked(a, lock);  // one module at a time: a new one replaces the old
    a.module = m;
    a.music = a.next_music++;
    a.scaler = 1;
    return a.music;
}

void au_musicfree(au_music music) {
    core::safepoint();
    audio_state& a = audio();
    audio_out::hold output;
    std::unique_lock lock(a.mutex);
    if (music != 0 && music == a.music) free_module_locked(a, lock);
}

bool au_musicsetpositionscaler(au_music music, uint32_t scale) {
    core::safepoint();
    audio_state& a = audio();
    std::lock_guard lock(a.mutex);
    if (music == 0 || music != a.music) return false;
    a.scaler = scale;
    return true;
}

uint32_t au_musicgetlength(au_music music) {
    core::safepoint();
    audio_state& a = audio();
    std::lock_guard lock(a.mutex);
    if (music == 0 || music != a.music) return 0;
    return static_cast<uint32_t>(std::max(openmpt_module_get_num_orders(a.module), 0));
}

bool au_musicplay(au_music music) {
    core::safepoint();
    audio_state& a = audio();
    audio_out::hold output;
    std::lock_guard lock(a.mutex);
    if (music == 0 || music != a.music) return false;
    openmpt_module_set_position_order_row(a.module, 0, 0);
    a.position = 0;
    a.playing = true;
    a.ended = false;
    restart_locked(a);
    return true;
}

au_sync au_channelsetsync(au_music music, uint32_t type, uint64_t, au_syncproc proc,
                          uint32_t user) {
    core::safepoint();
    audio_state& a = audio();
    std::lock_guard lock(a.mutex);
    if (music == 0 || music != a.music || type != AU_SYNC_END || !proc) return 0;
    a.end = end_sync{proc, a.next_sync++, user};
    return a.end.handle;
}

bool au_channelremovesync(au_music music, au_sync sync) {
    core::safepoint();
    audio_state& a = audio();
    audio_out::hold output;
    std::unique_lock lock(a.mutex);
    if (music == 0 || music != a.music || sync == 0 || sync != a.end.handle) return false;
    drop_sync_locked(a, lock);
    return true;
}

// The position of what is being heard, not the module's own, which runs ahead
// by what the output holds and wraps to the start as the end comes near.
uint32_t au_channelgetposition(au_music music) {
    core::safepoint();
    audio_state& a = audio();
    audio_out::hold output;
    std::lock_guard lock(a.mutex);
    if (music == 0 || music != a.music) return 0;
    prune_locked(a, audio_out::heard(a.mixed));
    return a.marks.empty() ? a.position : a.marks.front().word;
}

// Until its end has been heard the module can still be moved, also when it
// has been rendered to its end already.
bool au_channelsetposition(au_music music, uint32_t position) {
    core::safepoint();
    audio_state& a = audio();
    audio_out::hold output;
    std::lock_guard lock(a.mutex);
    if (music == 0 || music != a.music || a.end_heard) return false;
    auto order = static_cast<int32_t>(position & 0xFFFF);
    auto row = static_cast<int32_t>(a.scaler ? (position >> 16) / a.scaler : 0);
    if (order >= openmpt_module_get_num_orders(a.module)) return false;
    // Jumps at once: the output drops what it holds, and what it asks for
    // next starts there.
    openmpt_module_set_position_order_row(a.module, order, row);
    a.position = position_word(a);
    if (a.ended) {
        a.ended = false;
        a.playing = true;
    }
    restart_locked(a);
    return true;
}

bool au_musicgettags(au_music music, au_tags* tags) {
    core::safepoint();
    *tags = au_tags{};
    audio_state& a = audio();
    std::lock_guard lock(a.mutex);
    if (music == 0 || music != a.music) return false;
    take_text(tags->title, openmpt_module_get_metadata(a.module, "title"));
    take_text(tags->artist, openmpt_module_get_metadata(a.module, "artist"));
    double seconds = openmpt_module_get_duration_seconds(a.module);
    if (seconds > 0 && seconds < 4e6) tags->length_ms = static_cast<uint32_t>(seconds * 1000 + 0.5);
    return true;
}
