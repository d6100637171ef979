// tests/display_support.cpp -- the window without the player.
#include "tests/display_support.h"

#include "data/heap.h"
#include "platform/window.h"
#include "system/sys.h"
#include "system/wndproc.h"
#include "video/display.h"

bool open_window() {
    static char line[] = "";
    s_windows_init(line, nullptr, line, SW_SHOWDEFAULT);
    h_init(16 << 20);
    v_width = 660, v_height = 300, v_bpp = 16, v_pitch = 1320;
    v_format = v_pixelformat{16, 5, 6, 5, 11, 5, 0, 0xF800, 0x07E0, 0x001F, 0};
    os_windowclass wc{
        CS_HREDRAW | CS_VREDRAW, s_wndproc, s_instance, IDC_ARROW, BLACK_BRUSH, s_title};
    os_registerclass(&wc);
    s_hwnd = os_createwindow(0, s_title, s_title, WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                             CW_USEDEFAULT, CW_USEDEFAULT, v_width, v_height, s_instance);
    return s_hwnd != nullptr;
}
