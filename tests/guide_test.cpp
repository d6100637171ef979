// The disk makers' guide, docs/making-a-disk.md, followed as written, both
// ways it says korvite may be had: from a build tree, and from the installed
// packages (unpacked into a scratch root). Its shell blocks run in order in a
// scratch folder that holds twelve modules of "your own" (with korvite and
// ImageMagick, as the editor, on the PATH), each output the guide shows is
// compared with what the block printed, and the disk it makes is started
// under an X server of the test's own, where the window must show exactly
// what korvite show drew. The blocks after the one that starts the disk put
// it on the web, in its folder, where the web runtime is built.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/files.h"
#include "tests/package_support.h"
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

// What korvite show draws for screen at time, as 0x00RRGGBB.
std::vector<uint32_t> shown_by_korvite(const std::string& korvite, const std::string& folder,
                                       int screen, const std::string& time) {
    std::string out = folder + "/shown.ppm";
    if (run({korvite, "show", folder + "/mydisk", std::to_string(screen), out, "--time", time})
            .status != 0)
        return {};
    return read_ppm(file_bytes(out)).pixels;
}

// Reads the window until it shows what korvite show draws for screen at the
// time the same picture of the window shows, for at most 8 s.
bool window_shows(const std::string& korvite, const std::string& id, const std::string& folder,
                  int screen) {
    for (int tries = 0; tries < 80; ++tries, usleep(100 * 1000)) {
        xwd_image image;
        if (!xwd_read(id, &image) || image.width != width || image.height != height) continue;
        std::string time = e2e::read_time(image, 24, false);
        if (time == "?") continue;
        std::vector<uint32_t> drawn = shown_by_korvite(korvite, folder, screen, time);
        std::vector<uint32_t> seen(image.pixels.size());
        for (size_t i = 0; i < seen.size(); ++i) seen[i] = image.pixels[i] & 0xFFFFFF;
        if (!drawn.empty() && seen == drawn) return true;
    }
    return false;
}

// Runs blocks in folder, one after another, as one shell script that stops at
// the first failing command, with the folder bin (ImageMagick as convert) and
// korvite_bin first on the PATH; compares what each printed with what the
// guide shows after it.
void run_blocks(const std::vector<block>& blocks, const std::string& folder, const std::string& bin,
                const std::string& korvite_bin) {
    scratch_dir outputs;
    std::string script = "set -e\nexport PATH=\"" + bin + ":" + korvite_bin + ":$PATH\"\n";
    for (size_t i = 0; i < blocks.size(); ++i)
        script += "{\n" + blocks[i].commands + "} > " + outputs.path(std::to_string(i)) + "\n";
    outputs.write("guide.sh", script);
    run_result result = run({"/bin/bash", outputs.path("guide.sh")}, folder);
    ASSERT_EQ(result.status, 0) << result.err;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (!blocks[i].shows_output) continue;
        bytes printed = outputs.read(std::to_string(i));
        EXPECT_EQ(std::string(printed.begin(), printed.end()), blocks[i].output)
            << "after\n"
            << blocks[i].commands;
    }
}

// Follows the guide with the korvite of folder korvite_bin first on the PATH.
void follow_guide(const std::string& korvite_bin) {
    std::vector<block> blocks = guide_blocks();
    ASSERT_GE(blocks.size(), 5u);
    // One block starts the disk; the test does that itself, under X.
    size_t start = 0;
    while (start < blocks.size() && blocks[start].commands != "cd mydisk\n./mydisk\n") start++;
    ASSERT_LT(start, blocks.size()) << "no block starts the disk";
    std::vector<block> making(blocks.begin(), blocks.begin() + long(start));
    std::vector<block> web(blocks.begin() + long(start) + 1, blocks.end());

    // Twelve modules of someone's own, and ImageMagick as convert.
    scratch_dir dir, tools;
    fs::create_directories(dir.path("my-tunes"));
    for (int n = 1; n <= 12; ++n) {
        char name[16];
        snprintf(name, sizeof name, "tune%02d.it", n);
        fs::copy_file(build + "/tunes/" + name, dir.path("my-tunes/" + std::string(name)));
    }
    fs::create_directories(tools.path("bin"));
    fs::create_symlink(KORVITE_CONVERT, tools.path("bin/convert"));
    run_blocks(making, dir.root.string(), tools.path("bin"), korvite_bin);

    // The disk carries the picture fitted from the editor's.
    std::string korvite = korvite_bin + "/korvite";
    std::string folder = dir.path("mydisk");
    ASSERT_TRUE(fs::exists(folder + "/mydisk"));
    run_result packed = ::run({korvite, "cat", "mydisk/mydisk", "1.gif"}, dir.root);
    bytes fitted = dir.read("pictures/1.gif");
    EXPECT_TRUE(packed.out == std::string(fitted.begin(), fitted.end()))
        << "mydisk's 1.gif is not pictures/1.gif";

    // The disk, started from its folder as the guide says, under X at depth 24.
    x_server x(24);
    ASSERT_TRUE(x.ok());
    e2e::disk disk({}, folder, folder + "/mydisk");
    std::string id = x_window("My First Disk");
    ASSERT_FALSE(id.empty()) << disk.errors();
    EXPECT_TRUE(window_shows(korvite, id, folder, 0)) << "the intro";
    e2e::click(id, e2e::link_spot(2));  // the first song, on its edited screen
    EXPECT_TRUE(window_shows(korvite, id, folder, 1)) << "the first song's screen";
    x_press(id, "Escape", false);
    EXPECT_EQ(disk.wait(), 0) << disk.errors();

    // On the web, from the disk's folder: the two forms (the browser tests
    // play them).
    if (!KORVITE_WEB_BUILT) return;
    ASSERT_EQ(web.size(), 2u);
    run_blocks(web, folder, tools.path("bin"), korvite_bin);
    EXPECT_TRUE(fs::is_regular_file(dir.path("mydisk.html")));
    EXPECT_TRUE(fs::is_regular_file(dir.path("mydisk-site/index.html")));
    EXPECT_TRUE(fs::is_regular_file(dir.path("mydisk-site/tune12.it")));
}

// In a build tree: its folder on the PATH, as the guide says.
TEST(Guide, WorksInTheBuildTree) {
    follow_guide(build);
}

// With the packages installed: korvite from the unpacked root's usr/bin, which
// finds the package's own player.
TEST(Guide, WorksWithTheInstalledPackages) {
    scratch_dir root;
    unpack_packages({"korvite-musicdisk", "korvite"}, root.root.string());
    follow_guide(root.path("usr/bin"));
}

}  // namespace
