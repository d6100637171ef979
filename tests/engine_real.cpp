// tests/engine_real.cpp -- the SDL and the tools' backend set back with the
// engine: they keep nothing of a test's but the queue.
#include "platform/common/core.h"
#include "tests/engine.h"

void reset_backend() {
    core::reset_queue();
}
