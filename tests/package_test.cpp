// The two packages cpack makes, as a listener and a disk maker get them: what
// each holds and depends on, Debian's own checker on each, what installing the
// listener's would bring in, the listener's disk started through its launcher
// from another folder under an X server of the test's own, and the maker's
// korvite at work in an unpacked root, its web runtime too. The packages are made once, by the
// packages_made test, under a umask that keeps files private; the tests unpack
// them into scratch roots and never install them on the machine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/title.h"
#include "tests/e2e_support.h"
#include "tests/make_support.h"
#include "tests/package_support.h"
#include "tests/paths.h"
#include "tests/xserver.h"
#include "tools/tunegen/fixtures.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;

const std::string listener = "korvite-musicdisk", maker = "korvite";

// The DejaVu fonts and the picture libraries only korvite draws and reads
// with: a listener's installation brings in none of them.
const std::vector<std::string> makers_own = {"libfreetype6",      "libgif7",
                                             "libpng16-16",       "libjpeg62-turbo",
                                             "fonts-dejavu-core", "fonts-dejavu-extra"};

struct package_case {
    std::string name;
    std::vector<std::string> files;  // regular files, below the root
    bool only_these;                 // it holds these and nothing else
    std::vector<std::string> depends, never;
};

std::vector<std::string> listener_files() {
    std::vector<std::string> files = {
        "usr/bin/korvite-musicdisk",
        "usr/libexec/korvite-musicdisk/musicdisk",
        "usr/share/applications/korvite-musicdisk.desktop",
        "usr/share/icons/hicolor/48x48/apps/korvite-musicdisk.png",
        "usr/share/icons/hicolor/128x128/apps/korvite-musicdisk.png",
        "usr/share/icons/hicolor/256x256/apps/korvite-musicdisk.png",
        "usr/share/man/man1/korvite-musicdisk.1.gz",
        "usr/share/doc/korvite-musicdisk/copyright",
        "usr/share/doc/korvite-musicdisk/changelog.gz",
    };
    for (int n = 1; n <= 12; ++n) {
        char name[64];
        snprintf(name, sizeof name, "usr/share/korvite-musicdisk/tune%02d.it", n);
        files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<package_case> package_cases() {
    std::vector<std::string> makers_depends = {"libc6", "libstdc++6", "libsdl2-2.0-0",
                                               "libopenmpt0"};
    makers_depends.insert(makers_depends.end(), makers_own.begin(), makers_own.end());
    std::vector<std::string> listeners_never = makers_own;
    listeners_never.push_back(maker);
    std::vector<std::string> makers_files = {
        "usr/bin/korvite", "usr/libexec/korvite/musicdisk-bare", "usr/share/man/man1/korvite.1.gz",
        "usr/share/doc/korvite/copyright", "usr/share/doc/korvite/changelog.gz"};
    // korvite web's runtime, where it is built.
    if (KORVITE_WEB_BUILT)
        for (const char* name : {"index.html", "korvite.js", "korvite.wasm", "korvite-page.js",
                                 "korvite-audio.gzip", "LICENSES.txt"})
            makers_files.push_back(std::string("usr/share/korvite/web/") + name);
    return {
        {listener,
         listener_files(),
         true,
         {"libc6", "libstdc++6", "libsdl2-2.0-0", "libopenmpt0"},
         listeners_never},
        {maker, makers_files, false, makers_depends, {listener}},
    };
}

// The regular files below root, as paths relative to it, sorted.
std::vector<std::string> files_below(const std::string& root) {
    std::vector<std::string> files;
    for (const std::string& name : listing(root))
        if (fs::is_regular_file(root + "/" + name)) files.push_back(name);
    return files;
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

// The package names a Depends field lists, alternatives and versions aside,
// in their order, repeats kept.
std::vector<std::string> depended_on(std::string field) {
    std::replace(field.begin(), field.end(), '|', ',');
    std::vector<std::string> names;
    std::istringstream items(field);
    for (std::string item; std::getline(items, item, ',');) {
        item.erase(0, item.find_first_not_of(" \n"));
        std::string name = item.substr(0, item.find_first_of(" (:"));
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

std::string field(const std::string& deb, const std::string& name) {
    run_result r = run({"dpkg-deb", "--field", deb, name});
    EXPECT_EQ(r.status, 0) << deb << ": " << r.err;
    return r.out.substr(0, r.out.find_last_not_of('\n') + 1);
}

// The case of a package, by its name.
package_case case_of(const std::string& name) {
    for (const package_case& p : package_cases())
        if (p.name == name) return p;
    ADD_FAILURE() << "no case of " << name;
    return {};
}

class Package : public ::testing::TestWithParam<std::string> {};

TEST_P(Package, HoldsItsFilesEachOpenToAll) {
    const package_case p = case_of(GetParam());
    std::string deb = deb_of(p.name);
    ASSERT_FALSE(deb.empty());
    scratch_dir root;
    unpack_packages({p.name}, root.root.string());
    std::vector<std::string> held = files_below(root.root.string());
    if (p.only_these)
        EXPECT_EQ(held, p.files);
    else
        EXPECT_THAT(held, IsSupersetOf(p.files));
    // Packed by someone whose files are their own alone, and everyone's all the same.
    run_result contents = run({"dpkg-deb", "--contents", deb});
    ASSERT_EQ(contents.status, 0) << contents.err;
    EXPECT_EQ(closed_entries(contents.out), std::vector<std::string>{}) << contents.out;
}

TEST_P(Package, DependsOnWhatItsProgramsNeedEachOnce) {
    const package_case p = case_of(GetParam());
    std::string deb = deb_of(p.name);
    ASSERT_FALSE(deb.empty());
    std::string depends = field(deb, "Depends");
    std::vector<std::string> names = depended_on(depends);
    EXPECT_THAT(names, IsSupersetOf(p.depends)) << depends;
    for (const std::string& name : p.never)
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name << " in " << depends;
    for (const std::string& name : names)
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name << " in " << depends;
    EXPECT_EQ(field(deb, "Source"), "korvite");
    EXPECT_EQ(field(deb, "Section"), "sound");
    EXPECT_EQ(field(deb, "Priority"), "optional");
}

// lintian, Debian's own checker, finds no error and no warning.
TEST_P(Package, LintianFindsNoErrorOrWarning) {
    std::string deb = deb_of(GetParam());
    ASSERT_FALSE(deb.empty());
    run_result checked = run({KORVITE_LINTIAN, "--fail-on", "error,warning", deb}, "", 280);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    std::istringstream lines(checked.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
}

INSTANTIATE_TEST_SUITE_P(Packages, Package, ::testing::Values(listener, maker),
                         [](const auto& info) {
                             return info.param == listener ? std::string("Listeners")
                                                           : std::string("Makers");
                         });

// cpack makes the two .debs and one .tar.gz that holds what both hold.
TEST(Packages, TheTarballHoldsBothPackagesTrees) {
    std::vector<std::string> made;
    std::string tarball;
    for (const auto& e : fs::directory_iterator(KORVITE_PACKAGE_DIR)) {
        if (!e.is_regular_file()) continue;
        made.push_back(e.path().filename().string());
        if (made.back().ends_with(".tar.gz")) tarball = e.path().string();
    }
    ASSERT_EQ(made.size(), 3u) << ::testing::PrintToString(made);
    ASSERT_FALSE(deb_of(listener).empty());
    ASSERT_FALSE(deb_of(maker).empty());
    ASSERT_FALSE(tarball.empty());

    scratch_dir debs, tar;
    unpack_packages({listener, maker}, debs.root.string());
    ASSERT_EQ(run({"tar", "-xzf", tarball, "-C", tar.root.string()}).status, 0);
    std::vector<std::string> top = tar.names();
    ASSERT_EQ(top.size(), 1u) << "the .tar.gz holds one folder";
    EXPECT_EQ(files_below(tar.path(top[0])), files_below(debs.path("usr")));
}

// Installing the listener's package (simulated, as on a system that has
// nothing installed yet, so that everything it would bring in shows) pulls
// in SDL2 and libopenmpt and none of the maker's libraries or fonts. What
// its dependencies merely recommend is left out: SDL2's own libdecor
// recommends a cairo plugin, and cairo brings FreeType, libpng and a font.
TEST(ListenersPackage, InstallingItPullsInNothingOfTheMakers) {
    std::string deb = deb_of(listener);
    ASSERT_FALSE(deb.empty());
    scratch_dir state;
    state.write("status", std::string());
    run_result simulated = run({"apt-get", "install", "--simulate", "--no-install-recommends", "-o",
                                "Dir::State::status=" + state.path("status"), deb},
                               "", 120, {"LC_ALL=C"});
    ASSERT_EQ(simulated.status, 0) << simulated.out << simulated.err;
    std::vector<std::string> installed;
    std::istringstream lines(simulated.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Inst ", 0) == 0) installed.push_back(line.substr(5, line.find(' ', 5) - 5));
    EXPECT_THAT(installed,
                IsSupersetOf({listener, std::string("libsdl2-2.0-0"), std::string("libopenmpt0")}))
        << simulated.out;
    for (const std::string& name : makers_own)
        EXPECT_EQ(std::count(installed.begin(), installed.end(), name), 0)
            << name << " would come in:\n"
            << simulated.out;
}

// Started from a folder without modules, the launcher finds them, the first
// song plays and Escape ends the disk with 0.
TEST(ListenersPackage, LauncherFromAnotherFolderPlaysTheFirstSong) {
    scratch_dir root, elsewhere;
    unpack_packages({listener}, root.root.string());
    x_server x(24);
    ASSERT_TRUE(x.ok());
    e2e::disk d({}, elsewhere.root.string(), root.path("usr/bin/korvite-musicdisk"));
    std::string id = x_window(title_line);
    ASSERT_FALSE(id.empty()) << d.errors();
    e2e::first_song played = e2e::play_first_song_and_escape(d, id);
    EXPECT_TRUE(played.heard) << d.errors();
    EXPECT_EQ(played.status, 0) << d.errors();
}

// The launcher says what is missing when the modules' folder is not there.
TEST(ListenersPackage, LauncherWithoutTheModulesSaysSo) {
    scratch_dir root;
    unpack_packages({listener}, root.root.string());
    fs::remove_all(root.path("usr/share/korvite-musicdisk"));
    run_result started = run({root.path("usr/bin/korvite-musicdisk")}, root.root.string(), 20);
    EXPECT_EQ(started.status, 1);
    EXPECT_THAT(started.err,
                HasSubstr("korvite-musicdisk: cannot enter the folder of the modules"));
}

// The unpacked korvite checks the listener's disk clean, and finds its own
// player and the system's fonts to make a disk of other modules.
TEST(MakersPackage, ChecksTheListenersDiskAndMakesOneOfItsOwn) {
    scratch_dir root, made;
    unpack_packages({listener, maker}, root.root.string());
    std::string korvite = root.path("usr/bin/korvite");
    expect_checks_clean(root.path("usr/libexec/korvite-musicdisk/musicdisk"),
                        root.path("usr/share/korvite-musicdisk"), korvite);

    const std::string fixtures = std::string(KORVITE_FIXTURES_DIR) + "/" + disk_fixture_dir;
    run_result result = run(
        {korvite, "make", "--modules", fixtures, "--title", "Unpacked", made.path("musicdisk")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::is_regular_file(made.path("tune12.it")));
    expect_checks_clean(made.path("musicdisk"), made.root.string(), korvite);

    // It finds its installed web runtime to put the disk on the web.
    if (!KORVITE_WEB_BUILT) return;
    run_result web = run({korvite, "web", made.path("musicdisk"), made.path("disk.html")});
    EXPECT_EQ(web.status, 0) << web.err;
    EXPECT_TRUE(fs::is_regular_file(made.path("disk.html")));
}

}  // namespace
