// platform/fake/media.cpp -- media controls that record what the engine tells
// them and keep the last of it for the test to read. The test sends their
// commands itself, as WM_APPCOMMAND messages.
#include <mutex>
#include <string>

#include "platform/fake/fake.h"
#include "platform/fake/state.h"
#include "platform/media.h"

void os_mediastart(os_window*, const char* identity) {
    fake::log(std::string("mediastart ") + identity);
    std::lock_guard lock(fake::state().mutex);
    fake::state().media_offered = true;
}

void os_mediaupdate(const os_media* m) {
    fake::log("mediaupdate status=" + std::to_string(m->status) +
              " song=" + std::to_string(m->song) + " title=" + m->title + " artist=" + m->artist +
              " length=" + std::to_string(m->length_ms) +
              " played=" + std::to_string(m->played_ms) + " at=" + std::to_string(m->at));
    std::lock_guard lock(fake::state().mutex);
    fake::state().media_told =
        fake::media{m->status, m->song, m->title, m->artist, m->length_ms, m->played_ms, m->at};
}

void os_mediastop() {
    fake::log("mediastop");
    std::lock_guard lock(fake::state().mutex);
    fake::state().media_offered = false;
}

namespace fake {

media media_shown() {
    std::lock_guard lock(state().mutex);
    return state().media_told;
}

bool media_offered() {
    std::lock_guard lock(state().mutex);
    return state().media_offered;
}

}  // namespace fake
