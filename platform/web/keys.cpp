// platform/web/keys.cpp -- key names to virtual-key codes.
#include "platform/web/keys.h"

#include <cstring>

#include "platform/messages.h"

namespace {

// Pairs a browser key code string with the virtual-key code it stands for.
struct named_key {
    const char* code;
    uint32_t vk;
};

// Left and right Shift, Control and Alt share one code each, and NumpadEnter gives the same code
// as Enter, so the engine cannot tell the two sides apart.
constexpr named_key named[] = {
    {"Escape", VK_ESCAPE},       {"Enter", VK_RETURN},
    {"NumpadEnter", VK_RETURN},  {"Space", VK_SPACE},
    {"Backspace", VK_BACK},      {"Tab", VK_TAB},
    {"ShiftLeft", VK_SHIFT},     {"ShiftRight", VK_SHIFT},
    {"ControlLeft", VK_CONTROL}, {"ControlRight", VK_CONTROL},
    {"AltLeft", VK_MENU},        {"AltRight", VK_MENU},
    {"Pause", VK_PAUSE},         {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT},       {"End", VK_END},
    {"Home", VK_HOME},           {"ArrowLeft", VK_LEFT},
    {"ArrowUp", VK_UP},          {"ArrowRight", VK_RIGHT},
    {"ArrowDown", VK_DOWN},      {"Insert", VK_INSERT},
    {"Delete", VK_DELETE},
};

// "KeyA" to "KeyZ", "Digit0" to "Digit9", "F1" to "F12": the code's last
// characters give the key.
uint32_t numbered(const char* code) {
    size_t n = strlen(code);
    if (n == 4 && strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z') return code[3];
    if (n == 6 && strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9')
        return code[5];
    // Worked example: "F10" has n == 3 and f becomes 1 * 10 + 0 = 10, giving VK_F1 + 9. "F13"
    // gives 13 and is refused with 0. "F0" fails the '1'..'9' test on its second character.
    if ((n == 2 || n == 3) && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
        uint32_t f = static_cast<uint32_t>(code[1] - '0');
        if (n == 3) {
            if (code[2] < '0' || code[2] > '9') return 0;
            f = f * 10 + static_cast<uint32_t>(code[2] - '0');
        }
        return f >= 1 && f <= 12 ? VK_F1 + f - 1 : 0;
    }
    return 0;
}

}  // namespace

uint32_t web::virtual_key(const char* code) {
    // Null or unknown names give 0, which callers take as no key. The named table is searched
    // before the numbered patterns.
    if (!code) return 0;
    for (const named_key& k : named)
        if (strcmp(code, k.code) == 0) return k.vk;
    return numbered(code);
}

bool web::system_key(uint32_t vk, bool alt) {
    // Alt held, the Alt key itself, or F10 (VK_F1 + 9) makes a key a system key.
    return alt || vk == VK_MENU || vk == VK_F1 + 9;
}
