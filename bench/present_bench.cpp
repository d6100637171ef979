// Frames per second through the DirectDraw-style and the GDI-style paths under
// an X server of our own (depth 24, or KORVITE_BENCH_DEPTH), beside SDL's own
// blit of the same frame onto the same window's surface (scaled to it).
// KORVITE_BENCH_SCALE=2 makes the window twice the frame's size on a 3840 x 2160
// screen, as a window opens there. These run on the main thread, where presents
// are not paced; each frame differs from the last in one pixel, so that every
// one is shown. The last figures are the product's
// road, where another thread presents, held to the display's refresh, and the
// main thread serves it.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/messages.h"
#include "platform/window.h"
#include "system/sys.h"
#include "tests/display_support.h"
#include "tests/xserver.h"
#include "video/ddraw.h"
#include "video/display.h"

namespace {

// A frame the window does not show yet.
void next_frame() {
    v_buffer[0] ^= 1;
}

void fill_frame() {
    auto* frame = reinterpret_cast<uint16_t*>(v_buffer);
    for (int32_t i = 0; i < 660 * 300; ++i) frame[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
}

// Sets up the path asked for, giving the other one up; false if it cannot be had.
bool use_path(bool ddraw) {
    if (ddraw == (dx_ddraw != nullptr) && v_buffer) return true;
    v_release();
    if (ddraw) {
        if (!v_initbuffer_dx()) return false;
    } else {
        v_initbuffer_gdi();
    }
    fill_frame();
    return true;
}

void BM_DirectDrawPresent(benchmark::State& state) {
    if (!use_path(true)) {
        state.SkipWithError("no DirectDraw-style path on this display");
        return;
    }
    for (auto _ : state) {
        next_frame();
        v_present(v_buffer);
    }
    state.counters["frames/s"] =
        benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}

void BM_GdiPresent(benchmark::State& state) {
    use_path(false);
    for (auto _ : state) {
        next_frame();
        v_present(v_buffer);
    }
    state.counters["frames/s"] =
        benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}

void BM_SdlBlitSameFrame(benchmark::State& state) {
    SDL_Window* window = SDL_GetWindowFromID(1);
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(v_buffer, 660, 300, 16, 1320, SDL_PIXELFORMAT_RGB565);
    for (auto _ : state) {
        SDL_BlitScaled(source, nullptr, SDL_GetWindowSurface(window), nullptr);
        SDL_UpdateWindowSurface(window);
    }
    SDL_FreeSurface(source);
    state.counters["frames/s"] =
        benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}

// The product's road: a player thread presents, the main thread's message
// loop does the paint for it.
double frames_per_second_from_another_thread() {
    std::atomic<int64_t> frames{0};
    std::thread player([&] {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            next_frame();
            v_present(v_buffer);
            frames.fetch_add(1);
        }
        os_postquitmessage(0);
    });
    s_messageloop();
    player.join();
    return frames.load() / 2.0;
}

}  // namespace

BENCHMARK(BM_DirectDrawPresent)->MinTime(1.0);
BENCHMARK(BM_GdiPresent)->MinTime(1.0);
BENCHMARK(BM_SdlBlitSameFrame)->MinTime(1.0);

int main(int argc, char** argv) {
    const char* depth = getenv("KORVITE_BENCH_DEPTH");
    const char* scale = getenv("KORVITE_BENCH_SCALE");
    int32_t k = scale && atoi(scale) > 1 ? atoi(scale) : 1;
    x_server x(depth ? atoi(depth) : 24, false, k > 1 ? 3840 : 1280, k > 1 ? 2160 : 1024);
    if (!x.ok()) return 1;
    if (!open_window(k)) return 1;
    use_path(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (bool ddraw : {true, false})
        if (use_path(ddraw))
            printf("%s present from a player thread: %.0f frames/s\n",
                   ddraw ? "DirectDraw-style" : "GDI-style",
                   frames_per_second_from_another_thread());
    return 0;
}
