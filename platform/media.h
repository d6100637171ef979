// platform/media.h -- the desktop's media controls ("now playing", media
// keys, the sound menu): the engine tells them what plays, and their commands
// come back to the window as WM_APPCOMMAND messages (platform/messages.h),
// which the engine decides on as it does on keys.
//
// Where the desktop offers no such controls (no session bus, no browser
// support) every call does nothing and says nothing: the disk plays as without
// them.
#pragma once
#include <cstdint>

struct os_window;

constexpr int32_t MEDIA_STOPPED = 0;  // no song yet, or the song has ended
constexpr int32_t MEDIA_PLAYING = 1;
constexpr int32_t MEDIA_PAUSED = 2;

// What plays. The texts are valid UTF-8; the backend copies what it keeps.
struct os_media {
    int32_t status;      // MEDIA_*
    int32_t song;        // 1 to 12; 0 before any song
    const char* title;   // never empty once a song has started
    const char* artist;  // empty when the module names none
    uint32_t length_ms;  // how long the song plays from its start to its end
    // The play time in ms at clock value at (os_gettime); while the status is
    // MEDIA_PLAYING it runs on with the clock from there, otherwise it holds.
    uint32_t played_ms;
    uint32_t at;
};

// Offers the controls for window under the name identity (the disk's title),
// with nothing played yet. Returns at once; the backend's work runs beside the
// caller. Once per run, before any other call here.
void os_mediastart(os_window* window, const char* identity);

// Tells the controls what plays now, whenever the status or the song changes.
void os_mediaupdate(const os_media* media);

// Withdraws the controls: once this returns no command comes from them and
// nothing of them runs. Harmless without a start, and a second time.
void os_mediastop();
