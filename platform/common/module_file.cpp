// platform/common/module_file.cpp -- a module's bytes, from memory or a file.
#include "platform/common/module_file.h"

#include <algorithm>
#include <cstdio>

#include "app/disk.h"

bool module_bytes(bool memory, const char* file, uint32_t offset, uint32_t length,
                  std::vector<uint8_t>* bytes) {
    if (!file) return false;
    if (memory) {
        if (length == 0) return false;
        // Here file points at the bytes themselves, not at a name; offset and length are used as
        // given.
        auto* start = reinterpret_cast<const uint8_t*>(file) + offset;
        bytes->assign(start, start + length);
        return true;
    }
    std::FILE* f = std::fopen(file, "rb");
    if (!f) return false;
    long size = -1;
    // If the seek fails, size stays -1 and ok is false.
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    // An offset equal to the size is refused as well, so at least one byte is read.
    bool ok = size > 0 && size <= largest_module && offset < static_cast<uint64_t>(size);
    if (ok) {
        long available = size - static_cast<long>(offset);
        // For example, size 1000, offset 200 and length 5000 read the remaining 800 bytes.
        long wanted = length == 0 ? available : std::min<long>(length, available);
        bytes->resize(static_cast<size_t>(wanted));
        ok = std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 &&
             std::fread(bytes->data(), 1, bytes->size(), f) == bytes->size();
    }
    std::fclose(f);
    return ok;
}
