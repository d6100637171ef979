// tests/make_support.cpp -- the fixture modules, folder listings, a made disk
// checked.
#include "tests/make_support.h"

#include <gmock/gmock.h>

#include "tests/paths.h"
#include "tools/tunegen/fixtures.h"

namespace fs = std::filesystem;

void expect_checks_clean(const std::string& disk, const std::string& modules,
                         const std::string& program) {
    // An empty program falls back to this build tree's KORVITE_TOOL; the disk goes right after the
    // verb "check", and the modules folder follows --modules.
    run_result checked =
        run({program.empty() ? KORVITE_TOOL : program, "check", disk, "--modules", modules});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_EQ(checked.err, "") << disk;
    // MatchesRegex has to match the whole output, so the summary must be its only line, ending in
    // one newline; any line of findings before it fails the check.
    EXPECT_THAT(checked.out, ::testing::MatchesRegex("0 errors, 0 warnings; [^\n]*\n")) << disk;
}

std::vector<std::string> disk_fixture_paths() {
    std::vector<std::string> paths;
    for (const disk_fixture& f : disk_fixtures)
        paths.push_back(std::string(KORVITE_FIXTURES_DIR) + "/" + disk_fixture_dir + "/" + f.file);
    return paths;
}

std::string copy_disk_fixtures(const scratch_dir& folder, const std::string& name) {
    std::string to = folder.path(name);
    fs::create_directories(to);
    for (const std::string& path : disk_fixture_paths())
        fs::copy_file(path, to + "/" + fs::path(path).filename().string());
    return to;
}

std::vector<std::string> listing(const std::string& root) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root))
        names.push_back(fs::relative(e.path(), root).string());
    // The directory iterator's order is unspecified; sorting makes listings comparable with ==.
    std::sort(names.begin(), names.end());
    return names;
}
