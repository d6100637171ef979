// system/commands.h -- what the listener's keys and the desktop's media
// commands do, and the presses waiting for the player.
//
// The window procedure looks every key press and media command up in the
// tables here and queues what it does; the player thread takes the queue once
// per pass and acts on it as a click on a link would (app/player.cpp).
// Backends only translate their events into WM_KEYDOWN with virtual-key codes
// and WM_APPCOMMAND with media commands, so every backend shares these tables.
#pragma once
#include <cstdint>

// What a press does.
enum class s_command : uint8_t {
    none,
    pause_toggle,   // pause or resume the song that plays, the screen left as it is
    next_song,      // the next song's screen, and the song started
    previous_song,  // the previous song's, the same way
    order_on,       // one order on, as link code 18
    order_back,     // one order back, as link code 17
    play,           // resume the song that is paused; with no song started, song 1
    pause,          // pause the song that plays
    quit,           // end the disk
};

// The key table: a virtual-key code and what its press does.
struct s_keyrow {
    uint32_t key;
    s_command command;
};
extern const s_keyrow s_keytable[6];

// What a press of the key does; none for a key without a row.
s_command s_keycommand(uintptr_t key);

// The media commands: an APPCOMMAND_ number and what it does.
struct s_mediarow {
    uint32_t appcommand;
    s_command command;
};
extern const s_mediarow s_mediatable[7];

// What the media command does; none for one without a row.
s_command s_mediacommand(uint32_t appcommand);

// The queue of presses, oldest first: s_wndproc pushes on the main thread,
// the player takes on its own. A press that finds the queue full (more than
// thirty between two passes) is dropped. s_windows_init clears it.
void s_pushcommand(s_command command);
s_command s_takecommand();  // none when the queue is empty
void s_clearcommands();
