// What a playing disk costs: the built music disk under an X server of its own
// (Xvfb 1280x1024x24 unless told), song 1 started by a click on its link, then over a span of
// seconds the CPU time of the disk and of the X server as shares of one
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
// KORVITE_BENCH_SCREEN=1280x1024,3840x2160 measures on each of those screens in
// turn, side by side in one run (on 3840 x 2160 the window shows the frame
// twice over).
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
#include "bench/cpu_support.h"
#include "tests/files.h"
#include "tests/module_file.h"
#include "tests/paths.h"
#include "tests/xserver.h"

namespace {

// The disk's threads so far: CPU seconds of the main thread, of SDL's audio
// thread and of the rest (the player), and the times the player has waited.
// The player waits once per present (on its frame clock, or for the main
// thread), so its waits per second count its presents.
struct disk_threads {
    double main = 0, audio = 0, player = 0, player_waits = 0;
};

disk_threads threads_of(pid_t pid) {
    disk_threads use;
    for (const bench::thread_use& t : bench::threads_of(pid)) {
        if (t.main) {
            use.main += t.seconds;
        } else if (t.name.rfind("SDLAudio", 0) == 0) {
            use.audio += t.seconds;
        } else {
            use.player += t.seconds;
            use.player_waits += t.waits;
        }
    }
    return use;
}

struct shares {
    double disk, server, main, player, audio, presents_per_second, frames_per_second;
};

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

struct screen {
    int width = 1280, height = 1024;
};

// The screens KORVITE_BENCH_SCREEN names ("WxH,WxH..."), or 1280 x 1024;
// empty when one does not read.
std::vector<screen> screens_asked() {
    const char* asked = getenv("KORVITE_BENCH_SCREEN");
    if (!asked) return {screen{}};
    std::vector<screen> all;
    for (const char* p = asked; *p;) {
        screen s;
        int used = 0;
        if (sscanf(p, "%dx%d%n", &s.width, &s.height, &used) != 2 || s.width <= 0 || s.height <= 0)
            return {};
        all.push_back(s);
        p += used;
        if (*p == ',') ++p;
    }
    return all;
}

// One run on a fresh server: song 1 playing, visible or minimised.
bool measure(const std::string& program, const std::vector<std::string>& switches, double seconds,
             bool minimised, const screen& size, shares* out) {
    bool gdi = std::find(switches.begin(), switches.end(), "-gdi") != switches.end();
    frame_counter counter;
    x_server x(24, minimised, size.width, size.height);
    if (!counter.ok() || !x.ok()) return false;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), switches.begin(), switches.end());
    auto disk =
        bench::quiet_process(argv, std::filesystem::path(program).parent_path().string(),
                             {std::string("LD_PRELOAD=") + KORVITE_PROBE,
                              "KORVITE_FRAME_COUNT=" + counter.path(), "SDL_AUDIODRIVER=dummy"});
    std::string id = x_window(title_line);
    if (id.empty() || !bench::song_one_plays(id, gdi)) return false;
    if (minimised) {
        x_command("xdotool windowminimize --sync " + id, 10);
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    double t0 = bench::monotonic(), d0 = bench::process_seconds(disk->pid()),
           x0 = bench::process_seconds(x.pid());
    disk_threads u0 = threads_of(disk->pid());
    uint64_t f0 = counter.frames();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    double t1 = bench::monotonic(), d1 = bench::process_seconds(disk->pid()),
           x1 = bench::process_seconds(x.pid());
    disk_threads u1 = threads_of(disk->pid());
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
    openmpt_module* module = open_module_file(tune);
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
    std::vector<screen> sizes = screens_asked();
    if (sizes.empty()) {
        fprintf(stderr, "disk_cpu: KORVITE_BENCH_SCREEN takes screens as WxH,WxH\n");
        return 2;
    }
    printf("%s, %.0f s per figure; shares of one core\n", program.c_str(), seconds);
    fflush(stdout);
    for (bool minimised : {false, true}) {
        for (const screen& size : sizes) {
            shares s{};
            if (!measure(program, switches, seconds, minimised, size, &s)) {
                fprintf(stderr, "disk_cpu: the disk did not run, or song 1 did not start\n");
                return 1;
            }
            printf("%-9s %4dx%-4d disk %5.2f %% (main %.2f, player %.2f, audio %.2f)  "
                   "X server %5.2f %%  both %5.2f %%  %6.1f player waits/s  "
                   "%6.1f frames sent/s\n",
                   minimised ? "minimised" : "visible", size.width, size.height, 100 * s.disk,
                   100 * s.main, 100 * s.player, 100 * s.audio, 100 * s.server,
                   100 * (s.disk + s.server), s.presents_per_second, s.frames_per_second);
            fflush(stdout);
        }
    }
    double floor = sound_floor(dir + "/tune01.it");
    printf("libopenmpt alone: %.3f %% (%.2f ms of CPU per second of music)\n", 100 * floor,
           1000 * floor);
    printf("a thread that only wakes 60 times a second: %.3f %%\n", 100 * wake_floor(60, 5));
    return 0;
}
