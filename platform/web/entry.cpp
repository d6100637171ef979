// platform/web/entry.cpp -- the page's entry: the switches the page's address
// carries (after its "?") as one writable command line, then the engine's
// entry; its end is the end of the run.
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/entry.h"
#include "platform/web/web.h"

int main(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    std::vector<char> cmdline(line.begin(), line.end());
    cmdline.push_back('\0');
    int32_t code = WinMain(os_instance(), nullptr, cmdline.data(), SW_SHOWDEFAULT);
    web::halt(code);
}
