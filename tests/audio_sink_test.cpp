// What the audio layer's stream gives a PulseAudio sink, read back from the
// sink's monitor on a server of the test's own (a null sink of float samples
// that never takes back what it has played, so its monitor gives back bit for
// bit what it played): exactly the frames libopenmpt
// renders, in order, none lost or repeated; a pause only adds silence; a
// position set drops what the stream held, and the sink goes on from there.
// Silence the server adds when the stream ran dry is let through: it is not
// the layer's.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "tests/files.h"
#include "tests/paths.h"
#include "tests/process.h"
#include "tests/pulse_server.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t rate = 44100;

std::string fixture(const char* name) {
    return std::string(KORVITE_FIXTURES_DIR) + "/" + name;
}

// A stereo frame of float samples.
struct frame {
    float left, right;
    bool operator==(const frame&) const = default;
    bool silent() const { return left == 0 && right == 0; }
};

// libopenmpt's rendering of a module from order first on, played once, read
// 1024 frames at a time as the layer reads it (the last bits of its floats
// differ with the size of its reads).
std::vector<frame> rendered(const char* name, int32_t first = 0) {
    std::vector<uint8_t> bytes = file_bytes(fixture(name));
    openmpt_module* module = openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!module) return {};
    openmpt_module_set_repeat_count(module, 0);
    openmpt_module_set_position_order_row(module, first, 0);
    std::vector<frame> out, piece(1024);
    size_t n;
    while ((n = openmpt_module_read_interleaved_float_stereo(module, rate, piece.size(),
                                                             &piece[0].left)) > 0)
        out.insert(out.end(), piece.begin(), piece.begin() + static_cast<long>(n));
    openmpt_module_destroy(module);
    return out;
}

// The sink's monitor, written to a file by parec from before anything plays.
// A process of its own: two clients of the sound server's library in one
// process share its pools, which ThreadSanitizer cannot follow.
class sink_recorder {
  public:
    sink_recorder() {
        char path[] = "/tmp/korvite-sink-XXXXXX";
        int fd = mkstemp(path);
        if (fd < 0) return;
        close(fd);
        path_ = path;
        start_options quiet;
        quiet.quiet = true;
        recorder_ = std::make_unique<process>(
            std::vector<std::string>{"parec", "--device=korvite.monitor", "--format=float32le",
                                     "--rate=44100", "--channels=2", "--raw", "--latency-msec=20",
                                     path_},
            quiet);
        // The monitor gives the idle sink's silence as soon as it records.
        for (int i = 0; i < 500 && frames() == 0; ++i) std::this_thread::sleep_for(10ms);
    }
    ~sink_recorder() {
        if (recorder_) recorder_->stop();
        if (!path_.empty()) unlink(path_.c_str());
    }
    bool ok() { return frames() > 0; }
    size_t frames() {
        struct stat about {};
        return path_.empty() || stat(path_.c_str(), &about) != 0
                   ? 0
                   : static_cast<size_t>(about.st_size) / sizeof(frame);
    }
    std::vector<frame> stop() {
        if (recorder_) recorder_->stop();
        recorder_.reset();
        std::vector<uint8_t> bytes = file_bytes(path_);
        std::vector<frame> frames(bytes.size() / sizeof(frame));
        std::memcpy(frames.data(), bytes.data(), frames.size() * sizeof(frame));
        return frames;
    }

  private:
    std::string path_;
    std::unique_ptr<process> recorder_;
};

// Where the sound begins: the first frame that is not silent.
size_t first_sound(const std::vector<frame>& heard) {
    size_t i = 0;
    while (i < heard.size() && heard[i].silent()) ++i;
    return i;
}

// Walks heard, from at, along expected, from its first sound: every frame
// that is not expected's next must be silence the server added. Gives where in heard
// the walk stopped (at a frame that is neither, or at the end) and where the
// last frame of expected met lay, and counts the silent frames let through
// and the frames of expected met.
struct walk {
    size_t stopped = 0, past_match = 0, added_silence = 0, matched = 0;
};

walk follow(const std::vector<frame>& heard, size_t at, const std::vector<frame>& expected) {
    walk w;
    w.matched = first_sound(expected);
    size_t i = at;
    while (i < heard.size() && w.matched < expected.size()) {
        if (heard[i] == expected[w.matched]) {
            ++w.matched;
            w.past_match = i + 1;
        } else if (heard[i].silent()) {
            ++w.added_silence;
        } else {
            break;
        }
        ++i;
    }
    w.stopped = i;
    return w;
}

std::atomic<int> ends{0};

void on_end(uint32_t, uint32_t, uint32_t, uint32_t) {
    ++ends;
}

class AudioSink : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("SDL_AUDIODRIVER");
        ends = 0;
        ASSERT_TRUE(server_.ok());
        ASSERT_TRUE(au_init(-1, rate, 0, nullptr));
    }
    void TearDown() override { au_free(); }

    au_music play(const char* name) {
        au_music m = au_musicload(false, fixture(name).c_str(), 0, 0, 1);
        EXPECT_NE(m, 0u);
        au_start();
        au_channelsetsync(m, AU_SYNC_END, 0, on_end, 0);
        au_musicplay(m);
        return m;
    }

    bool wait_for_end() {
        auto limit = std::chrono::steady_clock::now() + 30s;
        while (ends == 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(200ms);  // the monitor's last slices
        return ends == 1;
    }

    pulse_server server_{"format=float32le rate=44100 channels=2 norewinds=1"};
};

TEST_F(AudioSink, TheSinkGetsExactlyWhatLibopenmptRendersAndAPauseOnlyAddsSilence) {
    std::vector<frame> expected = rendered("four_orders.it");
    ASSERT_FALSE(expected.empty());
    sink_recorder sink;
    ASSERT_TRUE(sink.ok());
    play("four_orders.it");
    std::this_thread::sleep_for(1s);
    au_pause();
    std::this_thread::sleep_for(500ms);
    au_start();
    ASSERT_TRUE(wait_for_end());
    std::vector<frame> heard = sink.stop();
    walk w = follow(heard, 0, expected);
    EXPECT_EQ(w.matched, expected.size())
        << "the sink's frame " << w.stopped << " is not the " << w.matched << "th rendered";
    EXPECT_GE(w.added_silence, rate * 3 / 10) << "the pause was not heard as silence";
}

TEST_F(AudioSink, APositionSetDropsWhatTheStreamHeldAndTheSinkGoesOnFromThere) {
    std::vector<frame> from_start = rendered("four_orders.it"),
                       from_order_2 = rendered("four_orders.it", 2);
    ASSERT_FALSE(from_order_2.empty());
    sink_recorder sink;
    ASSERT_TRUE(sink.ok());
    au_music m = play("four_orders.it");
    std::this_thread::sleep_for(800ms);
    ASSERT_TRUE(au_channelsetposition(m, 2));
    size_t set_at = sink.frames();
    ASSERT_TRUE(wait_for_end());
    std::vector<frame> heard = sink.stop();
    walk before = follow(heard, 0, from_start);
    ASSERT_LT(before.matched, from_start.size()) << "the position set was not heard";
    walk after = follow(heard, before.past_match, from_order_2);
    EXPECT_EQ(after.matched, from_order_2.size())
        << "the sink's frame " << after.stopped << " is not the " << after.matched
        << "th rendered from order 2";
    // The stream held a second when the position was set: without the drop
    // the sink would have gone on with the old sound that long.
    EXPECT_LT(before.past_match, set_at + rate / 2);
}

}  // namespace
