// End to end, under an X server of the test's own: a disk korvite make made
// of someone else's modules checks clean and plays, its window captioned with
// the disk's own title.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e_support.h"
#include "tests/make_support.h"
#include "tests/paths.h"
#include "tests/xserver.h"
#include "tools/tunegen/fixtures.h"

namespace {

const std::string fixtures = std::string(KORVITE_FIXTURES_DIR) + "/" + disk_fixture_dir;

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
    e2e::first_song played = e2e::play_first_song_and_escape(d, id);
    EXPECT_TRUE(played.heard) << d.errors();
    EXPECT_EQ(played.status, 0) << d.errors();
}

}  // namespace
