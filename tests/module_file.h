// tests/module_file.h -- a module file opened with libopenmpt, the oracle
// of what a module holds (its title, its length) for tests and benchmarks.
#pragma once
#include <libopenmpt/libopenmpt.h>

#include <string>
#include <vector>

#include "tests/files.h"

// The module in the file at path, read whole; null when it does not load. The
// caller destroys it (openmpt_module_destroy).
inline openmpt_module* open_module_file(const std::string& path) {
    std::vector<uint8_t> bytes = file_bytes(path);
    return openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr);
}
