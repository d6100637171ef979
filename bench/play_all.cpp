// The long run: the built disk with "-continuous" under an X server and on a
// session bus of its own plays all twelve songs through into a PulseAudio server of its own (the
// disk's own stream, as on a desktop, unless SDL_AUDIODRIVER names one of SDL's drivers; at the
// real pace: over twenty minutes for the default disk). Down starts song 1; from then on the play
// time is read back from the window ten times a second. Reported: the disk's resident memory once
// song 1 plays and once song 12 has ended (goal: no growth beyond 1 MB), and for each song the play
// time drawn last beside its length as libopenmpt reads it (goal: under one second apart). The time
// is drawn in whole seconds, truncated, so a length just above a whole second (99.008 s) is drawn
// at its end as the second before; beside it stands the time the song was seen to play, from the
// first reading of its 0:00 to the first of the next song's, to a tenth of a second.
//
//   play_all [DISK]
//
// DISK is this build's musicdisk unless given; it runs in its own directory,
// which holds the tunes.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/module_file.h"
#include "tests/pulse_server.h"
#include "tests/session_bus.h"
#include "tests/xserver.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int songs = 12;

// The module's length as libopenmpt reads it, in seconds; -1 if it does not load.
double length_of(const std::string& path) {
    openmpt_module* m = open_module_file(path);
    if (!m) return -1;
    double seconds = openmpt_module_get_duration_seconds(m);
    openmpt_module_destroy(m);
    return seconds;
}

// The resident memory of a process, in kB; -1 if it cannot be read.
long resident_kb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

double since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// The play time the window shows, in seconds; -1 if it does not read.
int shown_seconds(const std::string& id) {
    xwd_image image;
    return xwd_read(id, &image) ? e2e::seconds_of(e2e::read_time(image, 24, false)) : -1;
}

// What was seen of one song: the last time drawn, and when its 0:00 was
// first seen, in seconds since the run began.
struct song_seen {
    int last_drawn = -1;
    double started = -1;
};

}  // namespace

int main(int argc, char** argv) {
    std::string program = argc > 1 ? argv[1] : e2e::disk_program();
    std::string dir = std::filesystem::path(program).parent_path().string();
    double lengths[songs], total = 0;
    for (int n = 1; n <= songs; ++n) {
        char name[16];
        snprintf(name, sizeof name, "/tune%02d.it", n);
        lengths[n - 1] = length_of(dir + name);
        if (lengths[n - 1] < 0) {
            fprintf(stderr, "play_all: %s%s does not load\n", dir.c_str(), name);
            return 1;
        }
        total += lengths[n - 1];
    }
    // The disk tells its status on a bus of this program's own: "Stopped"
    // once song 12 has ended.
    session_bus bus;
    // An empty SDL_AUDIODRIVER leaves the choice to the disk, which plays
    // into the server's stream; one the caller names (pulseaudio: SDL's own
    // device on the same server) is kept, to compare.
    pulse_server pulse;
    if (!getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "", 1);
    x_server x(24, false, 1280, 1024);
    e2e::disk disk({"-continuous"}, dir, program, false);
    std::string id = disk.window();
    if (!pulse.ok()) {
        fprintf(stderr, "play_all: the PulseAudio server did not start\n");
        return 1;
    }
    if (!bus.ok() || !x.ok() || id.empty() ||
        !e2e::wait_for_frame(id, e2e::expected_frame(0, "0:00"), 24, false).empty()) {
        fprintf(stderr, "play_all: the disk did not show its intro\n%s", disk.errors().c_str());
        return 1;
    }
    printf("play_all: %d songs, %.1f s by libopenmpt; about %.0f minutes\n", songs, total,
           total / 60 + 0.5);
    fflush(stdout);

    auto start = clock_type::now();
    x_press(id, "Down", false);
    song_seen seen[songs];
    int song = 0;  // the index of the song that plays
    long start_kb = -1;
    // Ends once song 12 has ended, or at a deadline.
    auto deadline = start + std::chrono::duration<double>(total + 120);
    int last = -1;
    for (int reading = 0; clock_type::now() < deadline && disk.running(); ++reading) {
        int s = shown_seconds(id);
        if (s >= 0) {
            bool next = s < last && song + 1 < songs;
            if (next) ++song;
            if (seen[song].started < 0) seen[song].started = since(start);
            seen[song].last_drawn = s;
            last = s;
        }
        if (start_kb < 0 && song == 0 && last >= 2) start_kb = resident_kb(disk.pid());
        if (song == songs - 1 && reading % 10 == 0 &&
            bus_command("playerctl -p korvite status") == "Stopped")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    long end_kb = resident_kb(disk.pid());

    printf("\n%-6s %10s %8s %12s %10s %12s\n", "song", "libopenmpt", "drawn", "length-drawn",
           "seen", "length-seen");
    for (int n = 0; n < songs; ++n) {
        double seen_for = n + 1 < songs && seen[n + 1].started >= 0 && seen[n].started >= 0
                              ? seen[n + 1].started - seen[n].started
                              : -1;
        printf("%-6d %9.3fs %5d:%02d %11.3fs", n + 1, lengths[n], seen[n].last_drawn / 60,
               seen[n].last_drawn % 60, lengths[n] - seen[n].last_drawn);
        if (seen_for >= 0)
            printf(" %9.1fs %11.1fs\n", seen_for, lengths[n] - seen_for);
        else
            printf(" %10s %12s\n", "-", "-");
    }
    printf("\nresident memory: %ld kB once song 1 plays, %ld kB after song 12 (%+ld kB)\n",
           start_kb, end_kb, end_kb - start_kb);
    printf("songs seen: %d of %d; run took %.0f s\n", song + 1, songs, since(start));
    x_press(id, "Escape", false);
    int status = disk.wait();
    if (status != 0) fprintf(stderr, "play_all: the disk ended with %d\n", status);
    return song + 1 == songs && status == 0 ? 0 : 1;
}
