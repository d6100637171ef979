// tests/package_support.cpp -- the tests' packages found and unpacked.
#include "tests/package_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/paths.h"
#include "tests/run.h"

std::string deb_of(const std::string& package) {
    std::error_code error;
    // The error code keeps a missing folder from throwing: the loop then runs zero times and the
    // result is "".
    for (const auto& e : std::filesystem::directory_iterator(KORVITE_PACKAGE_DIR, error)) {
        std::string name = e.path().filename().string();
        // The name plus "_" as a prefix keeps korvite from matching korvite-musicdisk_*.deb; of
        // several matches, the first the folder yields wins.
        if (name.rfind(package + "_", 0) == 0 && e.path().extension() == ".deb")
            return e.path().string();
    }
    return "";
}

void unpack_packages(const std::vector<std::string>& packages, const std::string& root) {
    for (const std::string& package : packages) {
        std::string deb = deb_of(package);
        // A missing .deb fails the test but lets the other packages unpack.
        if (deb.empty()) {
            ADD_FAILURE() << "no .deb of " << package << " in " << KORVITE_PACKAGE_DIR;
            continue;
        }
        run_result unpacked = run({"dpkg-deb", "-x", deb, root});
        EXPECT_EQ(unpacked.status, 0) << deb << ": " << unpacked.err;
    }
}
