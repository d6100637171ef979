// The nearest-pixel stretch of one 660 x 300 frame of 5-6-5 onto a window
// surface of 0x00RRGGBB: one to one (a window), twice over (the window on a
// 3840 x 2160 desktop), over 1920 x 1080 and over 3840 x 2160 (fullscreen on
// the GDI-style path), and the same-layout copy of the DirectDraw-style blit;
// each beside memcpy of as many output bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/common/stretch.h"

namespace {

constexpr core::pixel_layout rgb565{2, 0xF800, 0x07E0, 0x001F, 0};
constexpr core::pixel_layout xrgb32{4, 0xFF0000, 0xFF00, 0xFF, 0};

struct picture {
    picture(int32_t width, int32_t height, core::pixel_layout layout)
        : bytes(size_t(width) * height * layout.bytes), memory{bytes.data(), width * layout.bytes,
                                                               width, height, layout} {
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    }
    std::vector<uint8_t> bytes;
    core::pixel_memory memory;
};

void report(benchmark::State& state, size_t output_bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * output_bytes));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// range(0) x range(1): the target's size; range(2): 1 for the same layout.
void BM_Stretch(benchmark::State& state) {
    bool alike = state.range(2) != 0;
    picture frame(660, 300, alike ? xrgb32 : rgb565);
    picture screen(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)),
                   xrgb32);
    core::pixel_rect all{0, 0, screen.memory.width, screen.memory.height};
    for (auto _ : state) {
        core::stretch(screen.memory, all, frame.memory);
        benchmark::ClobberMemory();
    }
    report(state, screen.bytes.size());
}

void BM_MemcpyOutput(benchmark::State& state) {
    size_t bytes = size_t(state.range(0)) * state.range(1) * 4;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    report(state, bytes);
}

}  // namespace

BENCHMARK(BM_Stretch)
    ->Args({660, 300, 0})
    ->Args({1320, 600, 0})
    ->Args({1320, 600, 1})
    ->Args({1920, 1080, 0})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyOutput)
    ->Args({660, 300})
    ->Args({1320, 600})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
