// tools/korvite/modules.h -- whether the audio library will play a module
// file, for korvite check: read as the player's audio layer reads it, and
// handed to libopenmpt.
#pragma once
#include <string>

#include "tools/korvite/check.h"

// The module name in folder dir.
module_facts check_module(const std::string& dir, const std::string& name);
