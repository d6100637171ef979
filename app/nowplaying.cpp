// app/nowplaying.cpp -- the desktop's media controls fed from the player state.
#include "app/nowplaying.h"

#include <atomic>
#include <cstring>

#include "app/player.h"
#include "app/playtime.h"
#include "app/startup.h"
#include "platform/audio.h"
#include "platform/media.h"
#include "system/sys.h"

namespace {

// Set by media_start on the player thread; media_stop reads it on the main
// thread once the player has stopped.
std::atomic<bool> offered{false};

// What the controls were told last: the status, the song's screen (-1 for
// none) and its module's handle, which tells a song started again apart.
int32_t told_status = MEDIA_STOPPED, told_song = -1;
au_music told_music = 0;

// The song's texts, valid UTF-8; a character takes at most three bytes for
// each byte of the module's, U+FFFD in place of a byte that is not UTF-8.
char title[3 * sizeof au_tags::title], artist[3 * sizeof au_tags::artist];
uint32_t length_ms = 0;

int32_t status_now() {
    if (cur_song < 0 || song_ended.load(std::memory_order_relaxed) != 0) return MEDIA_STOPPED;
    return pause_start != 0 ? MEDIA_PAUSED : MEDIA_PLAYING;
}

// Leading and trailing spaces are padding of the module's fixed fields.
void trim(char* text) {
    size_t start = strspn(text, " ");
    size_t length = strlen(text + start);
    while (length > 0 && text[start + length - 1] == ' ') --length;
    memmove(text, text + start, length);
    text[length] = '\0';
}

// The loaded module's tags; its file name where it has no title.
void read_tags() {
    au_tags tags;
    au_musicgettags(music, &tags);
    utf8_repair(tags.title, title, sizeof title);
    utf8_repair(tags.artist, artist, sizeof artist);
    trim(title);
    trim(artist);
    if (title[0] == '\0') utf8_repair(screens[cur_song].module, title, sizeof title);
    length_ms = tags.length_ms;
}

void tell(int32_t status) {
    if (music != told_music) read_tags();
    uint32_t now = s_gettime();
    bool started = cur_song >= 0;
    os_media media{status,
                   started ? cur_song : 0,
                   started ? title : "",
                   started ? artist : "",
                   started ? length_ms : 0,
                   status == MEDIA_STOPPED ? shown_ms : play_time(now),
                   now};
    os_mediaupdate(&media);
    told_status = status;
    told_song = cur_song;
    told_music = music;
}

// The number of bytes of the UTF-8 character that text starts with, 0 when
// it does not start with one. The second byte's range rules out overlong
// forms, surrogates and code points beyond U+10FFFF.
size_t utf8_length(const unsigned char* text) {
    unsigned char b = text[0];
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text[1] < low || text[1] > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (text[i] < 0x80 || text[i] > 0xBF) return 0;
    return length;
}

}  // namespace

void utf8_repair(const char* text, char* out, size_t size) {
    static const char replacement[] = "\xEF\xBF\xBD";
    auto* in = reinterpret_cast<const unsigned char*>(text);
    size_t used = 0;
    while (*in) {
        size_t length = utf8_length(in);
        const char* piece = reinterpret_cast<const char*>(in);
        char space = ' ';
        if (length == 0) {
            piece = replacement;
            length = 3;
        } else if (length == 1 && *in < 0x20) {
            piece = &space;
        }
        if (used + length >= size) break;
        memcpy(out + used, piece, length);
        used += length;
        in += piece == replacement ? 1 : length;
    }
    if (size > 0) out[used] = '\0';
}

void media_start() {
    char identity[3 * sizeof s_title];
    utf8_repair(s_title, identity, sizeof identity);
    told_status = MEDIA_STOPPED;
    told_song = -1;
    told_music = 0;
    os_mediastart(s_hwnd, identity);
    offered.store(true);
}

void media_pass() {
    if (!offered.load(std::memory_order_relaxed)) return;
    int32_t status = status_now();
    if (status != told_status || cur_song != told_song || music != told_music) tell(status);
}

void media_stop() {
    if (offered.exchange(false)) os_mediastop();
}
