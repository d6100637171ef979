// platform/web/media.cpp -- the desktop's media controls in a browser: the
// page's media session (navigator.mediaSession). What plays becomes its
// metadata, playback state and position; its actions come back through the
// page's events (events.cpp) as WM_APPCOMMAND, and the engine decides what
// they do, as on the desktop. A browser without a media session ignores it all.
#include <emscripten.h>

#include <cstring>

#include "platform/media.h"
#include "platform/timer.h"
#include "platform/web/web.h"

namespace {

// The actions the disk offers and the media command each one is.
struct action_row {
    const char* action;
    uint32_t command;
};
constexpr action_row actions[] = {
    {"play", APPCOMMAND_MEDIA_PLAY},
    {"pause", APPCOMMAND_MEDIA_PAUSE},
    {"stop", APPCOMMAND_MEDIA_STOP},
    {"nexttrack", APPCOMMAND_MEDIA_NEXTTRACK},
    {"previoustrack", APPCOMMAND_MEDIA_PREVIOUSTRACK},
};

// The media session's playback states, as the page numbers them.
enum playback : int32_t { none = 0, playing = 1, paused = 2 };

bool offered = false;

// clang-format off
EM_JS(void, page_media_start, (const char* album),
      { Module.korvite.media_start(UTF8ToString(album)); });
EM_JS(void, page_media_offer, (const char* action),
      { Module.korvite.media_offer(UTF8ToString(action)); });
EM_JS(void, page_media_update, (int32_t state, const char* title, const char* artist,
                                double duration, double position), {
    Module.korvite.media_update(state, title ? UTF8ToString(title) : null, UTF8ToString(artist),
                                duration, position);
});
EM_JS(void, page_media_stop, (), { Module.korvite.media_stop(); });
// clang-format on

int32_t state_of(int32_t status) {
    switch (status) {
    case MEDIA_PLAYING:
        return playing;
    case MEDIA_PAUSED:
        return paused;
    default:
        return none;
    }
}

// Where the song stands now, in seconds; it runs on from played_ms while
// the song plays.
double position_of(const os_media& m) {
    uint32_t played = m.played_ms;
    if (m.status == MEDIA_PLAYING) played += os_gettime() - m.at;
    return played / 1000.0;
}

}  // namespace

uint32_t web::media_command(const char* action) {
    if (!offered || !action) return 0;
    for (const action_row& row : actions)
        if (strcmp(row.action, action) == 0) return row.command;
    return 0;
}

// The disk's title is the album of every song.
void os_mediastart(os_window*, const char* identity) {
    offered = true;
    page_media_start(identity);
    for (const action_row& row : actions) page_media_offer(row.action);
}

// Before any song there is nothing to show: no metadata.
void os_mediaupdate(const os_media* m) {
    if (!offered) return;
    page_media_update(state_of(m->status), m->song > 0 ? m->title : nullptr, m->artist,
                      m->length_ms / 1000.0, position_of(*m));
}

void os_mediastop() {
    if (!offered) return;
    offered = false;
    page_media_stop();
}
