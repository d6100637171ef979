// cmake/sanitizer_options.cpp -- LeakSanitizer's and ThreadSanitizer's
// defaults for the programs of a sanitizer build (KORVITE_SANITIZE), beside
// the settings that make one.
//
// Leaks that libraries below SDL keep for the life of the process are not ours
// to free; LeakSanitizer reads this list when a program ends. The test
// programs link it in every tree, the disk in the address-sanitizer tree.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libSDL2-2.0.so\n";
}

// libpulse is not built with ThreadSanitizer, so the atomics by which it hands
// a mutex it has just made (lazily, on whichever thread comes first) to its
// other thread go unseen, and the first lock of that mutex on the other
// thread looks like a race. Locks inside libpulse are its own affair.
extern "C" const char* __tsan_default_suppressions() {
    return "race:pa_mutex_lock\n";
}

// The list above is used quietly: a program's error output holds its own
// words only, also where one of those leaks was found.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
