// korvite web as disk makers run it: the default disk written in both forms
// (what each holds, byte for byte where it carries the disk's files), folders
// made where missing, the disk's title on the page, and every refusal: a
// disk with errors, a disk without its archive, a module missing, a command
// line that names no disk, and a korvite whose web runtime is not there.
//
// korvite runs as a copy in a folder of its own, with a web runtime beside it
// as the build lays one out: the real page template and licences, and small
// stand-ins for the compiled player and the sound (the browser tests run the
// real ones), so that this test needs no WebAssembly toolchain and runs in
// every tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/title.h"
#include "tests/files.h"
#include "tests/paths.h"
#include "tests/run.h"
#include "tests/scratch.h"
#include "tools/korvite/archive_writer.h"

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<uint8_t>;

const std::string build = KORVITE_BUILD_DIR;
const std::string disk = build + "/musicdisk";
const std::string page_source = KORVITE_SOURCE_DIR "/platform/web";

std::string module_name(int n) {
    char name[16];
    snprintf(name, sizeof name, "tune%02d.it", n);
    return name;
}

// The archive the disk ends in, as packed.
bytes archive_of(const bytes& file) {
    archive_found found = find_archive(file.data(), file.size());
    EXPECT_EQ(found.state, archive_trailer::present);
    return bytes(file.begin() + long(found.start), file.end());
}

bytes from_base64(const std::string& text) {
    bytes out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : -1;
        if (v < 0) continue;
        bits = bits << 6 | uint32_t(v);
        if ((count += 6) >= 8) out.push_back(uint8_t(bits >> (count -= 8)));
    }
    return out;
}

// The text of the page's element of that id.
std::string element(const std::string& page, const std::string& id) {
    std::string open = "id=\"" + id + "\">";
    size_t from = page.find(open);
    if (from == std::string::npos) return "";
    from += open.size();
    return page.substr(from, page.find("</script>", from) - from);
}

size_t count_of(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) n++;
    return n;
}

// "OUT  "TITLE"  N bytes in F files": N as printed.
size_t printed_bytes(const std::string& out) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("  ([0-9]+) bytes in ([0-9]+) files?\n$"))) return 0;
    return std::stoul(m[1]);
}

// The runtime's stand-ins. The player's and the page's JavaScript hold what
// would end or change a script element if it stood in the page as it is.
const std::string engine_js = "var Module; // </script> <!-- a comment's </SCRIPT\n";
const std::string page_js = "window.page = '</script>';\n";
const bytes engine_wasm = {0, 'a', 's', 'm', 1, 0, 0, 0, 0xFF, 0x10};
const bytes audio = {0x1f, 0x8b, 8, 0, 1, 2, 3, 4, 5, 6};

// korvite, the player beside it and a web runtime, in a folder of their own.
struct tool_copy {
    tool_copy(bool with_runtime = true) {
        fs::copy_file(KORVITE_TOOL, dir.path("korvite"));
        fs::copy_file(build + "/musicdisk-bare", dir.path("musicdisk-bare"));
        if (!with_runtime) return;
        fs::create_directories(dir.path("web"));
        fs::copy_file(page_source + "/page/index.html", dir.path("web/index.html"));
        fs::copy_file(page_source + "/LICENSES.txt", dir.path("web/LICENSES.txt"));
        dir.write("web/korvite.js", engine_js);
        dir.write("web/korvite-page.js", page_js);
        dir.write("web/korvite.wasm", engine_wasm);
        dir.write("web/korvite-audio.gzip", audio);
    }
    // korvite web with args, in folder.
    run_result web(const scratch_dir& folder, std::vector<std::string> args) const {
        args.insert(args.begin(), {dir.path("korvite"), "web"});
        return run(args, folder.root.string());
    }
    scratch_dir dir;
};

TEST(WebTool, AFolderHoldsThePageTheRuntimeTheArchiveAndTheModules) {
    tool_copy tool;
    scratch_dir dir;
    run_result run = tool.web(dir, {disk, "site"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> names;
    size_t total = 0;
    for (const auto& e : fs::directory_iterator(dir.path("site"))) {
        names.push_back(e.path().filename().string());
        total += fs::file_size(e.path());
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"LICENSES.txt",       "archive.bin",     "index.html",
                                         "korvite-audio.gzip", "korvite-page.js", "korvite.js",
                                         "korvite.wasm"};
    for (int n = 1; n <= 12; ++n) expected.push_back(module_name(n));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(printed_bytes(run.out), total) << run.out;

    EXPECT_EQ(dir.read("site/archive.bin"), archive_of(file_bytes(disk)));
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(dir.read("site/" + module_name(n)), file_bytes(build + "/" + module_name(n)));
    std::string page = file_text(dir.path("site/index.html"));
    EXPECT_NE(page.find(std::string("<title>") + title_line + "</title>"), std::string::npos);
    EXPECT_NE(page.find("<script src=\"korvite.js\"></script>"), std::string::npos);
    EXPECT_EQ(dir.read("site/korvite.js"), bytes(engine_js.begin(), engine_js.end()));
    EXPECT_EQ(dir.read("site/korvite.wasm"), engine_wasm);
    EXPECT_EQ(dir.read("site/korvite-audio.gzip"), audio);
    EXPECT_NE(element(page, "korvite-disk").find("\"src\":\"archive.bin\""), std::string::npos);
    std::string licences = file_text(dir.path("site/LICENSES.txt"));
    EXPECT_NE(licences.find("OpenMPT Project Developers"), std::string::npos);
    EXPECT_NE(licences.find("chiptune3"), std::string::npos);
}

TEST(WebTool, ASinglePageHoldsEverythingInside) {
    tool_copy tool;
    scratch_dir dir;
    run_result run = tool.web(dir, {disk, "disk.html"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"disk.html"});
    std::string page = file_text(dir.path("disk.html"));
    EXPECT_EQ(printed_bytes(run.out), page.size()) << run.out;

    EXPECT_EQ(from_base64(element(page, "korvite-archive")), archive_of(file_bytes(disk)));
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(from_base64(element(page, "korvite-module-" + std::to_string(n))),
                  file_bytes(build + "/" + module_name(n)))
            << module_name(n);
    EXPECT_EQ(from_base64(element(page, "korvite-wasm")), engine_wasm);
    EXPECT_EQ(from_base64(element(page, "korvite-audio")), audio);
    // Every script element ends where it should: the JavaScript inside is
    // written so that it carries no "</script" or "<!--" of its own, and
    // means the same.
    EXPECT_EQ(count_of(page, "<script"), count_of(page, "</script>"));
    EXPECT_EQ(count_of(page, "<!--"), 1u) << "the licence's comment alone";
    EXPECT_NE(page.find("var Module; // <\\/script> \\x3C!-- a comment's <\\/SCRIPT"),
              std::string::npos);
    EXPECT_NE(page.find("window.page = '<\\/script>';"), std::string::npos);
    EXPECT_EQ(page.find("src=\""), std::string::npos) << "the page fetches a file";
    EXPECT_NE(page.find("OpenMPT Project Developers"), std::string::npos) << "no licence";
}

TEST(WebTool, MakesTheFoldersItWritesInto) {
    tool_copy tool;
    scratch_dir dir;
    run_result folder = tool.web(dir, {disk, "a/b/site"});
    EXPECT_EQ(folder.status, 0) << folder.err;
    EXPECT_TRUE(fs::is_regular_file(dir.path("a/b/site/index.html")));
    run_result page = tool.web(dir, {disk, "c/d/disk.HTML"});
    EXPECT_EQ(page.status, 0) << page.err;
    EXPECT_TRUE(fs::is_regular_file(dir.path("c/d/disk.HTML")));
}

// A disk as korvite make leaves it: the player with its caption field set to
// the disk's title, and the default disk's archive after it.
TEST(WebTool, ThePageIsTitledWithTheDisksTitle) {
    bytes player = file_bytes(build + "/musicdisk-bare");
    std::string field(title_line, sizeof title_line);
    std::string text(player.begin(), player.end());
    size_t at = text.find(field);
    ASSERT_NE(at, std::string::npos);
    std::string title = "Caf\xc3\xa9 & <Friends>";
    std::fill_n(player.begin() + long(at), sizeof title_line, 0);
    std::copy(title.begin(), title.end(), player.begin() + long(at));
    bytes archive = archive_of(file_bytes(disk));
    player.insert(player.end(), archive.begin(), archive.end());

    tool_copy tool;
    scratch_dir dir;
    dir.write("mine", player);
    for (int n = 1; n <= 12; ++n)
        dir.write(module_name(n), file_bytes(build + "/" + module_name(n)));
    run_result run = tool.web(dir, {"mine", "mine.html"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(
        file_text(dir.path("mine.html")).find("<title>Caf\xc3\xa9 &amp; &lt;Friends&gt;</title>"),
        std::string::npos);

    // A player of another build keeps its title elsewhere: the page takes the
    // disk's file name, and says so.
    bytes other = bytes{'a', ' ', 'p', 'l', 'a', 'y', 'e', 'r'};
    other.insert(other.end(), archive.begin(), archive.end());
    dir.write("Other Disk", other);
    run = tool.web(dir, {"Other Disk", "other.html"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(file_text(dir.path("other.html")).find("<title>Other Disk</title>"),
              std::string::npos);
    EXPECT_NE(run.err.find("the page is called \"Other Disk\""), std::string::npos) << run.err;
}

struct refusal {
    const char* what;
    std::vector<std::string> args;  // after "web"
    std::string says;               // on stderr
};

void PrintTo(const refusal& r, std::ostream* out) {
    *out << r.what;
}

class Refused : public ::testing::TestWithParam<refusal> {};

// The default disk with picture 7.gif cut short, its other pictures as they
// are: made once, from the pictures as the player loads them.
const bytes& broken_disk() {
    static const bytes made = [] {
        bytes file = file_bytes(disk);
        archive_found found = find_archive(file.data(), file.size());
        bytes broken(file.begin(), file.begin() + long(found.start));
        std::vector<packed_entry> entries;
        for (const archive_row& row : found.rows) {
            run_result cat = korvite({"cat", disk, row.name});
            bytes picture(cat.out.begin(), cat.out.end());
            if (row.name == "7.gif") picture.resize(picture.size() / 2);
            entries.push_back(pack_entry(row.name, picture, false));
        }
        EXPECT_TRUE(append_archive(broken, entries));
        return broken;
    }();
    return made;
}

// Each is refused with status 1 and writes nothing. In the folder: "disk",
// the default disk; "broken", the same with a picture cut short; "bare", the
// player without an archive, which finds its pictures as files beside it; the
// modules, and "mods" with all but tune05.it.
TEST_P(Refused, WithItsReasonAndNothingWritten) {
    scratch_dir dir;
    dir.write("disk", file_bytes(disk));
    dir.write("broken", broken_disk());
    dir.write("bare", file_bytes(build + "/musicdisk-bare"));
    for (const auto& e : fs::directory_iterator(build + "/assets"))
        dir.write(e.path().filename().string(), file_bytes(e.path().string()));
    for (int n = 1; n <= 12; ++n) {
        dir.write(module_name(n), file_bytes(build + "/" + module_name(n)));
        if (n != 5) dir.write("mods/" + module_name(n), file_bytes(build + "/" + module_name(n)));
    }

    const refusal& r = GetParam();
    tool_copy tool;
    std::vector<std::string> before = dir.names();
    run_result run = tool.web(dir, r.args);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
    EXPECT_EQ(dir.names(), before);
}

INSTANTIATE_TEST_SUITE_P(
    WebTool, Refused,
    ::testing::Values(
        refusal{"a picture cut short", {"broken", "out.html"}, "7.gif: error: "},
        refusal{"a disk with errors", {"broken", "site"}, "broken has errors"},
        refusal{"no archive", {"bare", "out.html"}, "bare ends in no archive of pictures"},
        refusal{"a module missing", {"disk", "site", "--modules", "mods"}, "tune05.it"},
        refusal{"no such disk", {"nothing", "site"}, "cannot read nothing"},
        refusal{"no OUT", {"disk"}, "usage: korvite web DISK OUT [--modules DIR]"},
        refusal{"no arguments", {}, "usage: korvite web"},
        refusal{"an unknown option", {"disk", "site", "--title", "x"}, "unknown option --title"},
        refusal{"--modules without DIR", {"disk", "site", "--modules"}, "usage: korvite web"}));

// A korvite without the web runtime beside it or installed says what to do.
TEST(WebTool, WithoutTheRuntimeSaysWhatToInstall) {
    tool_copy tool(false);
    scratch_dir dir;
    run_result run = tool.web(dir, {disk, "out.html"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the web runtime is not installed"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("emscripten"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.path("out.html")));
}

}  // namespace
