// tests/make_support.h -- what the tests of korvite make and of the packages
// share: the fixture modules in a folder of the test's own; a folder's listing
// to show that nothing was left behind; korvite check's verdict on a disk made
// in a test. korvite itself runs through tests/run.h.
#pragma once
#include <string>
#include <vector>

#include "tests/run.h"
#include "tests/scratch.h"

// Copies the twelve modules of the disk fixtures into folder/name and returns
// that folder's path.
std::string copy_disk_fixtures(const scratch_dir& folder, const std::string& name);

// The fixture module files in the order make takes them (their names' order).
std::vector<std::string> disk_fixture_paths();

// Every name under root, hidden ones and those in subfolders too, sorted.
std::vector<std::string> listing(const std::string& root);

// korvite check of a disk with the folder of its modules passes clean:
// status 0, no error and no warning. program is the korvite that checks, ""
// for this build tree's.
void expect_checks_clean(const std::string& disk, const std::string& modules,
                         const std::string& program = "");
