// tests/engine_fake.cpp -- the fake backend set back with the engine: its
// record, failures, settings and windows, and the queue.
#include "platform/fake/fake.h"
#include "tests/engine.h"

void reset_backend() {
    fake::reset();
}
