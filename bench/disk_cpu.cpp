// What a playing disk costs: the built music disk under an X server of its own
// (Xvfb 1280x1024x24), song 1 started by a click on its link, then over a span
// of seconds the CPU time of the disk and of the X server as shares of one
// core (and of the disk's main, player and audio threads), the player's waits
// per second (one per present once presents are paced) and the frames sent to
// the X server per second (counted by frame_probe); the same with the window
// minimised (under openbox, which minimises). Beside them two floors: libopenmpt
// rendering the same tune alone, and a thread that does nothing but wake 60
// times a second.
//
//   disk_cpu [DISK [SECONDS [SWITCH...]]]
//
// DISK is this build's musicdisk unless given (an older build's, to compare);
// it runs in its own directory, which holds the tunes. SECONDS defaults to 10.
#include <fcntl.h>
#include <libopenmpt/libopenmpt.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/title.h"
#include "tests/e2e_support.h"
#include "tests/files.h"
#include "tests/paths.h"
#include "tests/process.h"
#include "tests/xserver.h"

namespace {

// CPU seconds a thread has run so far, to the nanosecond: the first figure
// of its schedstat (tick-based utime and stime miss short, frequent runs).
double cpu_seconds(const std::string& task) {
    std::ifstream in(task + "/schedstat");
    double ns = -1;
    in >> ns;
    return ns / 1e9;
}

// A process's CPU seconds: its threads' together.
double process_seconds(pid_t pid) {
    double seconds = 0;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
        seconds += std::max(0.0, cpu_seconds(entry.path().string()));
    return error ? -1 : seconds;
}

// The disk's threads so far: CPU seconds of the main thread, of SDL's audio
// thread and of the rest (the player), and the times the player has waited.
// The player waits once per present (on its frame clock, or for the main
// thread), so its waits per second count its presents.
struct thread_use {
    double main = 0, audio = 0, player = 0, player_waits = 0;
};

thread_use threads_of(pid_t pid) {
    thread_use use;
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        std::string task = entry.path().string();
        double seconds = std::max(0.0, cpu_seconds(task));
        if (entry.path().filename() == std::to_string(pid)) {
            use.main += seconds;
        } else if (file_text(task + "/comm").rfind("SDLAudio", 0) == 0) {
            use.audio += seconds;
        } else {
            use.player += seconds;
            std::string status = file_text(task + "/status");
            size_t at = status.find("\nvoluntary_ctxt_switches:");
            if (at != std::string::npos) use.player_waits += atof(status.c_str() + at + 26);
        }
    }
    return use;
}

double monotonic() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct shares {
    double disk, server, main, player, audio, presents_per_second, frames_per_second;
};

// The disk as a process of its own in its own folder with the probe
// preloaded, ended with this program (or at the latest when the object goes).
std::unique_ptr<process> disk_process(const std::string& program,
                                      const std::vector<std::string>& switches,
                                      const std::string& counter) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), switches.begin(), switches.end());
    start_options options;
    options.dir = std::filesystem::path(program).parent_path().string();
    options.env = {std::string("LD_PRELOAD=") + KORVITE_PROBE, "KORVITE_FRAME_COUNT=" + counter,
                   "SDL_AUDIODRIVER=dummy"};
    options.quiet = true;
    return std::make_unique<process>(argv, options);
}

// Clicks song 1's link once the intro shows, and waits until its play time
// reads one second or more; false if it never does.
bool song_one_plays(const std::string& id, bool gdi) {
    if (!e2e::wait_for_frame(id, e2e::expected_frame(0, "0:00"), 24, gdi).empty()) return false;
    e2e::click(id, e2e::link_spot(2));
    for (int i = 0; i < 50; ++i) {
        xwd_image image;
        if (xwd_read(id, &image) && e2e::seconds_of(e2e::read_time(image, 24, gdi)) >= 1)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The word frame_probe counts the disk's frames in: a file of this program's
// own, mapped here, gone with the object. The probe opens it at the disk's
// first frame, whenever that comes.
class frame_counter {
  public:
    frame_counter() : path_("/tmp/korvite-frames-" + std::to_string(getpid())) {
        std::ofstream zero(path_, std::ios::binary);
        uint64_t nothing = 0;
        zero.write(reinterpret_cast<const char*>(&nothing), sizeof nothing);
        zero.close();
        int fd = open(path_.c_str(), O_RDONLY);
        void* word =
            fd < 0 ? MAP_FAILED : mmap(nullptr, sizeof nothing, PROT_READ, MAP_SHARED, fd, 0);
        if (fd >= 0) close(fd);
        if (word != MAP_FAILED) word_ = static_cast<std::atomic<uint64_t>*>(word);
    }
    ~frame_counter() {
        if (word_) munmap(word_, sizeof(uint64_t));
        unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }
    bool ok() const { return word_ != nullptr; }
    uint64_t frames() const { return word_->load(); }

  private:
    std::string path_;
    std::atomic<uint64_t>* word_ = nullptr;
};

// One run on a fresh server: song 1 playing, visible or minimised.
bool measure(const std::string& program, const std::vector<std::string>& switches, double seconds,
             bool minimised, shares* out) {
    bool gdi = std::find(switches.begin(), switches.end(), "-gdi") != switches.end();
    frame_counter counter;
    x_server x(24, minimised, 1280, 1024);
    if (!counter.ok() || !x.ok()) return false;
    std::unique_ptr<process> disk = disk_process(program, switches, counter.path());
    std::string id = x_window(title_line);
    if (id.empty() || !song_one_plays(id, gdi)) return false;
    if (minimised) {
        x_command("xdotool windowminimize --sync " + id, 10);
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    double t0 = monotonic(), d0 = process_seconds(disk->pid()), x0 = process_seconds(x.pid());
    thread_use u0 = threads_of(disk->pid());
    uint64_t f0 = counter.frames();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    double t1 = monotonic(), d1 = process_seconds(disk->pid()), x1 = process_seconds(x.pid());
    thread_use u1 = threads_of(disk->pid());
    uint64_t f1 = counter.frames();
    double t = t1 - t0;
    *out = {(d1 - d0) / t,
            (x1 - x0) / t,
            (u1.main - u0.main) / t,
            (u1.player - u0.player) / t,
            (u1.audio - u0.audio) / t,
            (u1.player_waits - u0.player_waits) / t,
            (f1 - f0) / t};
    return d0 >= 0 && d1 >= 0 && x0 >= 0 && x1 >= 0;
}

// libopenmpt alone: CPU seconds per second of music, rendering the tune as the
// disk's audio layer does (44100 Hz, float stereo, played once).
double sound_floor(const std::string& tune) {
    std::vector<uint8_t> bytes = file_bytes(tune);
    openmpt_module* module = openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!module) return -1;
    openmpt_module_set_repeat_count(module, 0);
    std::vector<float> buffer(2 * 1024);
    size_t rendered = 0;
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    for (size_t n; (n = openmpt_module_read_interleaved_float_stereo(module, 44100, 1024,
                                                                     buffer.data())) > 0;)
        rendered += n;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    openmpt_module_destroy(module);
    double cpu = (b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) / 1e9;
    return rendered ? cpu / (rendered / 44100.0) : -1;
}

// The share of a core a thread costs that only wakes hz times a second: what
// waking at the display's rate costs on this machine, before any work.
double wake_floor(int hz, double seconds) {
    auto period = std::chrono::nanoseconds(std::chrono::seconds(1)) / hz;
    auto next = std::chrono::steady_clock::now();
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    for (int i = 0; i < hz * seconds; ++i) std::this_thread::sleep_until(next += period);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    return ((b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) / 1e9) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    std::string program =
        std::filesystem::absolute(argc > 1 ? argv[1] : KORVITE_BUILD_DIR "/musicdisk").string();
    double seconds = argc > 2 ? atof(argv[2]) : 10.0;
    std::vector<std::string> switches(argv + std::min(argc, 3), argv + argc);
    std::string dir = std::filesystem::path(program).parent_path().string();
    printf("%s, %.0f s per figure; shares of one core\n", program.c_str(), seconds);
    fflush(stdout);
    for (bool minimised : {false, true}) {
        shares s{};
        if (!measure(program, switches, seconds, minimised, &s)) {
            fprintf(stderr, "disk_cpu: the disk did not run, or song 1 did not start\n");
            return 1;
        }
        printf("%-9s disk %5.2f %% (main %.2f, player %.2f, audio %.2f)  X server %5.2f %%  "
               "both %5.2f %%  %6.1f player waits/s  %6.1f frames sent/s\n",
               minimised ? "minimised" : "visible", 100 * s.disk, 100 * s.main, 100 * s.player,
               100 * s.audio, 100 * s.server, 100 * (s.disk + s.server), s.presents_per_second,
               s.frames_per_second);
    }
    double floor = sound_floor(dir + "/tune01.it");
    printf("libopenmpt alone: %.3f %% (%.2f ms of CPU per second of music)\n", 100 * floor,
           1000 * floor);
    printf("a thread that only wakes 60 times a second: %.3f %%\n", 100 * wake_floor(60, 5));
    return 0;
}
