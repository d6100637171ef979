// cmake/sanitizer_options.cpp -- LeakSanitizer's defaults for the programs of
// a sanitizer build (KORVITE_SANITIZE), beside the settings that make one.
//
// Leaks that libraries below SDL keep for the life of the process are not ours
// to free; LeakSanitizer reads this list when a program ends. The test
// programs link it in every tree, the disk in the address-sanitizer tree.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libSDL2-2.0.so\n";
}

// The list above is used quietly: a program's error output holds its own
// words only, also where one of those leaks was found.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
