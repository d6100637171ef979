// platform/cli/desktop.cpp -- a command-line program's desktop: boxes are
// lines on stderr, there is no screensaver to switch.
#include <cstdio>
#include <cstdlib>

#include "platform/cli/cli.h"
#include "platform/desktop.h"

// What leads a box's line in place of its caption; null for the caption.
static const char* message_lead = nullptr;

void cli_message_lead(const char* lead) {
    message_lead = lead;
}

void os_messagebox(os_window*, const char* text, const char* caption, uint32_t) {
    fprintf(stderr, "%s: %s\n", message_lead ? message_lead : caption, text);
}

int32_t os_getsaveractive() {
    return 0;
}
void os_setsaveractive(int32_t) {}

void os_exit(int code) {
    fflush(stdout);
    std::exit(code);
}
