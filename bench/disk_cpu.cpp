// What a playing disk costs: the built music disk under an X server of its own
// (Xvfb 1280x1024x24), song 1 started by a click on its link, then over a span
// of seconds the CPU time of the disk and of the X server as shares of one
// core, and the frames it put on the window per second (counted by
// frame_probe); the same with the window minimised (under openbox, which
// minimises). Beside them libopenmpt rendering the same tune alone, the floor
// for the sound.
//
//   disk_cpu [DISK [SECONDS [SWITCH...]]]
//
// DISK is this build's musicdisk unless given (an older build's, to compare);
// it runs in its own directory, which holds the tunes. SECONDS defaults to 10.
#include <fcntl.h>
#include <libopenmpt/libopenmpt.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/title.h"
#include "tests/e2e_support.h"
#include "tests/xserver.h"

namespace {

// CPU seconds a process has used so far, all its threads, from /proc.
double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    size_t end = stat.rfind(')');
    if (end == std::string::npos) return -1;
    // After the name: state, then fields 4 to 13, then utime and stime.
    std::vector<std::string> fields;
    size_t at = end + 2;
    while (at < stat.size() && fields.size() < 13) {
        size_t space = stat.find(' ', at);
        fields.push_back(stat.substr(at, space - at));
        at = space == std::string::npos ? stat.size() : space + 1;
    }
    if (fields.size() < 13) return -1;
    return (std::stod(fields[11]) + std::stod(fields[12])) / sysconf(_SC_CLK_TCK);
}

double monotonic() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct shares {
    double disk, server, frames_per_second;
};

// The disk as a process of its own with the probe preloaded, ended with this
// program (or at the latest when the object goes).
class disk_process {
  public:
    disk_process(const std::string& program, const std::vector<std::string>& switches,
                 const std::string& counter) {
        std::string dir = std::filesystem::path(program).parent_path().string();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& s : switches) argv.push_back(const_cast<char*>(s.c_str()));
        argv.push_back(nullptr);
        pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent || chdir(dir.c_str()) != 0) _exit(126);
            setenv("LD_PRELOAD", KORVITE_PROBE, 1);
            setenv("KORVITE_FRAME_COUNT", counter.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~disk_process() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

// One run on a fresh server: song 1 playing, visible or minimised.
bool measure(const std::string& program, const std::vector<std::string>& switches, double seconds,
             bool minimised, shares* out) {
    std::string counter_path = "/tmp/korvite-frames-" + std::to_string(getpid());
    {
        std::ofstream zero(counter_path, std::ios::binary);
        uint64_t nothing = 0;
        zero.write(reinterpret_cast<const char*>(&nothing), sizeof nothing);
    }
    int fd = open(counter_path.c_str(), O_RDONLY);
    void* word = mmap(nullptr, sizeof(uint64_t), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (word == MAP_FAILED) return false;
    auto* frames = static_cast<std::atomic<uint64_t>*>(word);

    x_server x(24, minimised, 1280, 1024);
    if (!x.ok()) return false;
    disk_process disk(program, switches, counter_path);
    std::string id = x_window(title_line);
    unlink(counter_path.c_str());  // the probe has it open by the first frame
    bool ok = !id.empty();
    if (ok) {
        e2e::click(id, e2e::link_spot(2));
        std::this_thread::sleep_for(std::chrono::seconds(2));
        if (minimised) {
            x_command("xdotool windowminimize --sync " + id, 10);
            std::this_thread::sleep_for(std::chrono::seconds(2));
        }
        double t0 = monotonic(), d0 = cpu_seconds(disk.pid()), x0 = cpu_seconds(x.pid());
        uint64_t f0 = frames->load();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        double t1 = monotonic(), d1 = cpu_seconds(disk.pid()), x1 = cpu_seconds(x.pid());
        uint64_t f1 = frames->load();
        ok = d0 >= 0 && d1 >= 0 && x0 >= 0 && x1 >= 0;
        *out = {(d1 - d0) / (t1 - t0), (x1 - x0) / (t1 - t0), (f1 - f0) / (t1 - t0)};
    }
    munmap(word, sizeof(uint64_t));
    return ok;
}

// libopenmpt alone: CPU seconds per second of music, rendering the tune as the
// disk's audio layer does (44100 Hz, float stereo, played once).
double sound_floor(const std::string& tune) {
    std::ifstream in(tune, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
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
            fprintf(stderr, "disk_cpu: the disk did not run\n");
            return 1;
        }
        printf("%-9s disk %5.2f %%  X server %5.2f %%  both %5.2f %%  %7.1f frames/s\n",
               minimised ? "minimised" : "visible", 100 * s.disk, 100 * s.server,
               100 * (s.disk + s.server), s.frames_per_second);
    }
    double floor = sound_floor(dir + "/tune01.it");
    printf("libopenmpt alone: %.3f %% (%.2f ms of CPU per second of music)\n", 100 * floor,
           1000 * floor);
    return 0;
}
