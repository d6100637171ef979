// platform/sdl/mpris.cpp -- the desktop's media controls on Linux: the MPRIS 2
// interfaces on the session bus, over sd-bus.
//
// The bus has a thread of its own, which alone touches the connection: it
// connects, takes the name, answers calls and sends the changes the engine
// tells. What plays is kept under a mutex, and an eventfd wakes the thread
// for a change or the stop. The controls' commands are posted to the window
// as WM_APPCOMMAND; the engine decides what they do. Without a session bus the
// thread ends at once and nothing is said.
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <thread>

#include "platform/media.h"
#include "platform/messages.h"
#include "platform/timer.h"

namespace {

constexpr char object_path[] = "/org/mpris/MediaPlayer2";
constexpr char root_interface[] = "org.mpris.MediaPlayer2";
constexpr char player_interface[] = "org.mpris.MediaPlayer2.Player";
constexpr char bus_name[] = "org.mpris.MediaPlayer2.korvite";
constexpr char desktop_entry[] = "korvite-musicdisk";
// The track id of "no track", and the stem of each song's own.
constexpr char no_track[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
constexpr char track_stem[] = "/org/korvite/musicdisk/song";

struct media_state {
    std::mutex mutex;
    // Guarded by mutex.
    std::string identity;
    os_media now{MEDIA_STOPPED, 0, nullptr, nullptr, 0, 0, 0};
    std::string title, artist;  // what now's texts point to
    bool status_changed = false, song_changed = false, stopping = false;
    // Set before the thread starts, read by it.
    os_window* window = nullptr;
    int wake = -1;       // eventfd
    std::thread thread;  // the caller's of start and stop
};

media_state& media() {
    static media_state* m = new media_state;
    return *m;
}

void wake_thread(media_state& m) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(m.wake, &one, sizeof one);
}

// ---- what the bus reads ---------------------------------------------------

int reply_bool(sd_bus_message* reply, bool value) {
    return sd_bus_message_append(reply, "b", value ? 1 : 0);
}

int get_true(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
             sd_bus_error*) {
    return reply_bool(reply, true);
}

int get_false(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
              sd_bus_error*) {
    return reply_bool(reply, false);
}

int get_one(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
            sd_bus_error*) {
    return sd_bus_message_append(reply, "d", 1.0);
}

int get_no_strings(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                   sd_bus_error*) {
    return sd_bus_message_append_strv(reply, nullptr);
}

int get_identity(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data,
                 sd_bus_error*) {
    auto& m = *static_cast<media_state*>(data);
    std::lock_guard lock(m.mutex);
    return sd_bus_message_append(reply, "s", m.identity.c_str());
}

int get_desktop_entry(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                      sd_bus_error*) {
    return sd_bus_message_append(reply, "s", desktop_entry);
}

int get_status(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data,
               sd_bus_error*) {
    auto& m = *static_cast<media_state*>(data);
    std::lock_guard lock(m.mutex);
    const char* text = m.now.status == MEDIA_PLAYING  ? "Playing"
                       : m.now.status == MEDIA_PAUSED ? "Paused"
                                                      : "Stopped";
    return sd_bus_message_append(reply, "s", text);
}

// Microseconds: the play time told, run on with the clock while playing.
int get_position(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data,
                 sd_bus_error*) {
    auto& m = *static_cast<media_state*>(data);
    std::lock_guard lock(m.mutex);
    uint32_t ms = m.now.played_ms;
    if (m.now.status == MEDIA_PLAYING) ms += os_gettime() - m.now.at;
    return sd_bus_message_append(reply, "x", int64_t{ms} * 1000);
}

int append_entry(sd_bus_message* reply, const char* key, const char* type, const void* value) {
    int r = sd_bus_message_open_container(reply, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(reply, "s", key);
    if (r >= 0) r = sd_bus_message_open_container(reply, 'v', type);
    if (r >= 0) {
        if (type[0] == 'x')
            r = sd_bus_message_append(reply, type, *static_cast<const int64_t*>(value));
        else if (type[0] == 'a')
            r = sd_bus_message_append(reply, type, 1, static_cast<const char*>(value));
        else
            r = sd_bus_message_append(reply, type, static_cast<const char*>(value));
    }
    if (r >= 0) r = sd_bus_message_close_container(reply);
    if (r >= 0) r = sd_bus_message_close_container(reply);
    return r;
}

// A track id for each song; before any song, only the id of no track.
int get_metadata(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data,
                 sd_bus_error*) {
    auto& m = *static_cast<media_state*>(data);
    std::lock_guard lock(m.mutex);
    int r = sd_bus_message_open_container(reply, 'a', "{sv}");
    if (r < 0) return r;
    if (m.now.song == 0) {
        r = append_entry(reply, "mpris:trackid", "o", no_track);
    } else {
        std::string track = track_stem + std::to_string(m.now.song);
        int64_t length = int64_t{m.now.length_ms} * 1000;
        r = append_entry(reply, "mpris:trackid", "o", track.c_str());
        if (r >= 0) r = append_entry(reply, "xesam:title", "s", m.title.c_str());
        if (r >= 0 && !m.artist.empty())
            r = append_entry(reply, "xesam:artist", "as", m.artist.c_str());
        if (r >= 0) r = append_entry(reply, "mpris:length", "x", &length);
    }
    if (r < 0) return r;
    return sd_bus_message_close_container(reply);
}

// ---- what the bus calls ---------------------------------------------------

// Each command goes to the window as the media command it stands for.
template <uint32_t appcommand>
int command(sd_bus_message* call, void* data, sd_bus_error*) {
    auto& m = *static_cast<media_state*>(data);
    os_postmessage(m.window, WM_APPCOMMAND, 0, os_makeappcommand(appcommand));
    return sd_bus_reply_method_return(call, "");
}

// What the disk does not do: raising its window, seeking, opening files.
int ignore(sd_bus_message* call, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(call, "");
}

constexpr uint64_t emits = SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE;
constexpr uint64_t fixed = SD_BUS_VTABLE_PROPERTY_CONST;
constexpr uint64_t anyone = SD_BUS_VTABLE_UNPRIVILEGED;

const sd_bus_vtable root_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Raise", "", "", ignore, anyone),
    SD_BUS_METHOD("Quit", "", "", command<APPCOMMAND_CLOSE>, anyone),
    SD_BUS_PROPERTY("CanQuit", "b", get_true, 0, fixed),
    SD_BUS_PROPERTY("CanRaise", "b", get_false, 0, fixed),
    SD_BUS_PROPERTY("HasTrackList", "b", get_false, 0, fixed),
    SD_BUS_PROPERTY("Identity", "s", get_identity, 0, fixed),
    SD_BUS_PROPERTY("DesktopEntry", "s", get_desktop_entry, 0, fixed),
    SD_BUS_PROPERTY("SupportedUriSchemes", "as", get_no_strings, 0, fixed),
    SD_BUS_PROPERTY("SupportedMimeTypes", "as", get_no_strings, 0, fixed),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable player_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Next", "", "", command<APPCOMMAND_MEDIA_NEXTTRACK>, anyone),
    SD_BUS_METHOD("Previous", "", "", command<APPCOMMAND_MEDIA_PREVIOUSTRACK>, anyone),
    SD_BUS_METHOD("Pause", "", "", command<APPCOMMAND_MEDIA_PAUSE>, anyone),
    SD_BUS_METHOD("PlayPause", "", "", command<APPCOMMAND_MEDIA_PLAY_PAUSE>, anyone),
    SD_BUS_METHOD("Stop", "", "", command<APPCOMMAND_MEDIA_STOP>, anyone),
    SD_BUS_METHOD("Play", "", "", command<APPCOMMAND_MEDIA_PLAY>, anyone),
    SD_BUS_METHOD("Seek", "x", "", ignore, anyone),
    SD_BUS_METHOD("SetPosition", "ox", "", ignore, anyone),
    SD_BUS_METHOD("OpenUri", "s", "", ignore, anyone),
    SD_BUS_PROPERTY("PlaybackStatus", "s", get_status, 0, emits),
    SD_BUS_PROPERTY("Rate", "d", get_one, 0, fixed),
    SD_BUS_PROPERTY("Metadata", "a{sv}", get_metadata, 0, emits),
    SD_BUS_PROPERTY("Volume", "d", get_one, 0, fixed),
    SD_BUS_PROPERTY("Position", "x", get_position, 0, 0),
    SD_BUS_PROPERTY("MinimumRate", "d", get_one, 0, fixed),
    SD_BUS_PROPERTY("MaximumRate", "d", get_one, 0, fixed),
    SD_BUS_PROPERTY("CanGoNext", "b", get_true, 0, fixed),
    SD_BUS_PROPERTY("CanGoPrevious", "b", get_true, 0, fixed),
    SD_BUS_PROPERTY("CanPlay", "b", get_true, 0, fixed),
    SD_BUS_PROPERTY("CanPause", "b", get_true, 0, fixed),
    SD_BUS_PROPERTY("CanSeek", "b", get_false, 0, fixed),
    SD_BUS_PROPERTY("CanControl", "b", get_true, 0, fixed),
    SD_BUS_VTABLE_END,
};

// ---- the bus thread -------------------------------------------------------

// The name: the disk's own, or, while another disk holds it, one of its own
// process. The answer comes later, so that no call here waits on the bus.
int name_taken(sd_bus_message* reply, void*, sd_bus_error*) {
    uint32_t result = 0;
    if (sd_bus_message_is_method_error(reply, nullptr) ||
        sd_bus_message_read(reply, "u", &result) < 0)
        return 0;
    constexpr uint32_t exists = 3;  // another connection owns the name
    if (result == exists) {
        std::string instance = bus_name + std::string(".instance") + std::to_string(getpid());
        sd_bus_request_name_async(sd_bus_message_get_bus(reply), nullptr, instance.c_str(), 0,
                                  nullptr, nullptr);
    }
    return 0;
}

bool offer(sd_bus* bus, media_state& m) {
    return sd_bus_add_object_vtable(bus, nullptr, object_path, root_interface, root_vtable, &m) >=
               0 &&
           sd_bus_add_object_vtable(bus, nullptr, object_path, player_interface, player_vtable,
                                    &m) >= 0 &&
           sd_bus_request_name_async(bus, nullptr, bus_name, 0, name_taken, nullptr) >= 0;
}

// Sends what changed since the last time; false once the stop is asked for.
bool send_changes(sd_bus* bus, media_state& m) {
    bool status, song;
    {
        std::lock_guard lock(m.mutex);
        if (m.stopping) return false;
        status = m.status_changed;
        song = m.song_changed;
        m.status_changed = m.song_changed = false;
    }
    if (status && song)
        sd_bus_emit_properties_changed(bus, object_path, player_interface, "PlaybackStatus",
                                       "Metadata", nullptr);
    else if (status)
        sd_bus_emit_properties_changed(bus, object_path, player_interface, "PlaybackStatus",
                                       nullptr);
    else if (song)
        sd_bus_emit_properties_changed(bus, object_path, player_interface, "Metadata", nullptr);
    return true;
}

// Waits for the bus or the eventfd; false when the bus cannot be waited on.
bool wait(sd_bus* bus, media_state& m) {
    int events = sd_bus_get_events(bus);
    uint64_t until = 0;
    if (events < 0 || sd_bus_get_timeout(bus, &until) < 0) return false;
    int timeout = -1;
    if (until != UINT64_MAX) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        uint64_t now_us = uint64_t(now.tv_sec) * 1000000 + uint64_t(now.tv_nsec) / 1000;
        timeout = until <= now_us ? 0 : int((until - now_us + 999) / 1000);
    }
    pollfd fds[2] = {{sd_bus_get_fd(bus), short(events), 0}, {m.wake, POLLIN, 0}};
    if (poll(fds, 2, timeout) < 0 && errno != EINTR) return false;
    if (fds[1].revents & POLLIN) {
        uint64_t count;
        [[maybe_unused]] ssize_t n = read(m.wake, &count, sizeof count);
    }
    return true;
}

void serve(media_state& m) {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return;
    if (offer(bus, m)) {
        for (;;) {
            int r;
            while ((r = sd_bus_process(bus, nullptr)) > 0) {}
            if (r < 0 || !send_changes(bus, m) || !wait(bus, m)) break;
        }
    }
    sd_bus_close_unref(bus);
}

}  // namespace

void os_mediastart(os_window* window, const char* identity) {
    media_state& m = media();
    if (m.thread.joinable()) return;
    m.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m.wake < 0) return;
    {
        std::lock_guard lock(m.mutex);
        m.identity = identity;
        m.stopping = false;
    }
    m.window = window;
    m.thread = std::thread(serve, std::ref(m));
}

void os_mediaupdate(const os_media* now) {
    media_state& m = media();
    {
        std::lock_guard lock(m.mutex);
        m.status_changed |= now->status != m.now.status;
        m.song_changed |= now->song != m.now.song || m.title != now->title ||
                          m.artist != now->artist || now->length_ms != m.now.length_ms;
        m.now = *now;
        m.title = now->title;
        m.artist = now->artist;
        m.now.title = m.title.c_str();
        m.now.artist = m.artist.c_str();
    }
    if (m.wake >= 0) wake_thread(m);
}

void os_mediastop() {
    media_state& m = media();
    if (!m.thread.joinable()) return;
    {
        std::lock_guard lock(m.mutex);
        m.stopping = true;
    }
    wake_thread(m);
    m.thread.join();
    close(m.wake);
    m.wake = -1;
}
