// tools/korvite/player.cpp -- the player korvite makes disks on.
#include "tools/korvite/player.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "app/disk.h"
#include "app/title.h"
#include "tools/korvite/tool.h"

static constexpr const char* player_name = "musicdisk-bare";

std::string player_beside() {
    return own_folder() + "/" + player_name;
}

std::string player_installed() {
    return own_folder() + "/" + KORVITE_PLAYER_FOLDER + "/" + player_name;
}

std::string korvite_player() {
    // The copy beside korvite is tried first and wins over the installed one when both are regular
    // files.
    for (const std::string& path : {player_beside(), player_installed()})
        if (std::filesystem::is_regular_file(path)) return path;
    return "";
}

size_t title_offset(const std::vector<uint8_t>& player, size_t* count) {
    const uint8_t* field = reinterpret_cast<const uint8_t*>(title_line);
    static_assert(sizeof title_line == title_field);
    size_t at = 0;
    *count = 0;
    // Each search resumes one byte past the last match, so overlapping occurrences are counted
    // too.
    for (auto it = player.begin();
         (it = std::search(it, player.end(), field, field + title_field)) != player.end(); ++it) {
        at = static_cast<size_t>(it - player.begin());
        ++*count;
    }
    // Two matches, or none, give SIZE_MAX; with exactly one, at holds that match's offset from the
    // start of the player.
    return *count == 1 ? at : SIZE_MAX;
}
