// What a playing disk costs on a real sound server, beside a reference player:
// round after round, on fresh PulseAudio servers of this program's own (each
// with a null sink), song 1 of the built disk (under Xvfb 1280x1024x24,
// started by a click on its link) and, at the same time, `openmpt123 --batch`
// on the same module at the same rate into a server of its own. Over one span
// of seconds: the CPU time of each program, of the X server and of each sound
// server, as shares of one core, with each thread's share and wake-ups per
// second. Then how soon a pause silences the sound: the audio layer itself,
// in this process, into a fresh server, paused while its sound is read back
// from the sink's monitor in slices of 5 ms; once into the server's stream of
// its own, once through SDL's audio device over SDL's pulseaudio driver.
//
//   sound_server_cpu [SECONDS [ROUNDS [DISK...]]]
//
// SECONDS defaults to 10, ROUNDS to 3; DISK is this build's musicdisk unless
// given (several, an older build's among them, to compare). Each disk runs in
// its own folder, which holds the tunes.
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/title.h"
#include "bench/cpu_support.h"
#include "platform/audio.h"
#include "tests/paths.h"
#include "tests/pulse_server.h"
#include "tests/xserver.h"

namespace {

// A process's threads at a moment, by name (threads of one name together).
using thread_sample = std::map<std::string, bench::thread_use>;

thread_sample sample(pid_t pid) {
    thread_sample threads;
    for (const bench::thread_use& t : bench::threads_of(pid)) {
        std::string name = t.main ? "main" : t.name;
        threads[name].name = name;
        threads[name].seconds += t.seconds;
        threads[name].waits += t.waits;
    }
    return threads;
}

// One program's share of a core over the span, and its threads'.
struct use {
    std::string what;
    double share = 0;
    std::vector<bench::thread_use> threads;  // seconds and waits per second
};

// The processes of one measure, sampled at its start and at its end.
class span {
  public:
    void add(const std::string& what, pid_t pid) {
        programs_.push_back({what, pid, bench::process_seconds(pid), sample(pid)});
    }
    void start() { start_ = bench::monotonic(); }
    std::vector<use> end() const {
        double t = bench::monotonic() - start_;
        std::vector<use> out;
        for (const program& p : programs_) {
            use u{p.what, (bench::process_seconds(p.pid) - p.seconds) / t, {}};
            for (const auto& [name, now] : sample(p.pid)) {
                auto before = p.threads.find(name);
                bench::thread_use d = now;
                if (before != p.threads.end()) {
                    d.seconds -= before->second.seconds;
                    d.waits -= before->second.waits;
                }
                d.seconds /= t;
                d.waits /= t;
                u.threads.push_back(d);
            }
            out.push_back(u);
        }
        return out;
    }

  private:
    struct program {
        std::string what;
        pid_t pid;
        double seconds;
        thread_sample threads;
    };
    std::vector<program> programs_;
    double start_ = 0;
};

void report(const std::string& label, const std::vector<use>& uses, double reference) {
    double all = 0;
    for (const use& u : uses) all += u.share;
    printf("%-22s", label.c_str());
    for (const use& u : uses) printf("  %s %5.2f %%", u.what.c_str(), 100 * u.share);
    printf("  = %5.2f %%", 100 * all);
    if (reference > 0) printf("  (%.2f times the reference)", all / reference);
    printf("\n");
    for (const use& u : uses) {
        printf("    %-12s", u.what.c_str());
        for (const bench::thread_use& t : u.threads)
            if (t.seconds > 0.00005 || t.waits > 0.5)
                printf("  %s %.2f %% %.0f/s", t.name.c_str(), 100 * t.seconds, t.waits);
        printf("\n");
    }
    fflush(stdout);
}

double total(const std::vector<use>& uses) {
    double all = 0;
    for (const use& u : uses) all += u.share;
    return all;
}

// openmpt123 playing tune into a fresh server, and beside it the disk with
// song 1 playing into another, its window on a fresh X server (the disk's
// sound goes wherever it sends it when SDL_AUDIODRIVER is not set); both
// measured over the same span, so that whatever else the machine does then
// weighs on both.
bool measure(const std::string& tune, const std::string& program, double seconds,
             std::vector<use>* reference, std::vector<use>* disk_use) {
    pulse_server reference_pulse;
    if (!reference_pulse.ok()) return false;
    auto player =
        bench::quiet_process({"openmpt123", "--batch", "--quiet", "--samplerate", "44100", tune},
                             "", {"PULSE_SERVER=" + reference_pulse.address()});
    pulse_server pulse;
    x_server x(24, false, 1280, 1024);
    if (!pulse.ok() || !x.ok()) return false;
    auto disk =
        bench::quiet_process({program}, std::filesystem::path(program).parent_path().string(),
                             {"SDL_AUDIODRIVER", "PULSE_SERVER=" + pulse.address()});
    std::string id = x_window(title_line);
    if (id.empty() || !bench::song_one_plays(id, false)) return false;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    span r, d;
    r.add("openmpt123", player->pid());
    r.add("pulseaudio", reference_pulse.pid());
    d.add("disk", disk->pid());
    d.add("X", x.pid());
    d.add("pulseaudio", pulse.pid());
    r.start();
    d.start();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    *reference = r.end();
    *disk_use = d.end();
    return bench::process_seconds(player->pid()) >= 0 && bench::process_seconds(disk->pid()) >= 0;
}

// The null sink's monitor read in slices of 5 ms on a thread of its own: the
// moments slices with sound in them came.
class monitor {
  public:
    monitor() {
        pa_sample_spec format{PA_SAMPLE_FLOAT32NE, 44100, 2};
        constexpr uint32_t any = static_cast<uint32_t>(-1);
        pa_buffer_attr attr{any, any, any, any, slice_frames * 8};
        int error = 0;
        simple_ = pa_simple_new(nullptr, "korvite-bench", PA_STREAM_RECORD, "korvite.monitor",
                                "monitor", &format, nullptr, &attr, &error);
        if (simple_) reader_ = std::thread([this] { read(); });
    }
    ~monitor() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        if (simple_) pa_simple_free(simple_);
    }
    bool ok() const { return simple_ != nullptr; }
    // The last moment a slice with sound came, at or before until.
    double sound_until(double until) {
        std::lock_guard lock(mutex_);
        double last = 0;
        for (double t : sounds_)
            if (t <= until) last = t;
        return last;
    }

  private:
    static constexpr uint32_t slice_frames = 220;  // 5 ms
    void read() {
        std::vector<float> slice(2 * slice_frames);
        while (!stop_) {
            int error = 0;
            if (pa_simple_read(simple_, slice.data(), slice.size() * sizeof(float), &error) < 0)
                return;
            bool sound = std::any_of(slice.begin(), slice.end(),
                                     [](float v) { return std::fabs(v) > 1e-4f; });
            std::lock_guard lock(mutex_);
            if (sound) sounds_.push_back(bench::monotonic());
        }
    }
    pa_simple* simple_ = nullptr;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<double> sounds_;
};

// The audio layer playing tune into a fresh server through the output that
// driver chooses ("" for the server's stream), paused after two seconds: how
// long after the pause the sink's monitor still had sound, in ms. The sink
// takes nothing back once played (no rewinds), so what it had taken from the
// output before the pause plays out: the figure is what a listener hears.
// Why there is none, when there is none.
std::string pause_silence(const std::string& tune, const char* driver) {
    pulse_server pulse("norewinds=1");
    if (!pulse.ok()) return "no server";
    if (*driver)
        setenv("SDL_AUDIODRIVER", driver, 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    if (!au_init(-1, 44100, 0, nullptr)) return "no output";
    monitor sink;
    au_music music = au_musicload(false, tune.c_str(), 0, 0, 1);
    au_start();
    au_musicplay(music);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    double paused = bench::monotonic();
    au_pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    double before = sink.sound_until(paused), last = sink.sound_until(paused + 1);
    au_free();
    if (!sink.ok()) return "no monitor";
    if (paused - before > 0.25) return "no sound before the pause";
    char figure[32];
    snprintf(figure, sizeof figure, "%5.1f ms", 1000 * std::max(0.0, last - paused));
    return figure;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? atof(argv[1]) : 10.0;
    int rounds = argc > 2 ? atoi(argv[2]) : 3;
    std::vector<std::string> disks;
    for (int i = 3; i < argc; ++i) disks.push_back(std::filesystem::absolute(argv[i]).string());
    if (disks.empty()) disks.push_back(KORVITE_BUILD_DIR "/musicdisk");
    std::string tune = std::filesystem::path(disks[0]).parent_path().string() + "/tune01.it";
    printf("song 1 (%s) into a null sink, %.0f s per figure, %d rounds; shares of one core, "
           "each thread's share and wake-ups per second\n",
           tune.c_str(), seconds, rounds);
    for (int round = 1; round <= rounds; ++round)
        for (const std::string& disk : disks) {
            std::vector<use> reference, uses;
            if (!measure(tune, disk, seconds, &reference, &uses)) {
                fprintf(stderr, "sound_server_cpu: %s or openmpt123 did not play\n", disk.c_str());
                return 1;
            }
            report("openmpt123, round " + std::to_string(round), reference, 0);
            report(disk, uses, total(reference));
        }
    for (int round = 1; round <= rounds; ++round) {
        std::string stream = pause_silence(tune, ""), device = pause_silence(tune, "pulseaudio");
        printf("a pause silences the sink after: %s (the server's stream), %s (SDL's device)\n",
               stream.c_str(), device.c_str());
    }
    return 0;
}
