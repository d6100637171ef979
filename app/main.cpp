// app/main.cpp -- the program's entry: start-up in its order, then the
// message loop.
#include <cstring>

#include "app/disk.h"
#include "app/startup.h"
#include "app/title.h"
#include "data/heap.h"
#include "platform/entry.h"
#include "system/sys.h"
#include "video/display.h"

int32_t WinMain(void* instance, void* previous, char* cmdline, int32_t cmdshow) {
    memcpy(s_title, title_line, sizeof title_line);
    s_windows_init(instance, previous, cmdline, cmdshow);
    h_init(player_heap_size);
    s_stopsaver();
    load_assets();
    v_initbuffer(frame_width, frame_height, frame_bits, 0);
    int32_t code = s_messageloop();
    // A fatal error met on the player thread ends the loop like a normal stop;
    // the process still reports the failure.
    return s_failed.load() ? 1 : code;
}
