// tools/korvite/heap_plan.cpp -- h_alloc's placement rule over a list of
// requests.
#include "tools/korvite/heap_plan.h"

#include <algorithm>

namespace {

int32_t largest_alignment(const std::vector<heap_request>& requests) {
    int32_t a = 0;
    for (const heap_request& r : requests) a = std::max(a, r.alignment);
    return a;
}

}  // namespace

// Addresses are counted from the aligned address below the block: the block
// starts at offset, and a request of exponent a starts at the next multiple of
// 2^a, which is where h_alloc puts it on the real address.
heap_outcome plan_at(const std::vector<heap_request>& requests, int64_t offset, int64_t heap_size) {
    heap_outcome o{0, 0, -1};
    int64_t next = offset;
    for (size_t i = 0; i < requests.size(); ++i) {
        int64_t align = int64_t{1} << requests[i].alignment;
        int64_t start = (next + align - 1) & ~(align - 1);
        o.gaps += start - next;
        next = start + requests[i].size;
        if (o.first_short < 0 && next - offset > heap_size) o.first_short = static_cast<int32_t>(i);
    }
    o.used = next - offset;
    return o;
}

heap_outcome plan_heap(const std::vector<heap_request>& requests, int64_t heap_size) {
    int64_t period = int64_t{1} << largest_alignment(requests);
    heap_outcome worst = plan_at(requests, 0, heap_size);
    for (int64_t offset = general_heap_alignment; offset < period;
         offset += general_heap_alignment) {
        heap_outcome o = plan_at(requests, offset, heap_size);
        if (o.used > worst.used) worst = o;
    }
    return worst;
}
