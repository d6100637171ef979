// End to end, under an X server of the test's own: a disk korvite make made
// of someone else's modules checks clean and plays, its window captioned with
// the disk's own title; and the .deb that cpack makes (under a umask that
// keeps files private, every entry still open to all), unpacked into a
// scratch root (never installed on the machine), starts from another folder
// through its launcher, finds its modules, plays song 1 and ends with Escape,
// and its own korvite checks its disk and makes and checks another.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/title.h"
#include "tests/e2e_support.h"
#include "tests/make_support.h"
#include "tests/xserver.h"
#include "tools/tunegen/fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

const std::string fixtures = std::string(KORVITE_FIXTURES_DIR) + "/" + disk_fixture_dir;
constexpr int song_1 = 2;  // link code of the first song's entry

// Sound that is not all zeros within timeout_ms of now (SDL's disk driver
// writes zeros while nothing plays).
bool sound_comes(const e2e::disk& d, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    size_t from = d.sound_size();
    while (std::chrono::steady_clock::now() < deadline) {
        size_t to = d.sound_size();
        std::vector<uint8_t> sound = d.sound(from, to - from, 0);
        for (uint8_t b : sound)
            if (b != 0) return true;
        from = to;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// Clicks song 1 in the window, hears it, then presses Escape; the status the
// disk ends with.
int play_song_1_and_quit(e2e::disk& d, const std::string& id) {
    e2e::spot at = e2e::link_spot(song_1);
    EXPECT_GE(at.x, 0) << "no area of song 1 in the link map";
    e2e::click(id, at);
    EXPECT_TRUE(sound_comes(d, 8000)) << d.errors();
    x_press(id, "Escape", false);
    return d.wait();
}

TEST(MadeDisk, PlaysUnderItsOwnTitle) {
    scratch_dir dir;
    const std::string title = "\u00DCn\u00EFcode Disk";
    run_result made =
        korvite({"make", "--modules", fixtures, "--title", title, dir.path("musicdisk")});
    ASSERT_EQ(made.status, 0) << made.err;
    expect_checks_clean(dir.path("musicdisk"), dir.root.string());
    x_server x(24);
    ASSERT_TRUE(x.ok());
    e2e::disk d({}, dir.root.string(), dir.path("musicdisk"));
    std::string id = x_window(title);
    ASSERT_FALSE(id.empty()) << "no window captioned " << title << ": " << d.errors();
    EXPECT_EQ(play_song_1_and_quit(d, id), 0) << d.errors();
}

// Every entry of a package listing (dpkg-deb -c) that is not readable by all,
// or a folder or program not open to all.
std::vector<std::string> closed_entries(const std::string& listing) {
    std::vector<std::string> closed;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::string mode = line.substr(0, 10);
        bool open = mode[7] == 'r' && mode[4] == 'r';
        if (mode[0] == 'd' || mode[3] == 'x') open = open && mode[9] == 'x' && mode[6] == 'x';
        if (!open) closed.push_back(line);
    }
    return closed;
}

TEST(Package, DebUnpackedStartsFromAnotherFolderAndPlays) {
    scratch_dir dir;
    // Packed by someone whose files are their own alone: the package is
    // everyone's all the same.
    mode_t before = umask(077);
    run_result packed =
        run({"cpack", "--config", std::string(KORVITE_BUILD_DIR) + "/CPackConfig.cmake", "-G",
             "DEB", "-B", dir.path("packages")},
            "", 400);
    umask(before);
    ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
    std::string deb;
    for (const auto& e : fs::directory_iterator(dir.path("packages")))
        if (e.path().extension() == ".deb") deb = e.path().string();
    ASSERT_FALSE(deb.empty()) << packed.out;
    run_result contents = run({"dpkg-deb", "--contents", deb});
    ASSERT_EQ(contents.status, 0) << contents.err;
    EXPECT_EQ(closed_entries(contents.out), std::vector<std::string>{}) << contents.out;

    // It asks for the runtime packages of SDL2 and libopenmpt.
    run_result depends = run({"dpkg-deb", "--field", deb, "Depends"});
    ASSERT_EQ(depends.status, 0) << depends.err;
    EXPECT_THAT(depends.out, HasSubstr("libsdl2-2.0-0"));
    EXPECT_THAT(depends.out, HasSubstr("libopenmpt0"));

    std::string root = dir.path("root");
    ASSERT_EQ(run({"dpkg-deb", "-x", deb, root}).status, 0);
    std::string usr = root + "/usr";
    for (const char* file :
         {"bin/korvite", "bin/korvite-musicdisk", "libexec/korvite/musicdisk-bare",
          "share/korvite-musicdisk/musicdisk", "share/korvite-musicdisk/tune01.it",
          "share/korvite-musicdisk/tune12.it", "share/applications/korvite-musicdisk.desktop",
          "share/icons/hicolor/256x256/apps/korvite-musicdisk.png", "share/man/man1/korvite.1.gz",
          "share/man/man1/korvite-musicdisk.1.gz"})
        EXPECT_TRUE(fs::is_regular_file(usr + "/" + std::string(file))) << file;
    // The disk the installation made checks clean with the package's own korvite.
    const std::string data = usr + "/share/korvite-musicdisk";
    expect_checks_clean(data + "/musicdisk", data, usr + "/bin/korvite");

    // Started from a folder without modules, the launcher finds them.
    fs::create_directories(dir.path("elsewhere"));
    {
        x_server x(24);
        ASSERT_TRUE(x.ok());
        e2e::disk d({}, dir.path("elsewhere"), usr + "/bin/korvite-musicdisk");
        std::string id = x_window(title_line);
        ASSERT_FALSE(id.empty()) << d.errors();
        EXPECT_EQ(play_song_1_and_quit(d, id), 0) << d.errors();
    }

    // The unpacked korvite finds its own player to make a disk with.
    run_result made = run({usr + "/bin/korvite", "make", "--modules", fixtures, "--title",
                           "Unpacked", dir.path("elsewhere/musicdisk")});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(fs::is_regular_file(dir.path("elsewhere/tune12.it")));
    expect_checks_clean(dir.path("elsewhere/musicdisk"), dir.path("elsewhere"),
                        usr + "/bin/korvite");

    // With the web runtime built, the unpacked korvite finds its installed copy.
    if (KORVITE_WEB_BUILT) {
        run_result web = run(
            {usr + "/bin/korvite", "web", data + "/musicdisk", dir.path("elsewhere/disk.html")});
        EXPECT_EQ(web.status, 0) << web.err;
        EXPECT_TRUE(fs::is_regular_file(usr + "/share/korvite/web/korvite.wasm"));
    }
}

}  // namespace
