// Preloaded into the music disk by the benchmarks that run it whole: passes
// every window surface update (where both output paths end) on to SDL and
//  - notes the moment of the first one on the monotonic clock, in nanoseconds,
//    in the file named by KORVITE_FIRST_FRAME;
//  - counts them in the 64-bit word at the start of the file named by
//    KORVITE_FRAME_COUNT, which the benchmark maps too and reads while the disk
//    runs.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
std::atomic<bool> noted{false};

void note_first_frame() {
    if (noted.exchange(true)) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* path = getenv("KORVITE_FIRST_FRAME"))
        if (FILE* f = fopen(path, "w")) {
            fprintf(f, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            fclose(f);
        }
}

std::atomic<uint64_t>* frame_counter() {
    const char* path = getenv("KORVITE_FRAME_COUNT");
    int fd = path ? open(path, O_RDWR) : -1;
    if (fd < 0) return nullptr;
    void* word = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return word == MAP_FAILED ? nullptr : static_cast<std::atomic<uint64_t>*>(word);
}
}  // namespace

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    using update_fn = int (*)(SDL_Window*);
    static update_fn next =
        reinterpret_cast<update_fn>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    static std::atomic<uint64_t>* counter = frame_counter();
    int result = next(window);
    note_first_frame();
    if (counter) counter->fetch_add(1, std::memory_order_relaxed);
    return result;
}
