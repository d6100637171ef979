// tools/korvite/heap_plan.h -- whether a disk's long-lived buffers fit the
// player's internal heap, for korvite check.
//
// The player takes, from one heap of player_heap_size bytes (app/disk.h), the
// pixels of its eighteen pictures, the palette table and, on the
// DirectDraw-style path, two frame buffers, in that order, each with its own
// alignment.
// Each allocation starts at the first address past the previous one that
// meets its alignment, as h_alloc places it; the gaps depend on where the
// block lies, which the general heap only promises to align to 16 bytes. So
// the plan tries every such start and keeps the worst.
#pragma once
#include <cstdint>
#include <vector>

// The least alignment of a block from the general heap (malloc on x86-64).
inline constexpr int64_t general_heap_alignment = 16;

struct heap_request {
    int64_t size;
    int32_t alignment;  // exponent: aligned to 2^alignment bytes
};

struct heap_outcome {
    int64_t used;         // bytes from the block's start to the end of the last request
    int64_t gaps;         // of those, skipped for alignment
    int32_t first_short;  // the first request that does not fit in heap_size; -1 if all do
};

// The requests in order, from a block that starts offset bytes past an address
// aligned to the largest alignment asked for.
heap_outcome plan_at(const std::vector<heap_request>& requests, int64_t offset, int64_t heap_size);

// The worst of plan_at over every offset the general heap's alignment allows.
heap_outcome plan_heap(const std::vector<heap_request>& requests, int64_t heap_size);
