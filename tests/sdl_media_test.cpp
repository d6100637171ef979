// The media controls of the SDL backend on a session bus of the test's own,
// without the engine: what they are told read back over the bus while another
// thread keeps telling, their commands taken from the message queue, and
// their withdrawal.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "platform/media.h"
#include "platform/messages.h"
#include "platform/timer.h"
#include "tests/session_bus.h"

namespace {

using namespace std::chrono_literals;

const std::string player_property =
    "busctl --user get-property org.mpris.MediaPlayer2.korvite /org/mpris/MediaPlayer2 "
    "org.mpris.MediaPlayer2.Player ";

bool listed() {
    for (int i = 0; i < 100; ++i) {
        std::istringstream names(bus_command("playerctl -l"));
        for (std::string name; std::getline(names, name);)
            if (name == "korvite") return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// The microseconds of a Position as busctl prints it ("x 5000000").
int64_t position() {
    std::string text = bus_command(player_property + "Position");
    return text.rfind("x ", 0) == 0 ? std::atoll(text.c_str() + 2) : -1;
}

class SdlMedia : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bus.ok());
        os_mediastart(nullptr, "Test Disk");  // commands come as thread messages
        ASSERT_TRUE(listed());
    }
    void TearDown() override { os_mediastop(); }

    void tell(int32_t status, int32_t song, uint32_t played_ms, uint32_t at) {
        os_media m{status, song, "Title", "Artist", 61500, played_ms, at};
        os_mediaupdate(&m);
    }

    session_bus bus;
};

// Playing, the position runs on from what was told with the clock; paused,
// it holds.
TEST_F(SdlMedia, ThePositionRunsOnlyWhilePlaying) {
    uint32_t at = os_gettime();
    tell(MEDIA_PLAYING, 3, 5000, at);
    int64_t running = position();
    uint32_t since = os_gettime() - at;
    EXPECT_GE(running, 5000000);
    EXPECT_LE(running, (5000 + int64_t{since}) * 1000);
    tell(MEDIA_PAUSED, 3, 7000, os_gettime() - 60000);
    EXPECT_EQ(position(), 7000000);
    EXPECT_EQ(bus_command(player_property + "PlaybackStatus"), "s \"Paused\"");
    EXPECT_EQ(bus_command("playerctl -p korvite metadata --format \"{{title}} {{artist}} "
                          "{{mpris:length}}\""),
              "Title Artist 61500000");
}

// Reads over the bus while another thread keeps telling: every read is one of
// the states told, whole.
TEST_F(SdlMedia, ReadsWhileAnotherThreadTellsSeeWholeStates) {
    std::atomic<bool> done{false};
    std::thread teller([&] {
        for (uint32_t i = 0; !done.load(); ++i) {
            tell(i % 2 ? MEDIA_PLAYING : MEDIA_PAUSED, 1 + i % 12, 1000, os_gettime());
            std::this_thread::sleep_for(1ms);
        }
    });
    for (int i = 0; i < 20; ++i) {
        std::string track = bus_command("playerctl -p korvite metadata mpris:trackid");
        EXPECT_EQ(track.rfind("'/org/korvite/musicdisk/song", 0), 0u) << track;
        std::string status = bus_command(player_property + "PlaybackStatus");
        EXPECT_TRUE(status == "s \"Paused\"" || status == "s \"Playing\"") << status;
    }
    done = true;
    teller.join();
}

struct method_case {
    const char* interface;
    const char* method;
    uint32_t appcommand;
};

// Each method comes to the queue as the media command it stands for.
TEST_F(SdlMedia, MethodsComeAsMediaCommands) {
    const char* player = "org.mpris.MediaPlayer2.Player";
    const method_case cases[] = {
        {player, "Play", APPCOMMAND_MEDIA_PLAY},
        {player, "Pause", APPCOMMAND_MEDIA_PAUSE},
        {player, "PlayPause", APPCOMMAND_MEDIA_PLAY_PAUSE},
        {player, "Stop", APPCOMMAND_MEDIA_STOP},
        {player, "Next", APPCOMMAND_MEDIA_NEXTTRACK},
        {player, "Previous", APPCOMMAND_MEDIA_PREVIOUSTRACK},
        {"org.mpris.MediaPlayer2", "Quit", APPCOMMAND_CLOSE},
    };
    for (const method_case& c : cases) {
        int status = -1;
        bus_command(std::string("busctl --user call org.mpris.MediaPlayer2.korvite "
                                "/org/mpris/MediaPlayer2 ") +
                        c.interface + " " + c.method,
                    10, &status);
        EXPECT_EQ(status, 0) << c.method;
        os_msg msg{};
        ASSERT_EQ(os_getmessage(&msg), 1);
        EXPECT_EQ(msg.message, WM_APPCOMMAND) << c.method;
        EXPECT_EQ(os_appcommand(msg.lparam), c.appcommand) << c.method;
    }
}

// Once withdrawn, the controls are gone from the bus; a second stop is harmless.
TEST_F(SdlMedia, AWithdrawalTakesThePlayerOffTheBus) {
    os_mediastop();
    os_mediastop();
    EXPECT_EQ(bus_command("playerctl -l 2>/dev/null"), "");
}

}  // namespace
