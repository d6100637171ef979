// app/playtime.h -- the play time of the loaded song, drawn as minutes and
// seconds into the frame, right-aligned near the top of every screen.
//
// The player loop calls draw_time once per pass, after painting the screen and
// handling a click, before presenting. Player thread only.
#pragma once
#include <cstdint>

// The play time last computed, in ms, and its whole seconds, which are drawn:
// 0 before any song, held while no new value is computed (the song has ended).
extern uint32_t shown_ms;
extern int32_t shown_seconds;

// The loaded song's play time at clock value now (s_gettime), in ms: the time
// since its module started, less the pauses; a pause that still goes on
// counts up to its start.
uint32_t play_time(uint32_t now);

// Works out the play time from the player state (wall-clock time since the
// module started, less the pauses) unless no song plays or it has ended, and
// draws it with the digit font through pal16 into v_buffer: rows 38 to 49,
// the last column 509. Returns how many ms the time drawn stays the one to
// show: until its next second while it runs, a second otherwise.
uint32_t draw_time();
