// platform/web/desktop.cpp -- message boxes in the page, the screen kept awake
// for the run, the program's own file and the end of the run.
#include <emscripten.h>

#include <cstdio>

#include "platform/desktop.h"
#include "platform/web/web.h"

namespace {

// clang-format off
EM_JS(void, page_box, (const char* caption, const char* text, int32_t error),
      { Module.korvite.box(UTF8ToString(caption), UTF8ToString(text), error != 0); });
EM_JS(void, page_keep_awake, (int32_t awake), { Module.korvite.keep_awake(awake != 0); });
EM_JS(int32_t, page_disk_path, (char* buffer, int32_t size), {
    const path = Module.korvite.disk_path;
    if (size > 0) stringToUTF8(path, buffer, size);
    return lengthBytesUTF8(path);
});
// clang-format on

bool awake = false;

}  // namespace

// The box stays on the page, and the call returns at once: the run goes on to
// its end (the music stops) while the listener reads it.
void os_messagebox(os_window*, const char* text, const char* caption, uint32_t style) {
    fprintf(stderr, "%s: %s\n", caption, text);
    fflush(stderr);
    page_box(caption, text, (style & MB_ICONERROR) ? 1 : 0);
}

// The screensaver's counterpart in a browser is the screen going dark: it may
// (1) until the run asks the page to keep it awake (0).
int32_t os_getsaveractive() {
    return awake ? 0 : 1;
}

void os_setsaveractive(int32_t active) {
    awake = active == 0;
    page_keep_awake(awake ? 1 : 0);
}

void* os_instance() {
    static int token;
    return &token;
}

// The page puts the disk's archive into the in-memory file system and names it.
uint32_t os_modulefilename(char* buffer, uint32_t size) {
    return static_cast<uint32_t>(page_disk_path(buffer, static_cast<int32_t>(size & 0x7FFFFFFF)));
}

void os_exit(int code) {
    fflush(stdout);
    fflush(stderr);
    web::halt(code);
}
