// fuzz/picture_in.cpp -- korvite's own picture readers (PNG through libpng,
// GIF through giflib, JPEG through libjpeg), which korvite fit runs on
// pictures from anywhere. Every input must end in a picture whose buffers
// match its size, or in false with a reason; nothing else is a finding's
// business but the sanitizers'.
#include <cstdlib>

#include "tools/korvite/picture_in.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    source_picture p;
    std::string error;
    if (!read_picture(file, &p, &error)) {
        if (error.empty()) abort();
        return 0;
    }
    size_t pixels = size_t(p.width) * size_t(p.height);
    if (p.width <= 0 || p.height <= 0 || p.rgb.size() != 3 * pixels) abort();
    if (!p.indices.empty() && (p.indices.size() != pixels || p.palette.size() > 768)) abort();
    return 0;
}
