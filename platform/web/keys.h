// platform/web/keys.h -- the browser's key names as virtual-key codes. Kept
// apart from the browser so that the unit tests reach it.
#pragma once
#include <cstdint>

namespace web {

// The virtual-key code of a key by its KeyboardEvent.code ("Escape", "KeyA",
// "ArrowLeft", "F5", ...): the key's place on the keyboard, whatever the
// layout. 0 for a key the engine has no code for.
uint32_t virtual_key(const char* code);

// Whether a key message is a system one (WM_SYSKEYDOWN, WM_SYSKEYUP): with Alt
// held, Alt itself and F10, as the desktop sends them.
bool system_key(uint32_t vk, bool alt);

}  // namespace web
