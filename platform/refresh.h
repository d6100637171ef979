// platform/refresh.h -- the end of every present: the wait for the display's
// next refresh.
//
// The player's loop has no pacing of its own; it runs at the display's rate
// because every present ends here, exactly once, whatever the present did.
#pragma once

struct os_window;

// Called by v_present once per present, after s_lock has been left: also when
// the present showed nothing (a failed lock, no back buffer, a lost surface, a
// minimised window, a frame the window shows already), so that a present that
// drops its frame does not make the loop spin. Returns no sooner than the
// display of window can take the next frame (a backend without a refresh of
// its own to wait on keeps a frame clock: platform/common/pacing.h). Returns at
// once on the main thread, which must keep serving input. A safe point of the
// calling thread (platform/thread.h): a stop asked for it ends the wait.
void os_waitrefresh(os_window* window);
