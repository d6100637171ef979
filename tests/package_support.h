// tests/package_support.h -- the .debs that cpack made for the tests (the
// packages_made test fills KORVITE_PACKAGE_DIR before every test that needs
// them), found by package name and unpacked as installing lays them out.
#pragma once
#include <string>
#include <vector>

// The .deb of a package in KORVITE_PACKAGE_DIR; "" when there is none.
std::string deb_of(const std::string& package);

// Unpacks each package's files with dpkg-deb -x into root, as installing puts
// them under /; a failure of the test for each that cannot be unpacked.
void unpack_packages(const std::vector<std::string>& packages, const std::string& root);
