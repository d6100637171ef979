// system/commands.cpp -- the key table and the queue of presses.
#include "system/commands.h"

#include <atomic>

#include "platform/messages.h"

const s_keyrow s_keytable[6] = {
    {VK_SPACE, s_command::pause_toggle}, {VK_DOWN, s_command::next_song},
    {VK_UP, s_command::previous_song},   {VK_RIGHT, s_command::order_on},
    {VK_LEFT, s_command::order_back},    {VK_ESCAPE, s_command::quit},
};

// Stop pauses: the song stays where it is, as the disk has no stopped state
// that a song could be started again from.
const s_mediarow s_mediatable[7] = {
    {APPCOMMAND_MEDIA_PLAY_PAUSE, s_command::pause_toggle},
    {APPCOMMAND_MEDIA_NEXTTRACK, s_command::next_song},
    {APPCOMMAND_MEDIA_PREVIOUSTRACK, s_command::previous_song},
    {APPCOMMAND_MEDIA_PLAY, s_command::play},
    {APPCOMMAND_MEDIA_PAUSE, s_command::pause},
    {APPCOMMAND_MEDIA_STOP, s_command::pause},
    {APPCOMMAND_CLOSE, s_command::quit},
};

// A ring of presses with one writer (the main thread) and one reader (the
// player): the writer fills a slot before it publishes the new end, the reader
// empties one before it publishes the new start.
static constexpr uint32_t queue_size = 32;
static std::atomic<s_command> queue[queue_size];
static std::atomic<uint32_t> queue_start{0}, queue_end{0};

s_command s_keycommand(uintptr_t key) {
    for (const s_keyrow& row : s_keytable)
        if (row.key == key) return row.command;
    return s_command::none;
}

s_command s_mediacommand(uint32_t appcommand) {
    for (const s_mediarow& row : s_mediatable)
        if (row.appcommand == appcommand) return row.command;
    return s_command::none;
}

void s_pushcommand(s_command command) {
    uint32_t end = queue_end.load(std::memory_order_relaxed);
    if (end - queue_start.load(std::memory_order_acquire) == queue_size) return;
    queue[end % queue_size].store(command, std::memory_order_relaxed);
    queue_end.store(end + 1, std::memory_order_release);
}

s_command s_takecommand() {
    uint32_t start = queue_start.load(std::memory_order_relaxed);
    if (start == queue_end.load(std::memory_order_acquire)) return s_command::none;
    s_command command = queue[start % queue_size].load(std::memory_order_relaxed);
    queue_start.store(start + 1, std::memory_order_release);
    return command;
}

void s_clearcommands() {
    queue_start.store(queue_end.load(std::memory_order_relaxed), std::memory_order_relaxed);
}
