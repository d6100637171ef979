// The disk makers' guide, docs/making-a-disk.md, followed as written: its
// shell blocks run in order in a scratch copy of the build folder (with
// ImageMagick as the editor), each output the guide shows compared with what
// the block printed, and the disk it makes started under an X server of the
// test's own, where the window must show exactly what korvite show drew.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/files.h"
#include "tests/paths.h"
#include "tests/run.h"
#include "tests/scratch.h"
#include "tests/xserver.h"
#include "tests/xwd.h"

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<uint8_t>;

const std::string build = KORVITE_BUILD_DIR;
constexpr int width = 660, height = 300;

// A shell block of the guide, and the output the guide shows after it, if any.
struct block {
    std::string commands;
    bool shows_output = false;
    std::string output;
};

std::vector<block> guide_blocks() {
    std::ifstream in(KORVITE_SOURCE_DIR "/docs/making-a-disk.md");
    std::vector<block> blocks;
    std::string line, *into = nullptr;
    while (std::getline(in, line)) {
        if (into) {
            if (line == "```")
                into = nullptr;
            else
                *into += line + "\n";
        } else if (line == "```sh") {
            blocks.push_back({});
            into = &blocks.back().commands;
        } else if (line == "```text" && !blocks.empty() && !blocks.back().shows_output) {
            blocks.back().shows_output = true;
            into = &blocks.back().output;
        }
    }
    return blocks;
}

// The build folder as the guide finds it: korvite, the bare player, the
// default pictures and the modules, and ImageMagick on the PATH as convert.
void lay_out_build_folder(const scratch_dir& dir) {
    for (const char* name : {"korvite", "musicdisk-bare", "assets"})
        fs::create_symlink(build + "/" + name, dir.path(name));
    for (int n = 1; n <= 12; ++n) {
        char name[16];
        snprintf(name, sizeof name, "tune%02d.it", n);
        fs::create_symlink(build + "/" + name, dir.path(name));
    }
    fs::create_directories(dir.path("bin"));
    fs::create_symlink(KORVITE_CONVERT, dir.path("bin/convert"));
}

// What korvite show draws for screen at time, as 0x00RRGGBB.
std::vector<uint32_t> shown_by_korvite(const std::string& folder, int screen,
                                       const std::string& time) {
    std::string out = folder + "/shown.ppm";
    if (korvite({"show", folder + "/mydisk", std::to_string(screen), out, "--time", time}).status !=
        0)
        return {};
    return read_ppm(file_bytes(out)).pixels;
}

// Reads the window until it shows what korvite show draws for screen at the
// time the same picture of the window shows, for at most 8 s.
bool window_shows(const std::string& id, const std::string& folder, int screen) {
    for (int tries = 0; tries < 80; ++tries, usleep(100 * 1000)) {
        xwd_image image;
        if (!xwd_read(id, &image) || image.width != width || image.height != height) continue;
        std::string time = e2e::read_time(image, 24, false);
        if (time == "?") continue;
        std::vector<uint32_t> drawn = shown_by_korvite(folder, screen, time);
        std::vector<uint32_t> seen(image.pixels.size());
        for (size_t i = 0; i < seen.size(); ++i) seen[i] = image.pixels[i] & 0xFFFFFF;
        if (!drawn.empty() && seen == drawn) return true;
    }
    return false;
}

TEST(Guide, ItsCommandsMakeADiskThatShowsWhatKorviteShowDrew) {
    std::vector<block> blocks = guide_blocks();
    ASSERT_GE(blocks.size(), 5u);
    // The last block starts the disk; the test does that itself, under X.
    ASSERT_EQ(blocks.back().commands, "./mydisk\n");
    blocks.pop_back();

    scratch_dir dir, outputs;
    lay_out_build_folder(dir);
    std::string script = "set -e\nexport PATH=\"" + dir.path("bin") + ":$PATH\"\n";
    for (size_t i = 0; i < blocks.size(); ++i)
        script += "{\n" + blocks[i].commands + "} > " + outputs.path(std::to_string(i)) + "\n";
    outputs.write("guide.sh", script);
    run_result run = ::run({"/bin/bash", outputs.path("guide.sh")}, dir.root);
    ASSERT_EQ(run.status, 0) << run.err;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (!blocks[i].shows_output) continue;
        bytes printed = outputs.read(std::to_string(i));
        EXPECT_EQ(std::string(printed.begin(), printed.end()), blocks[i].output)
            << "after\n"
            << blocks[i].commands;
    }

    // The disk, started from its folder as the guide says, under X at depth 24.
    std::string folder = dir.path("mydisk");
    ASSERT_TRUE(fs::exists(folder + "/mydisk"));
    x_server x(24);
    ASSERT_TRUE(x.ok());
    e2e::disk disk({}, folder, folder + "/mydisk");
    std::string id = disk.window();
    ASSERT_FALSE(id.empty()) << disk.errors();
    EXPECT_TRUE(window_shows(id, folder, 0)) << "the intro";
    e2e::click(id, e2e::link_spot(2));  // the first song, on its edited screen
    EXPECT_TRUE(window_shows(id, folder, 1)) << "the first song's screen";
    x_press(id, "Escape", false);
    EXPECT_EQ(disk.wait(), 0) << disk.errors();
}

}  // namespace
