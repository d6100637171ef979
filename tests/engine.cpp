// tests/engine.cpp -- the engine's state set back, its start, its window.
#include "tests/engine.h"

#include <cstring>
#include <vector>

#include "app/nowplaying.h"
#include "app/player.h"
#include "app/playtime.h"
#include "app/startup.h"
#include "data/archive.h"
#include "data/heap.h"
#include "pictures/picture.h"
#include "system/commands.h"
#include "system/sys.h"
#include "system/sys_testing.h"
#include "system/wndproc.h"
#include "video/convert.h"
#include "video/display.h"

void engine_reset() {
    // Given back through the engine's own steps, which also forget it:
    // v_release the GDI-style bitmaps or the display objects (dx_*), h_deinit
    // the heap, open_archive the archive's directory and path.
    v_release();
    h_deinit();
    open_archive("");
    media_stop();
    reset_backend();
    // system/sys.h; s_lock stays, one for the process however often set up.
    s_forget_panic();  // s_failed, and the fatal road's guard
    s_instance = nullptr;
    s_cmdline = nullptr;
    s_cmdshow = -1;
    s_hwnd = nullptr;
    strcpy(s_title, "korvite");
    for (auto& key : s_keys) key.store(0);
    s_escaped = 0;
    s_clearcommands();
    s_saverstate = 1;
    // system/wndproc.h
    s_mousex = 0;
    s_mousey = 0;
    s_clicked = 0;
    player_handle = nullptr;
    // video/display.h and video/convert.h
    v_width = v_height = v_bpp = v_pitch = v_size = 0;
    v_format = v_pixelformat{};
    v_buffers[0] = v_buffers[1] = v_buffer = nullptr;
    v_fullscreen = 0;
    v_aspect = 0;
    dx_convert = nullptr;
    // pictures/picture.h
    l_width = l_height = 0;
    memset(l_palette, 0, sizeof l_palette);
    // app/startup.h
    for (screen& s : screens) s.pixels = nullptr;
    links = digits = nullptr;
    pal16 = nullptr;
    // app/player.h and app/playtime.h
    cur_screen = 0;
    cur_song = -1;
    music = 0;
    music_sync = 0;
    music_length = 0;
    song_ended = 0;
    end_heard = 0;
    time_start = pause_start = pause_total = 0;
    shown_ms = 0;
    shown_seconds = 0;
}

void engine_init(const std::string& cmdline, int32_t cmdshow) {
    static std::vector<char> line;
    static int instance;  // any address: it only has to be set
    line.assign(cmdline.begin(), cmdline.end());
    line.push_back('\0');
    s_windows_init(&instance, nullptr, line.data(), cmdshow);
}

os_window* engine_window(int32_t width, int32_t height, int32_t x, int32_t y) {
    constexpr uint32_t style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
    os_windowclass wc{
        CS_HREDRAW | CS_VREDRAW, s_wndproc, s_instance, IDC_ARROW, BLACK_BRUSH, s_title};
    os_registerclass(&wc);
    os_rect r{0, 0, width, height};
    os_adjustwindowrect(&r, style, false);
    s_hwnd = os_createwindow(0, s_title, s_title, style, x, y, r.right - r.left, r.bottom - r.top,
                             s_instance);
    return s_hwnd;
}
