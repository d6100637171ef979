// app/player.cpp -- the player thread, its frame loop and song control.
#include "app/player.h"

#include <algorithm>

#include "app/nowplaying.h"
#include "app/paint.h"
#include "app/playtime.h"
#include "app/startup.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "system/commands.h"
#include "system/sys.h"
#include "system/wndproc.h"
#include "video/display.h"

int32_t cur_screen = 0;
int32_t cur_song = -1;
au_music music = 0;
au_sync music_sync = 0;
int32_t music_length = 0;
std::atomic<uint32_t> song_ended{0};
std::atomic<uint32_t> end_heard{0};
uint32_t time_start = 0, pause_start = 0, pause_total = 0;

namespace {

// The link map's size; its rows are always this long, whatever the frame.
constexpr int32_t map_width = screen_size.width, map_height = screen_size.rows;

// The songs' screens, in the order the songs are played through.
constexpr int32_t first_song = first_song_screen, last_song = first_song_screen + song_count - 1;

// A pause that began at clock value 0 counts as none.
bool paused() {
    return pause_start != 0;
}

void resume() {
    au_start();
    pause_total += s_gettime() - pause_start;
    pause_start = 0;
}

void pause() {
    au_pause();
    pause_start = s_gettime();
}

void toggle_pause() {
    if (paused())
        resume();
    else
        pause();
}

// Shows screen next and starts its module from the beginning, if it has one;
// a screen without a module leaves the song that plays as it is.
void start_screen(int32_t next) {
    cur_screen = next;
    if (music_play(screens[next].module) == 1) cur_song = next;
}

// Codes 1 to 16: screen code - 1. Its own song's link pauses or resumes it;
// the own link of a screen without a song leads to the song that plays.
void show_screen(int32_t code) {
    int32_t target = code - 1, current = cur_screen, song = cur_song;
    if (target == current && song == current) toggle_pause();
    int32_t next = target != current ? target : song >= 0 ? song : target;
    if (next != song) start_screen(next);
    cur_screen = next;
}

// The order index stands in the low 16 bits of the position word.
int32_t current_order() {
    return static_cast<int32_t>(au_channelgetposition(music) & 0xFFFF);
}

// Codes 17 and 18: one order back or forward, kept inside the module. With no
// module loaded the result goes to the library just the same.
void step_order(int32_t code) {
    if (paused()) resume();
    int32_t order = current_order();
    int32_t target =
        code == link_back ? std::max(order - 1, 0) : std::min(order + 1, music_length - 1);
    au_channelsetposition(music, static_cast<uint32_t>(target));
}

void act(int32_t code) {
    if (code >= 1 && code <= link_last_screen)
        show_screen(code);
    else if (code == link_back || code == link_forward)
        step_order(code);
}

// The song after (step 1) or before (step -1) the one loaded, round from the
// last to the first; from no song, the first or the last.
int32_t song_after(int32_t step) {
    if (cur_song < first_song) return step > 0 ? first_song : last_song;
    int32_t count = last_song - first_song + 1;
    return first_song + (cur_song - first_song + step + count) % count;
}

// A press of a key, as a click on a link code would act.
void command(s_command c) {
    switch (c) {
    case s_command::pause_toggle:
        if (cur_song >= 0) toggle_pause();
        break;
    case s_command::next_song:
        start_screen(song_after(1));
        break;
    case s_command::previous_song:
        start_screen(song_after(-1));
        break;
    case s_command::order_on:
        step_order(link_forward);
        break;
    case s_command::order_back:
        step_order(link_back);
        break;
    case s_command::play:
        if (cur_song < 0)
            start_screen(first_song);
        else if (paused())
            resume();
        break;
    case s_command::pause:
        if (cur_song >= 0 && !paused()) pause();
        break;
    default:
        break;
    }
}

// Every press since the last pass, in the order they came.
void handle_commands() {
    for (s_command c = s_takecommand(); c != s_command::none; c = s_takecommand()) command(c);
}

// With the switch "-continuous", a song that has played to its end is
// followed by the next one, whose screen is shown if the ended song's was.
// After the last song the disk falls silent as without the switch; a song
// paused once it had ended stays where it is until it is resumed.
void play_on() {
    if (cur_song < first_song || cur_song >= last_song || paused()) return;
    if (song_ended.load(std::memory_order_relaxed) == 0 || !s_hasswitch("continuous")) return;
    int32_t shown = cur_screen == cur_song ? cur_song + 1 : cur_screen;
    start_screen(cur_song + 1);
    cur_screen = shown;
}

// The link code under the mouse. The position is in client pixels; the frame
// shows on a part of the client area (v_framerect), scaled, so the position is
// taken back to the frame the way the stretch maps a pixel. Outside the frame
// (past the map, on a border, an empty client area): no link.
int32_t link_under_mouse() {
    os_rect client;
    os_getclientrect(s_hwnd, &client);
    os_rect frame = v_framerect(client.right - client.left, client.bottom - client.top);
    int64_t width = frame.right - frame.left, height = frame.bottom - frame.top;
    if (width <= 0 || height <= 0) return 0;
    int64_t dx = s_mousex.load(std::memory_order_relaxed) - frame.left;
    int64_t dy = s_mousey.load(std::memory_order_relaxed) - frame.top;
    if (dx < 0 || dy < 0) return 0;
    int64_t x = dx * map_width / width, y = dy * map_height / height;
    if (x >= map_width || y >= map_height) return 0;
    return links[y * map_width + x];
}

// Two presses before the player looks count as one.
void handle_click() {
    if (s_clicked.exchange(0, std::memory_order_relaxed) != 0) act(link_under_mouse());
}

}  // namespace

void music_init() {
    if (au_getversion() != AU_VERSION) s_panic("bass version 0.8 was not loaded");
    if (!au_init(-1, 44100, 0, os_getforegroundwindow())) s_panic("bass: can't initialize device");
}

int32_t music_play(const char* name) {
    if (!name) return 0;
    song_ended.store(0, std::memory_order_relaxed);
    end_heard.store(0, std::memory_order_relaxed);
    if (music_sync) au_channelremovesync(music, music_sync);
    au_stop();
    if (music) au_musicfree(music);
    music = au_musicload(false, name, 0, 0, 1);
    if (!music) s_panic("bass: can't play file %s", name);
    au_start();
    au_musicsetpositionscaler(music, 1);
    music_sync = au_channelsetsync(music, AU_SYNC_END, 0, music_ended, 0);
    music_length = static_cast<int32_t>(au_musicgetlength(music));
    pause_total = 0;
    pause_start = 0;
    time_start = s_gettime();
    au_musicplay(music);
    return 1;
}

void music_ended(uint32_t, uint32_t, uint32_t, uint32_t) {
    end_heard.store(s_gettime(), std::memory_order_relaxed);
    song_ended.store(1, std::memory_order_release);
}

void music_done() {
    au_stop();
    au_free();
    media_stop();
}

bool player_pass() {
    paint_screen(reinterpret_cast<uint16_t*>(v_buffer), screens[cur_screen].pixels, pal16,
                 v_size / 2);
    handle_click();
    handle_commands();
    play_on();
    // Only input, the play time and the song's end change the frame: it stays
    // as drawn until the time's next second or one of those, and the present
    // may wait that long.
    uint32_t still = draw_time();
    media_pass();
    v_present(v_buffer, still);
    // The latch keeps a press that was over before this pass looked.
    return s_keys[VK_ESCAPE].load(std::memory_order_relaxed) == 0 &&
           s_escaped.exchange(0, std::memory_order_relaxed) == 0;
}

uint32_t player_thread(void*) {
    music_init();
    media_start();
    // No pacing of its own: each present returns once the display can take
    // the next frame, or once the frame is due to change.
    while (player_pass()) {}
    au_stop();
    au_free();
    // Waits here while the main thread destroys the window, which stops this thread.
    os_sendmessage(s_hwnd, WM_CLOSE, 0, 0);
    return 0;
}
