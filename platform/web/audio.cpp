// platform/web/audio.cpp -- the audio library over libopenmpt in an
// AudioWorklet (page/korvite-audio.js), with the SDL layer's semantics: one
// module at a time, played once, silence after its end, the end sync called
// once; pause and stop halt the output where it is, start goes on from there.
//
// The worklet renders on the browser's audio thread and answers by message,
// so this layer keeps what the engine asks for: the module's length and the
// play position as the worklet last reported them. Opening the output starts
// the worklet loading and returns, so that the first frame need not wait for
// libopenmpt; loading a module waits for the worklet, and then for its
// answer, letting the page run meanwhile. The other calls are sent and
// return at once. Commands that move
// the position are numbered, and a report sent before the worklet saw the
// latest of them is stale: the position the engine set stays until then.
#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "platform/audio.h"
#include "platform/common/core.h"
#include "platform/common/module_file.h"
#include "platform/web/view.h"
#include "platform/web/web.h"

namespace {

// How long an answer of the worklet may take before the call counts as failed:
// far beyond any load, it only ends a wait on a worklet that is gone.
constexpr double answer_ms = 10000;

// The worklet's answers, as the page numbers them (korvite-audio.js).
enum answer : int32_t { opened = 1, loaded = 2, position = 3, ended = 4 };

struct end_sync {
    au_syncproc proc = nullptr;
    au_sync handle = 0;
    uint32_t user = 0;
};

struct audio_state {
    bool open = false;    // between au_init and au_free
    int32_t worklet = 0;  // 0 while it loads, then 1 ready or -1 failed
    au_music music = 0;   // the loaded module's handle; 0 while none
    au_music next_music = 1;
    int32_t orders = 0;       // the loaded module's length in orders
    uint32_t length_ms = 0;   // and in time, as libopenmpt reckons it
    int32_t load_answer = 0;  // au_musicload waits: 0, then orders + 1, or -1
    bool ended = false;       // played to its end; calls on it change nothing
    uint32_t scaler = 1;      // rows in the high half of positions are multiplied by it
    uint32_t position = 0;    // the position word as last reported or set
    uint32_t moves = 0;       // commands sent that set the position
    end_sync end;
    au_sync next_sync = 1;
} a;

// clang-format off
EM_JS(bool, page_audio_open, (uint32_t rate), { return Module.korvite.audio_open(rate); });
EM_JS(void, page_audio, (int32_t op, double music, double moves, double order, double row),
      { Module.korvite.audio_command(op, music, moves, order, row); });
EM_JS(void, page_audio_load, (uint32_t music, const uint8_t* bytes, uint32_t size),
      { Module.korvite.audio_load(music, HEAPU8.slice(bytes, bytes + size)); });
EM_JS(bool, page_audio_tags, (uint32_t music, char* title, int32_t title_size, char* artist,
                              int32_t artist_size), {
    const tags = Module.korvite.audio_tags(music);
    if (!tags) return false;
    stringToUTF8(tags.title || "", title, title_size);
    stringToUTF8(tags.artist || "", artist, artist_size);
    return true;
});
// clang-format on

// Commands, as the worklet numbers them (korvite-audio.js).
enum command : int32_t { play = 1, start = 2, halt = 3, seek = 4, drop = 5, close = 6 };

// What the worklet is told: the module, the position's number and the
// order and row to go to, as far as the command needs them.
void send(command op, au_music music = 0, uint32_t moves = 0, uint32_t order = 0,
          uint32_t row = 0) {
    page_audio(op, music, moves, order, row);
}

bool is_loaded(au_music music) {
    return a.open && music != 0 && music == a.music;
}

// Forgets the end sync; it never runs again.
void drop_module() {
    if (a.music != 0) send(drop, a.music);
    a.end = end_sync{};
    a.music = 0;
    a.orders = 0;
    a.length_ms = 0;
    a.ended = false;
}

uint32_t word(uint32_t order, uint32_t row) {
    return (order & 0xFFFF) | (row * a.scaler) << 16;
}

// The next command that moves the position; reports made before the worklet
// took it are stale.
uint32_t move_position(uint32_t order, uint32_t row) {
    a.position = word(order, row);
    return ++a.moves;
}

void fire_end(au_music music) {
    if (!is_loaded(music) || a.ended) return;
    a.ended = true;
    end_sync fire = a.end;
    if (!fire.proc) return;
    fire.proc(fire.handle, music, 0, fire.user);
    // The song's end changes what the player shows and does (its time stops,
    // play-on starts the next song): a present waiting on a still frame ends.
    core::note_change();
}

}  // namespace

// numbers: opened: 1 or 0; loaded: handle, orders (negative: not a module),
// seconds; position: moves seen, order, row; ended: handle.
void web::audio_answer(int32_t kind, const double* n) {
    switch (kind) {
    case opened:
        a.worklet = n[0] != 0 ? 1 : -1;
        break;
    case loaded:
        if (static_cast<au_music>(web::whole(n[0])) != a.music) break;
        a.load_answer = n[1] >= 0 ? std::min(web::whole(n[1]), 65535) + 1 : -1;
        a.length_ms = n[2] > 0 && n[2] < 4e6 ? static_cast<uint32_t>(n[2] * 1000 + 0.5) : 0;
        break;
    case position: {
        if (static_cast<uint32_t>(web::whole(n[0])) != a.moves) break;
        // Once the last row has begun, the module reports order 0, row 0
        // for the rest of it: the position stays on that last row.
        uint32_t now =
            word(static_cast<uint32_t>(web::whole(n[1])), static_cast<uint32_t>(web::whole(n[2])));
        if (now != 0 || a.position == 0) a.position = now;
        break;
    }
    case ended:
        fire_end(static_cast<au_music>(web::whole(n[0])));
        break;
    default:
        break;
    }
}

uint32_t au_getversion() {
    core::safepoint();
    return AU_VERSION;
}

bool au_init(int32_t device, uint32_t frequency, uint32_t, os_window*) {
    core::safepoint();
    if (a.open || device != -1 || frequency == 0 || frequency > 192000) return false;
    a.worklet = 0;
    a.open = page_audio_open(frequency);
    return a.open;
}

void au_free() {
    core::safepoint();
    if (!a.open) return;
    drop_module();
    send(close);
    a.open = false;
}

bool au_start() {
    core::safepoint();
    if (a.open) send(start);
    return a.open;
}

bool au_stop() {
    core::safepoint();
    if (a.open) send(halt);
    return a.open;
}

bool au_pause() {
    core::safepoint();
    if (a.open) send(halt);
    return a.open;
}

au_music au_musicload(bool memory, const char* file, uint32_t offset, uint32_t length, uint32_t) {
    core::safepoint();
    if (!a.open) return 0;
    std::vector<uint8_t> bytes;
    if (!module_bytes(memory, file, offset, length, &bytes)) return 0;
    web::block_until([] { return a.worklet != 0; }, web::now_ms() + answer_ms);
    if (a.worklet != 1) return 0;
    drop_module();  // one module at a time: a new one replaces the old
    a.music = a.next_music++;
    a.scaler = 1;
    a.load_answer = 0;
    move_position(0, 0);
    page_audio_load(a.music, bytes.data(), static_cast<uint32_t>(bytes.size()));
    web::block_until([] { return a.load_answer != 0; }, web::now_ms() + answer_ms);
    if (a.load_answer <= 0) {
        drop_module();
        return 0;
    }
    a.orders = a.load_answer - 1;
    return a.music;
}

void au_musicfree(au_music music) {
    core::safepoint();
    if (is_loaded(music)) drop_module();
}

bool au_musicsetpositionscaler(au_music music, uint32_t scale) {
    core::safepoint();
    if (!is_loaded(music)) return false;
    a.scaler = scale;
    return true;
}

uint32_t au_musicgetlength(au_music music) {
    core::safepoint();
    return is_loaded(music) ? static_cast<uint32_t>(a.orders) : 0;
}

bool au_musicplay(au_music music) {
    core::safepoint();
    if (!is_loaded(music)) return false;
    a.ended = false;
    send(play, music, move_position(0, 0));
    return true;
}

au_sync au_channelsetsync(au_music music, uint32_t type, uint64_t, au_syncproc proc,
                          uint32_t user) {
    core::safepoint();
    if (!is_loaded(music) || type != AU_SYNC_END || !proc) return 0;
    a.end = end_sync{proc, a.next_sync++, user};
    return a.end.handle;
}

// The sync is only ever called from the page's events, never during a call
// of this layer, so once dropped it cannot be running.
bool au_channelremovesync(au_music music, au_sync sync) {
    core::safepoint();
    if (!is_loaded(music) || sync == 0 || sync != a.end.handle) return false;
    a.end = end_sync{};
    return true;
}

uint32_t au_channelgetposition(au_music music) {
    core::safepoint();
    return is_loaded(music) ? a.position : 0;
}

// Goes on from row 0 of the order in the low 16 bits: the worklet jumps there
// for the next quantum it renders.
bool au_channelsetposition(au_music music, uint32_t position) {
    core::safepoint();
    if (!is_loaded(music) || a.ended) return false;
    uint32_t order = position & 0xFFFF;
    uint32_t row = a.scaler ? (position >> 16) / a.scaler : 0;
    if (order >= static_cast<uint32_t>(a.orders)) return false;
    send(seek, music, move_position(order, row), order, row);
    return true;
}

bool au_musicgettags(au_music music, au_tags* tags) {
    core::safepoint();
    *tags = au_tags{};
    if (!is_loaded(music)) return false;
    if (!page_audio_tags(music, tags->title, sizeof tags->title, tags->artist, sizeof tags->artist))
        return false;
    tags->length_ms = a.length_ms;
    return true;
}
