// platform/web/entry.cpp -- the page's entry: the switches the page's address
// carries (after its "?") as one writable command line, then the engine's
// entry; its end is the end of the run.
#include "platform/entry.h"
#include "platform/common/command_line.h"
#include "platform/desktop.h"
#include "platform/web/web.h"

int main(int argc, char** argv) {
    std::vector<char> cmdline = core::command_line(argc, argv);
    web::halt(WinMain(os_instance(), nullptr, cmdline.data(), SW_SHOWDEFAULT));
}
