// data/names.h -- file names compared as the player compares them: the ASCII
// letters A to Z equal a to z, every other byte equals only itself.
//
// The archive finds its entries this way (data/archive.cpp) and the picture
// front end its readers by extension (pictures/picture.cpp); the disk tools
// use the same rule where they judge or name what the player will look up
// (korvite pack, check, fit, show). Plain bytes: no locale, no state.
#pragma once
#include <cstddef>
#include <cstdint>

// c with A to Z made a to z; any other byte as it is.
inline constexpr char fold_name_byte(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether name and stored are one name, letter case aside. name ends at its
// zero; stored at its zero or after field bytes, whichever comes first, so
// that a name filling an archive row's field is never read past.
inline constexpr bool same_name(const char* name, const char* stored, size_t field = SIZE_MAX) {
    for (size_t i = 0; i < field; ++i) {
        if (fold_name_byte(name[i]) != fold_name_byte(stored[i])) return false;
        if (name[i] == '\0') return true;
    }
    return name[field] == '\0';
}
