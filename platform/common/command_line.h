// platform/common/command_line.h -- the program's arguments as the engine's
// entry takes them: one writable text, the arguments joined with single
// spaces. Used by the backends' process entries.
#pragma once
#include <string>
#include <vector>

namespace core {

// argv[1] to argv[argc - 1] joined, zero-terminated.
inline std::vector<char> command_line(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    return text;
}

}  // namespace core
