// platform/desktop.h -- the desktop around the program: message boxes, the
// screensaver, the program's own file and the end of the process.
#pragma once
#include <cstdint>

struct os_window;

// Message box styles.
constexpr uint32_t MB_OK = 0x00;
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONINFORMATION = 0x40;

// Shows text in a box with an OK button, captioned caption and owned by owner
// (null: no owner), from the calling thread; returns once the user dismissed it.
// The text always also goes to stderr as one line; where no box can be shown the
// call returns at once.
void os_messagebox(os_window* owner, const char* text, const char* caption, uint32_t style);

// The screensaver's active state, 1 or 0, as far as the backend can tell (the
// SDL backend's is SDL's own switch, which is on when the program starts,
// whatever the X server's saver does). Setting it holds until it is set again
// or the session ends; the user's saved settings are not touched.
int32_t os_getsaveractive();
void os_setsaveractive(int32_t active);

// A token for the running program, never null.
void* os_instance();

// The full path of the program's own file. Returns its length in bytes, not
// counting the terminating zero, whatever size is; when that is less than size
// the path is in buffer whole and zero-terminated, otherwise the caller asks
// again with a buffer of length + 1 bytes. 0 (and buffer empty, if size allows)
// when the path cannot be had.
uint32_t os_modulefilename(char* buffer, uint32_t size);

// Ends the process through the standard library's exit routine: exit handlers run.
[[noreturn]] void os_exit(int code);
