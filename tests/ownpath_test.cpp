// The program's own path as the platform reads it, and the built disk run from
// copies whose paths are longer than any fixed buffer would hold.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "tests/files.h"
#include "tests/paths.h"
#include "tests/run.h"
#include "tests/scratch.h"

namespace {

TEST(OwnPath, ComesWholeWhereItFitsAndItsLengthAlways) {
    std::string own = std::filesystem::read_symlink("/proc/self/exe").string();
    uint32_t length = static_cast<uint32_t>(own.size());
    std::vector<char> buffer(length + 1, 'x');
    EXPECT_EQ(os_modulefilename(buffer.data(), length + 1), length);
    EXPECT_EQ(std::string(buffer.data()), own);
    // One byte short, or no buffer at all: the length, to ask again with.
    EXPECT_EQ(os_modulefilename(buffer.data(), length), length);
    EXPECT_EQ(os_modulefilename(nullptr, 0), length);
}

// A chain of folders below a scratch folder, made and removed one step at a
// time through folder handles, so that a depth past PATH_MAX works too.
class deep_folder {
  public:
    deep_folder(const scratch_dir& base, int steps) {
        fds.push_back(open(base.root.c_str(), O_RDONLY | O_DIRECTORY));
        for (int i = 0; i < steps; ++i) {
            names.push_back(std::string(100, 'd') + std::to_string(i));
            mkdirat(fds.back(), names.back().c_str(), 0700);
            fds.push_back(openat(fds.back(), names.back().c_str(), O_RDONLY | O_DIRECTORY));
        }
        path = base.root.string();
        for (const std::string& n : names) path += "/" + n;
    }
    ~deep_folder() {
        unlinkat(fds.back(), "musicdisk", 0);
        for (size_t i = names.size(); i > 0; --i)
            unlinkat(fds[i - 1], names[i - 1].c_str(), AT_REMOVEDIR);
        for (int fd : fds) close(fd);
    }

    void copy_in(const std::string& from) {
        std::vector<uint8_t> bytes = file_bytes(from);
        int fd = openat(fds.back(), "musicdisk", O_WRONLY | O_CREAT | O_TRUNC, 0755);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(fd);
    }

    // Runs the copy from its own folder with no display and a video driver SDL
    // does not have.
    run_result run() const {
        return ::run(
            {"./musicdisk"}, path, 60,
            {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=nonexistent", "SDL_AUDIODRIVER=dummy"});
    }

    std::string path;

  private:
    std::vector<std::string> names;
    std::vector<int> fds;
};

// The disk finds its pictures in its own file from wherever it lies: it gets
// as far as making its window, which is where it stops without a display.
TEST(OwnPath, TheDiskFindsItsArchiveFromAPathOfAnyLength) {
    struct depth_case {
        int steps;
        size_t longer_than;
    } cases[] = {{0, 0}, {6, 512}, {45, 4096}};
    for (const depth_case& c : cases) {
        scratch_dir base;
        deep_folder folder(base, c.steps);
        folder.copy_in(KORVITE_BUILD_DIR "/musicdisk");
        ASSERT_GT(folder.path.size() + sizeof "/musicdisk", c.longer_than);
        run_result r = folder.run();
        EXPECT_EQ(r.status, 1) << c.steps;
        const std::string& err = r.err;
        EXPECT_NE(err.find("korvite system panic: WinMain: could not create window"),
                  std::string::npos)
            << c.steps << " steps: " << err;
        EXPECT_EQ(err.find("l_loadfile"), std::string::npos) << c.steps << " steps: " << err;
    }
}

}  // namespace
