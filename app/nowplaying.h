// app/nowplaying.h -- what the disk plays, as the desktop's media controls
// show it (platform/media.h): the status, the song with its title, artist and
// length, and the play time.
//
// The player thread offers the controls once the audio library runs
// (media_start) and tells them after every pass what has changed
// (media_pass); music_done withdraws them (media_stop) on the main thread,
// once the player thread has been stopped.
#pragma once
#include <cstddef>

void media_start();
void media_pass();
void media_stop();

// text as valid UTF-8: every byte that does not begin a whole UTF-8 character
// replaced by U+FFFD, and control characters by spaces. Into out, cut after a whole
// character to fit size bytes with the terminating zero.
void utf8_repair(const char* text, char* out, size_t size);
