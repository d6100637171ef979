// tests/test_process.h -- children of a test end with it. A death test's child
// that hangs, or one left behind by a test that was killed, would otherwise
// outlive the test and hold its X server, its files or a core.
//
// The children gtest runs again from the start (the "threadsafe" death test
// style) are bounded as they start; statements of "fast" death tests, which
// run in a plain fork, call end_with_test first.
#pragma once

// In a child of the test process: killed as soon as the test's thread that
// started it ends, and killed by SIGALRM after seconds at the latest.
void end_with_test(int seconds);
