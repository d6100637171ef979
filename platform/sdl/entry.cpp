// platform/sdl/entry.cpp -- the process entry: the arguments joined into one
// writable command line, as the engine's entry expects.
#define SDL_MAIN_HANDLED
#include "platform/entry.h"
#include "platform/common/command_line.h"
#include "platform/desktop.h"
#include "platform/sdl/sdl.h"
#include "platform/window.h"

int main(int argc, char** argv) {
    std::vector<char> cmdline = core::command_line(argc, argv);
    int32_t code = WinMain(os_instance(), nullptr, cmdline.data(), SW_SHOWDEFAULT);
    SDL_Quit();
    return code;
}
