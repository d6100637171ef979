// tools/korvite/player.h -- the player korvite makes disks on: where it is
// found, and where its caption's title field stands. Used by make, which sets
// the title, and by web, which reads a disk's title back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// musicdisk-bare beside korvite (a build tree), else in korvite's installed
// folder of programs; "" when neither is there.
std::string korvite_player();

// The two places korvite_player looks, for a message that names them.
std::string player_beside();
std::string player_installed();

// Where the compiled title line, the caption's title field, stands in a
// player: SIZE_MAX unless it stands there exactly once (*count says how often).
size_t title_offset(const std::vector<uint8_t>& player, size_t* count);
