// tests/roads_support.cpp -- start-up and a stand-in player for road tests.
#include "tests/roads_support.h"

#include <chrono>
#include <thread>

#include "data/heap.h"
#include "platform/audio.h"
#include "platform/messages.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "system/sys.h"
#include "system/wndproc.h"
#include "tests/engine.h"

stand_in player;

uint32_t stand_in_player(void*) {
    // exchange(0) clears s_escaped, so each Escape press ends at most one loop.
    while (s_keys[VK_ESCAPE].load(std::memory_order_relaxed) == 0 && s_escaped.exchange(0) == 0) {
        if (player.fail.load()) s_panic("player: %s", "the stand-in failed");
        os_enterlock(s_lock);
        // s_lock is held for lock_us, so the main thread can meet it taken.
        std::this_thread::sleep_for(std::chrono::microseconds(player.lock_us.load()));
        os_leavelock(s_lock);
        s_gettime();
        player.passes.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    au_stop();
    au_free();
    // This is a send and not a post, so the player waits here until the window has handled the
    // message.
    os_sendmessage(s_hwnd, WM_CLOSE, 0, 0);
    return 0;
}

void start_program(int32_t width, int32_t height) {
    // The counters are reset before the thread exists, because it reads and bumps them.
    player.fail = false;
    player.passes = 0;
    engine_init();
    h_init(1 << 16);
    s_stopsaver();
    if (!engine_window(width, height)) s_panic("WinMain: could not create window");
    os_showwindow(s_hwnd, s_cmdshow);
    s_begintimer();
    player_handle = os_createthread(stand_in_player, nullptr);
}

int32_t run_program() {
    int32_t code = s_messageloop();
    // A fatal error gives 1 whatever the message loop returned.
    return s_failed.load() ? 1 : code;
}
