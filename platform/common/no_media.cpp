// platform/common/no_media.cpp -- no media controls, for programs without a
// desktop to offer them to.
#include "platform/media.h"

void os_mediastart(os_window*, const char*) {}
void os_mediaupdate(const os_media*) {}
void os_mediastop() {}
