// platform/common/module_file.h -- the bytes of a module as the audio
// library's load call names them, for the backends that hand modules to
// libopenmpt whole (platform/sdl/audio.cpp, platform/web/audio.cpp).
#pragma once
#include <cstdint>
#include <vector>

// From memory: length bytes at file + offset (a length of 0 is no module).
// From a file: the file named file, from offset on, length bytes (0: to its
// end). False when the file cannot be read whole, is empty, or larger than the
// largest module the player takes (app/disk.h), which is never read.
bool module_bytes(bool memory, const char* file, uint32_t offset, uint32_t length,
                  std::vector<uint8_t>* bytes);
