// korvite list, cat, decode, check and show over every input of the fuzz
// corpora, seeds and regressions alike: the tool meets the same damaged files
// the engine's readers do, and must end each one with status 0 or 1, never
// with a signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/files.h"
#include "tests/paths.h"
#include "tests/run.h"
#include "tests/scratch.h"
#include "tools/korvite/archive_writer.h"

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<uint8_t>;

// The entries of an archive that korvite cats or decodes; the first few are
// enough, the rest take the same road.
constexpr size_t names_per_archive = 8;

void expect_clean_end(const scratch_dir& folder, const std::vector<std::string>& args,
                      const fs::path& input) {
    run_result r = korvite(args, folder.root);
    std::string command;
    for (const std::string& a : args) command += " " + a;
    EXPECT_TRUE(r.signal == 0 && r.status >= 0 && r.status <= 1)
        << "korvite" << command << " on " << input << ": "
        << (r.signal ? "signal " + std::to_string(r.signal) : "status " + std::to_string(r.status));
}

// Seeds and regressions of one target, in name order.
std::vector<fs::path> inputs_of(const std::string& target) {
    std::vector<fs::path> inputs;
    for (const char* kind : {"corpus", "regressions"}) {
        fs::path folder = fs::path(KORVITE_FUZZ_DIR) / kind / target;
        if (!fs::is_directory(folder)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

// The picture a target's input stands for, named for its reader, and the types
// to ask for: the JPEG target's first byte is the type it asks for.
struct picture {
    std::string name;
    bytes file;
    std::vector<std::string> types;
};

picture picture_of(const std::string& target, const bytes& input) {
    if (target == "jpeg") {
        if (input.empty()) return {"input.jpg", {}, {"0"}};
        return {"input.jpg", bytes(input.begin() + 1, input.end()), {std::to_string(input[0] % 5)}};
    }
    return {"input." + target, input, {"1", "2"}};
}

class ToolOnCorpus : public ::testing::TestWithParam<const char*> {};

TEST_P(ToolOnCorpus, EveryInputEndsInStatusZeroOrOne) {
    std::string target = GetParam();
    std::vector<fs::path> inputs = inputs_of(target);
    ASSERT_FALSE(inputs.empty()) << "no corpus for " << target;
    for (const fs::path& input : inputs) {
        scratch_dir folder;
        bytes contents = file_bytes(input);
        std::string file = folder.write("input", contents);
        expect_clean_end(folder, {"list", file}, input);
        expect_clean_end(folder, {"check", file}, input);
        expect_clean_end(folder, {"show", file, "0", "out.png", "--links"}, input);
        archive_found found = find_archive(contents.data(), contents.size());
        size_t names = std::min(found.rows.size(), names_per_archive);
        // A name the archive does not hold comes from the folder, which has none.
        expect_clean_end(folder, {"cat", file, "missing.gif"}, input);
        for (size_t i = 0; i < names; ++i) {
            expect_clean_end(folder, {"cat", file, found.rows[i].name}, input);
            expect_clean_end(folder, {"decode", found.rows[i].name, "--from", file}, input);
        }
        if (target == "archive" || target == "lzss" || target == "check") continue;
        picture p = picture_of(target, contents);
        folder.write(p.name, p.file);
        for (const std::string& type : p.types)
            expect_clean_end(folder, {"decode", p.name, "--type", type, "--ppm", "out.ppm"}, input);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpora, ToolOnCorpus,
                         ::testing::Values("gif", "rix", "jpeg", "lzss", "archive", "check"));

}  // namespace
