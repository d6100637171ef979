// video/display.h -- the frame buffers and the way they reach the screen.
//
// v_initbuffer (called once by WinMain) fixes the frame's size and format,
// creates the window, sets up an output path and starts the player thread,
// which fills v_buffer and hands it to v_present once per frame. s_restore
// calls v_release, with s_lock held, on every shutdown road.
#pragma once
#include <cstdint>

#include "platform/window.h"
#include "video/pixelformat.h"

struct os_dc;
struct os_bitmap;

// The frame, fixed by v_initbuffer before the player thread starts.
extern int32_t v_width, v_height;
extern int32_t v_bpp;    // bits per pixel of the frame buffer: 16 or 32
extern int32_t v_pitch;  // bytes per frame row
extern int32_t v_size;   // bytes per frame buffer
extern v_pixelformat v_format;
// The two frame buffers, null until an output path is set up (and again after
// the GDI-style path is released); v_buffer is v_buffers[0], the one the player
// fills and presents.
extern uint8_t* v_buffers[2];
extern uint8_t* v_buffer;
// Non-zero while fullscreen output is asked for or active.
extern uint8_t v_fullscreen;
// Non-zero when the frame keeps its proportions on a client area of others
// (the switch "aspect"); set by v_initbuffer.
extern uint8_t v_aspect;
// The GDI-style path's memory context and the bitmaps that own v_buffers.
extern os_dc* v_dc;
extern os_bitmap* v_bitmaps[2];

// Frame of width x height at bpp (16 or 32) bits, fullscreen 1 or windowed 0
// unless the switches "gdi", "windowed" and "fullscreen" say otherwise.
// Fullscreen covers the screen; a window shows the frame at the largest whole
// multiple whose width is at most half the desktop's and whose height fits the
// desktop's (1 on desktops under twice the frame's width). Returns once the
// player thread runs; every failure on the way is fatal.
void v_initbuffer(int32_t width, int32_t height, int32_t bpp, int32_t fullscreen);
void v_initbuffer_gdi();

// Where the frame shows on a client area of width x height, in client pixels:
// all of it; with v_aspect the largest rectangle of the frame's proportions
// that fits, centred, the rest left to the window's black background. Both
// output paths present onto it, and the player maps clicks back through it.
os_rect v_framerect(int32_t width, int32_t height);

// Shows a frame buffer by the active path, under s_lock, then waits for the
// display's next refresh with the lock left, also when the frame was dropped;
// null is ignored (no lock, no wait). still_ms is the caller's word that the
// frame stays as it is that long unless input comes (0: no word): a present
// of a frame the window shows already may return as late as that
// (platform/refresh.h).
void v_present(uint8_t* buffer, uint32_t still_ms = 0);
// The GDI-style present; s_lock held by the caller.
void v_putbuffer(uint8_t* buffer);

// Releases whatever output path is set up; a second call finds nothing to do.
void v_release();

// The frame of width x height at bpp (16 or 32) bits in buffer, with no window
// and no output path: for the disk tools, which draw a frame with the player's
// own code (korvite show), and for tests and benchmarks of that code.
void v_setframe(uint8_t* buffer, int32_t width, int32_t height, int32_t bpp);
