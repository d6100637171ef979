// tests/files.h -- what the tests and the benchmarks read back from files: a
// whole file in one call, and the binary PPM pictures korvite writes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The whole file; empty when it cannot be read.
inline std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::string file_text(const std::string& path) {
    std::vector<uint8_t> bytes = file_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A binary PPM of 8-bit channels ("P6", maxval 255, as korvite writes it):
// its size and its pixels, row by row, as 0x00RRGGBB. Width and height 0 and
// no pixels when file is not one.
struct ppm_picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

inline ppm_picture read_ppm(const std::vector<uint8_t>& file) {
    ppm_picture p;
    std::string text(file.begin(), file.end());
    int width = 0, height = 0, maxval = 0, header = 0;
    if (sscanf(text.c_str(), "P6 %d %d %d%n", &width, &height, &maxval, &header) != 3 ||
        maxval != 255 || width < 0 || height < 0)
        return p;
    size_t start = size_t(header) + 1;  // one white-space byte ends the header
    size_t count = size_t(width) * size_t(height);
    if (file.size() != start + 3 * count) return p;
    p.width = width;
    p.height = height;
    p.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* rgb = &file[start + 3 * i];
        p.pixels[i] = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
    }
    return p;
}
