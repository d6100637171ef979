// End to end: the desktop's media controls. The built disk under an X server
// and on a session bus of the test's own, controlled with playerctl and read
// with busctl as a desktop would; what the commands do is seen in the window
// and heard in the sound, as for clicks and keys.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/nowplaying.h"
#include "app/title.h"
#include "tests/e2e_session.h"
#include "tests/module_file.h"
#include "tests/scratch.h"
#include "tests/session_bus.h"
#include "tests/xserver.h"

namespace {

using namespace std::chrono_literals;
using e2e::session;

constexpr int intro = 0;

// What libopenmpt reads from a module file: its title and its length.
struct module_facts {
    std::string title;
    int64_t length_us = -1;
};

module_facts facts_of(const std::string& path) {
    module_facts facts;
    openmpt_module* m = open_module_file(path);
    if (!m) return facts;
    const char* title = openmpt_module_get_metadata(m, "title");
    facts.title = title;
    openmpt_free_string(title);
    double seconds = openmpt_module_get_duration_seconds(m);
    facts.length_us = static_cast<int64_t>(std::llround(seconds * 1000)) * 1000;
    openmpt_module_destroy(m);
    return facts;
}

std::string tune(int n) {
    char name[16];
    snprintf(name, sizeof name, "tune%02d.it", n);
    return name;
}

// playerctl against the player of that name ("korvite", or an instance).
std::string playerctl(const std::string& args, const std::string& player = "korvite") {
    return bus_command("playerctl -p " + player + " " + args);
}

// A property as busctl prints it: its type and value ("b true").
std::string property(const std::string& interface, const std::string& name,
                     const std::string& bus_name = "org.mpris.MediaPlayer2.korvite") {
    return bus_command("busctl --user get-property " + bus_name + " /org/mpris/MediaPlayer2 " +
                       interface + " " + name);
}

void call(const std::string& method, const std::string& bus_name) {
    size_t dot = method.rfind('.');
    bus_command("busctl --user call " + bus_name + " /org/mpris/MediaPlayer2 " +
                method.substr(0, dot) + " " + method.substr(dot + 1));
}

// Track ids as playerctl prints them: before any song, and of song n.
const std::string no_track = "'/org/mpris/MediaPlayer2/TrackList/NoTrack'";
std::string track(int n) {
    return "'/org/korvite/musicdisk/song" + std::to_string(n) + "'";
}

// What the disk wrote to stderr beyond the two lines of SDL's disk driver,
// which say where the sound goes.
std::string own_words(const std::string& errors) {
    std::istringstream in(errors);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("CRITICAL: ", 0) != 0) out += line + "\n";
    return out;
}

// Waits (up to about ten seconds) until playerctl lists the player.
bool listed(const std::string& player) {
    for (int i = 0; i < 100; ++i) {
        std::istringstream names(bus_command("playerctl -l"));
        for (std::string name; std::getline(names, name);)
            if (name == player) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// Waits (up to timeout_ms) until the player's status is the one wanted; the
// status last read.
std::string reaches_status(const std::string& wanted, int timeout_ms = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string status = playerctl("status");
    while (status != wanted && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        status = playerctl("status");
    }
    return status;
}

// The lines of a watch, each once where the same line came again at once.
std::vector<std::string> changes(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (lines.empty() || lines.back() != line) lines.push_back(line);
    return lines;
}

// Every method and property, each seen in the window, the sound or on the
// bus; every change of status and song announced as it happens.
TEST(E2eMpris, EveryMethodAndPropertyActsAndReadsAsTheDiskDoes) {
    session_bus bus;
    ASSERT_TRUE(bus.ok());
    session s;
    ASSERT_FALSE(s.id.empty()) << s.disk.errors();
    ASSERT_TRUE(listed("korvite")) << s.disk.errors();

    const std::string root = "org.mpris.MediaPlayer2", player = root + ".Player";
    EXPECT_EQ(property(root, "Identity"), "s \"" + std::string(title_line) + "\"");
    EXPECT_EQ(property(root, "DesktopEntry"), "s \"korvite-musicdisk\"");
    EXPECT_EQ(property(root, "CanQuit"), "b true");
    for (const char* no : {"CanRaise", "HasTrackList"}) EXPECT_EQ(property(root, no), "b false");
    for (const char* yes : {"CanGoNext", "CanGoPrevious", "CanPlay", "CanPause", "CanControl"})
        EXPECT_EQ(property(player, yes), "b true") << yes;
    EXPECT_EQ(property(player, "CanSeek"), "b false");
    EXPECT_EQ(playerctl("status"), "Stopped");
    EXPECT_EQ(playerctl("metadata mpris:trackid"), no_track);

    // Each watch prints where things stand, then every change announced.
    bus_watch statuses("playerctl -p korvite -F status");
    bus_watch tracks("playerctl -p korvite -F metadata mpris:trackid");
    ASSERT_TRUE(statuses.started());
    ASSERT_TRUE(tracks.started());

    playerctl("play");  // no song yet: song 1
    EXPECT_EQ(s.shows(1), "");
    EXPECT_EQ(reaches_status("Playing"), "Playing");
    EXPECT_TRUE(s.playing());
    module_facts first = facts_of(e2e::build_dir() + "/" + tune(1));
    EXPECT_EQ(playerctl("metadata xesam:title"), first.title);
    EXPECT_EQ(playerctl("metadata mpris:length"), std::to_string(first.length_us));
    EXPECT_EQ(playerctl("metadata mpris:trackid"), track(1));
    ASSERT_GE(s.reaches(2), 2);
    // Position is the play time the window shows (whole seconds, read a
    // moment apart).
    double position = std::atof(playerctl("position").c_str());
    int shown = s.seconds();
    EXPECT_LE(std::fabs(position - shown), 1.5) << position << " against " << shown;

    playerctl("pause");
    EXPECT_EQ(reaches_status("Paused"), "Paused");
    EXPECT_TRUE(s.quiet());
    playerctl("play");
    EXPECT_EQ(reaches_status("Playing"), "Playing");
    playerctl("play-pause");
    EXPECT_EQ(reaches_status("Paused"), "Paused");
    playerctl("play-pause");
    EXPECT_EQ(reaches_status("Playing"), "Playing");
    playerctl("stop");
    EXPECT_EQ(reaches_status("Paused"), "Paused");
    EXPECT_EQ(s.shows(1), "");

    playerctl("next");
    EXPECT_EQ(s.shows(2), "");
    EXPECT_EQ(reaches_status("Playing"), "Playing");
    EXPECT_EQ(playerctl("metadata xesam:title"), facts_of(e2e::build_dir() + "/" + tune(2)).title);
    playerctl("previous");
    EXPECT_EQ(s.shows(1), "");

    // Stepped to its last order, song 1 ends within it: Stopped.
    std::string steps;
    for (int i = 0; i < 30; ++i) steps += " Right";
    x_press(s.id, steps, false);
    EXPECT_EQ(reaches_status("Stopped", 15000), "Stopped");

    std::vector<std::string> status_changes = {"Stopped", "Playing", "Paused",  "Playing", "Paused",
                                               "Playing", "Paused",  "Playing", "Stopped"};
    EXPECT_EQ(changes(statuses.stop()), status_changes);
    std::vector<std::string> track_changes = {no_track, track(1), track(2), track(1)};
    EXPECT_EQ(changes(tracks.stop()), track_changes);

    call(root + ".Quit", "org.mpris.MediaPlayer2.korvite");
    EXPECT_EQ(s.disk.wait(), 0) << s.disk.errors();
    EXPECT_EQ(own_words(s.disk.errors()), "");
}

// Titles as the desktop shows them: a title whose bytes are not UTF-8 comes
// as valid UTF-8 (as libopenmpt reads the module's own characters), and a
// module without a title goes by its file name.
TEST(E2eMpris, TitlesAreValidUtf8AndAModuleWithoutOneGoesByItsFileName) {
    scratch_dir dir;
    namespace fs = std::filesystem;
    fs::copy_file(e2e::disk_program(), dir.path("musicdisk"));
    for (int n = 1; n <= 12; ++n)
        fs::copy_file(e2e::build_dir() + "/" + tune(n), dir.path(tune(n)));
    // The song name: 26 bytes after "IMPM".
    auto set_title = [&](int n, const std::string& title) {
        std::vector<uint8_t> bytes = dir.read(tune(n));
        std::string field = title;
        field.resize(26, '\0');
        std::copy(field.begin(), field.end(), bytes.begin() + 4);
        dir.write(tune(n), bytes);
    };
    set_title(1, "Caf\xE9 \xFF\x80\x82 \x01end");
    set_title(2, "");

    session_bus bus;
    ASSERT_TRUE(bus.ok());
    session s({}, dir.root.string(), dir.path("musicdisk"));
    ASSERT_FALSE(s.id.empty()) << s.disk.errors();
    ASSERT_TRUE(listed("korvite"));
    playerctl("play");
    ASSERT_EQ(s.shows(1), "");
    ASSERT_EQ(reaches_status("Playing"), "Playing");

    std::string title = playerctl("metadata xesam:title");
    char repaired[256];
    utf8_repair(title.c_str(), repaired, sizeof repaired);
    EXPECT_EQ(title, repaired) << "not UTF-8";
    std::string read = facts_of(dir.path(tune(1))).title;
    utf8_repair(read.c_str(), repaired, sizeof repaired);  // its control character a space
    EXPECT_EQ(title, repaired);
    EXPECT_NE(title.find("Caf"), std::string::npos) << title;

    playerctl("next");
    ASSERT_EQ(s.shows(2), "");
    EXPECT_EQ(playerctl("metadata xesam:title"), "tune02.it");
    EXPECT_EQ(s.quit(), 0) << s.disk.errors();
}

// A second disk takes a name of its own process; each disk answers to its own
// name, and quitting one leaves the other playing.
TEST(E2eMpris, TwoDisksAtOnceEachAnswerToTheirOwnName) {
    session_bus bus;
    ASSERT_TRUE(bus.ok());
    session first;
    ASSERT_TRUE(listed("korvite")) << first.disk.errors();
    session second;  // on an X server of its own, now DISPLAY
    std::string instance = "korvite.instance" + std::to_string(second.disk.pid());
    ASSERT_TRUE(listed(instance)) << second.disk.errors();

    call("org.mpris.MediaPlayer2.Player.Play", "org.mpris.MediaPlayer2." + instance);
    EXPECT_EQ(second.shows(1), "");
    EXPECT_EQ(playerctl("status", instance), "Playing");
    EXPECT_EQ(property("org.mpris.MediaPlayer2.Player", "PlaybackStatus"), "s \"Stopped\"");

    call("org.mpris.MediaPlayer2.Quit", "org.mpris.MediaPlayer2.korvite");
    EXPECT_EQ(first.disk.wait(), 0) << first.disk.errors();
    EXPECT_TRUE(second.disk.running());
    EXPECT_TRUE(second.playing());
    call("org.mpris.MediaPlayer2.Quit", "org.mpris.MediaPlayer2." + instance);
    EXPECT_EQ(second.disk.wait(), 0) << second.disk.errors();
}

// Without a session bus, or when it goes away while the disk plays, the disk
// plays as before and says nothing.
class NoBus : public ::testing::TestWithParam<bool> {};

TEST_P(NoBus, TheDiskPlaysAsBeforeAndSaysNothing) {
    bool goes_away = GetParam();
    const char* own = getenv("XDG_RUNTIME_DIR");
    std::string runtime_dir = own ? own : "";
    scratch_dir runtime;  // no bus to be found there
    setenv("XDG_RUNTIME_DIR", runtime.root.c_str(), 1);
    session_bus bus;
    if (!goes_away) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    session s;
    ASSERT_FALSE(s.id.empty()) << s.disk.errors();
    if (goes_away) {
        ASSERT_TRUE(listed("korvite"));
        bus.end();
    }
    x_press(s.id, "Down", false);
    EXPECT_EQ(s.shows(1), "");
    EXPECT_TRUE(s.playing());
    x_press(s.id, "space", false);
    EXPECT_TRUE(s.quiet());
    EXPECT_EQ(s.quit(), 0);
    EXPECT_EQ(own_words(s.disk.errors()), "");
    if (own)
        setenv("XDG_RUNTIME_DIR", runtime_dir.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

INSTANTIATE_TEST_SUITE_P(E2eMpris, NoBus, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "BusGoesAway" : "NoBusAtAll";
                         });

}  // namespace
