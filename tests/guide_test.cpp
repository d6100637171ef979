// The disk makers' guide, docs/making-a-disk.md, followed as written: its
// shell blocks run in order in a scratch copy of the build folder (with
// ImageMagick as the editor), each output the guide shows compared with what
// the block printed, and the disk it makes started under an X server of the
// test's own, where the window must show exactly what korvite show drew. The
// blocks after the one that starts the disk put it on the web, where the web
// runtime is built.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e_support.h"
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
    std::string command = build + "/korvite show " + folder + "/mydisk " + std::to_string(screen) +
                          " " + out + " --time " + time + " > /dev/null";
    if (x_command(command, 20) != 0) return {};
    std::ifstream in(out, std::ios::binary);
    bytes file((std::istreambuf_iterator<char>(in)), {});
    size_t header = std::string("P6\n660 300\n255\n").size();
    if (file.size() != header + 3 * width * height) return {};
    std::vector<uint32_t> pixels(width * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* p = &file[header + 3 * i];
        pixels[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    return pixels;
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

// Runs blocks in folder (the build folder's copy dir, or a folder in it), one
// after another, as one shell script that stops at the first failing command,
// and compares what each printed with what the guide shows after it.
void follow(const scratch_dir& dir, const std::string& folder, const std::vector<block>& blocks) {
    scratch_dir outputs;
    std::string script =
        "set -e\nexport PATH=\"" + dir.path("bin") + ":$PATH\"\ncd \"" + folder + "\"\n";
    for (size_t i = 0; i < blocks.size(); ++i)
        script += "{\n" + blocks[i].commands + "} > " + outputs.path(std::to_string(i)) + "\n";
    outputs.write("guide.sh", script);
    run_result run = run_in(dir, "/bin/bash", {outputs.path("guide.sh")});
    ASSERT_EQ(run.status, 0) << run.err;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (!blocks[i].shows_output) continue;
        bytes printed = outputs.read(std::to_string(i));
        EXPECT_EQ(std::string(printed.begin(), printed.end()), blocks[i].output)
            << "after\n"
            << blocks[i].commands;
    }
}

TEST(Guide, ItsCommandsMakeADiskThatShowsWhatKorviteShowDrew) {
    std::vector<block> blocks = guide_blocks();
    ASSERT_GE(blocks.size(), 5u);
    // One block starts the disk; the test does that itself, under X.
    size_t start = 0;
    while (start < blocks.size() && blocks[start].commands != "./mydisk\n") start++;
    ASSERT_LT(start, blocks.size()) << "no block starts ./mydisk";
    std::vector<block> making(blocks.begin(), blocks.begin() + long(start));
    std::vector<block> web(blocks.begin() + long(start) + 1, blocks.end());

    scratch_dir dir;
    lay_out_build_folder(dir);
    follow(dir, dir.root.string(), making);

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

    // On the web: the two forms, as the guide writes them, in the disk's
    // folder (the browser tests play them).
    if (!KORVITE_WEB_BUILT) return;
    ASSERT_EQ(web.size(), 2u);
    follow(dir, folder, web);
    EXPECT_TRUE(fs::is_regular_file(folder + "/mydisk.html"));
    EXPECT_TRUE(fs::is_regular_file(folder + "/site/index.html"));
    EXPECT_TRUE(fs::is_regular_file(folder + "/site/tune12.it"));
}

}  // namespace
