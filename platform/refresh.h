// platform/refresh.h -- the end of every present: the wait for the display's
// next refresh.
//
// The player's loop has no pacing of its own; it runs at the display's rate
// because every present ends here, exactly once, whatever the present did.
#pragma once
#include <cstdint>

struct os_window;

// Called by v_present once per present, after s_lock has been left: also when
// the present showed nothing (a failed lock, no back buffer, a lost surface, a
// minimised window, a frame the window shows already), so that a present that
// drops its frame does not make the loop spin. Returns no sooner than the
// display of window can take the next frame (a backend without a refresh of
// its own to wait on keeps a frame clock: platform/common/pacing.h).
//
// still_ms is the caller's word that the frame it presented stays as it is
// for that long unless input reaches the window's procedure (0: no word).
// When the present gave the window nothing new to show (the frame was on it
// already, or the window is minimised or hidden), the wait may go on until
// still_ms have passed since the call; input reaching the window's procedure,
// or a change of the window (exposed, moved, resized, shown), ends it at the
// next refresh. So an unchanged frame costs one pass per change, not one per
// refresh.
//
// Returns at once on the main thread, which must keep serving input. A safe
// point of the calling thread (platform/thread.h): a stop asked for it ends
// the wait.
void os_waitrefresh(os_window* window, uint32_t still_ms);
