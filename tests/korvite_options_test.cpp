// korvite's command lines, read by one parser for every verb: options anywhere
// among the operands, "--name value" and "--name=value", "--" ending the
// options, help wherever it is asked for, and every mistake said one way,
// "korvite VERB: ...", with the nearest valid word for a slip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gif_data.h"
#include "tests/run.h"
#include "tests/scratch.h"

namespace {

// A 3 x 2 GIF of four colours.
std::vector<uint8_t> six_pixel_gif() {
    return gif_data::gif_file(
        3, 2, {200, 100, 50, 0, 0, 255, 10, 20, 30, 255, 255, 255}, 1, 2,
        gif_data::sub_blocks(gif_data::pack_codes(2, {4, 0, 1, 2, 3, 0, 1, 5})));
}

class Options : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.write("six.gif", six_pixel_gif());
        dir.write("a.txt", std::string(300, 'a'));
    }
    scratch_dir dir;
};

TEST_F(Options, StandAnywhereTakeTheirValueEitherWayAndEndAtTheDoubleDash) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string out;  // "" for output not looked at
    } cases[] = {
        {"option first, value apart", {"decode", "--type", "1", "six.gif"}, "3 2 1\n"},
        {"option last, value joined", {"decode", "six.gif", "--type=1"}, "3 2 1\n"},
        {"a flag after the operands", {"pack", "packed", "a.txt", "--store"}, ""},
        {"an operand that looks like an option, after --", {"pack", "--", "--odd", "a.txt"}, ""},
    };
    for (const auto& c : cases) {
        run_result r = korvite(c.args, dir.root);
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        if (!c.out.empty()) {
            EXPECT_EQ(r.out, c.out) << c.what;
        }
    }
    // --store came after the files and still stored them; "--odd" is a file.
    EXPECT_NE(korvite({"list", "packed"}, dir.root).out.find("stored"), std::string::npos);
    run_result odd = korvite({"list", "--", "--odd"}, dir.root);
    EXPECT_EQ(odd.status, 0) << odd.err;
    EXPECT_EQ(odd.out.rfind("a.txt ", 0), 0u) << odd.out;
    // After --, "-h" is a name like any other, not a request for help.
    run_result named = korvite({"cat", "packed", "--", "-h"}, dir.root);
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.err, "korvite cat: l_loadfile: -h not found\n");
}

TEST_F(Options, HelpIsAnsweredWhereverItStandsWhateverElseIsWrong) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", "--bogus", "--help"},
          {"show", "-h"},
          {"make", "--title", "--help", "out"},
          {"fit", "a", "b", "c", "--help"}}) {
        run_result r = korvite(args, dir.root);
        EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
        EXPECT_EQ(r.out.rfind("usage: korvite " + args[0] + " ", 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

// Each mistake as the first line of stderr; a usage error then shows the
// verb's usage, a failure does not.
TEST_F(Options, EveryMistakeIsSaidOneWayWithTheNearestValidWord) {
    const struct {
        std::vector<std::string> args;
        std::string first_line;
        bool usage;
    } cases[] = {
        {{"fit", "a.png", "--size"}, "korvite fit: --size needs a value", true},
        {{"fit", "a.png", "b.gif", "--palette", "--dither"},
         "korvite fit: --palette needs a value",
         true},
        {{"pack", "--store=yes", "o", "a.txt"}, "korvite pack: --store takes no value", true},
        {{"check", "d", "--module", "x"},
         "korvite check: unknown option --module; did you mean --modules?",
         true},
        {{"show", "d", "0", "o", "--tmie", "1:00"},
         "korvite show: unknown option --tmie; did you mean --time?",
         true},
        {{"decode", "f", "--pal", "p"},
         "korvite decode: unknown option --pal; did you mean --palette?",
         true},
        {{"pack", "--fast", "o", "a.txt"}, "korvite pack: unknown option --fast", true},
        {{"show", "d", "0"}, "korvite show: no OUT given", true},
        {{"pack", "o"}, "korvite pack: no FILE given", true},
        {{"check", "a", "b"}, "korvite check: too many operands: b", true},
        {{"make", "out", "--title", "T"}, "korvite make: no --modules DIR given", true},
        {{"decode", "six.gif", "--type", "two"},
         "korvite decode: --type takes a number, not two",
         true},
        {{"list", "missing"},
         "korvite list: cannot read missing: No such file or directory",
         false},
        {{"chekc", "d"}, "korvite: unknown command chekc; did you mean check?", false},
        {{"mkae"}, "korvite: unknown command mkae; did you mean make?", false},
        {{"lis", "d"}, "korvite: unknown command lis; did you mean list?", false},
        {{"--verison"}, "korvite: unknown option --verison; did you mean --version?", false},
        {{"help", "shwo"}, "korvite: unknown command shwo; did you mean show?", false},
    };
    for (const auto& c : cases) {
        run_result r = korvite(c.args, dir.root);
        SCOPED_TRACE(c.first_line);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_EQ(first, c.first_line);
        bool usage = r.err.find("\nusage: korvite " + c.args[0] + " ") != std::string::npos;
        EXPECT_EQ(usage, c.usage) << r.err;
    }
    // A word far from every verb gets the list of them instead.
    run_result far = korvite({"unpack"}, dir.root);
    EXPECT_EQ(far.err.rfind("korvite: unknown command unpack\nusage:\n", 0), 0u) << far.err;
}

}  // namespace
