// SDL key codes as the device's virtual keys.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace host {

// The device key an SDL keycode stands for, or 0 for keys the device has no use for (modifiers,
// the desktop's Windows keys, which the window manager owns). The phone's star and pound keys are
// F8 and F9 and its volume keys F6 and F7, so '*', '#' and the volume keys map there.
uint32_t virtualKeyFromSdl(int32_t sdlKeycode);

// One window's key-downs and key-ups as the device's keys. SDL names a key by what it types
// unshifted (Shift+8 on a US layout is SDLK_8), so a key-down that typed '*' or '#' is the phone's
// star or pound: the text SDL queued with it says so on any layout; without one (an input method
// took it), Shift with 8 or 3 does, as on a US layout. A key-up releases the device key its
// key-down pressed, whatever the modifiers are by then (Shift is often let go first).
class SdlKeyboard {
public:
    // The device key of a key-down, 0 for none. `typed`: the text queued with it, empty when none.
    uint32_t keyDown(int32_t scancode, int32_t keycode, uint16_t modifiers, bool repeat, std::string_view typed);
    // The device key of a key-up, 0 for none.
    uint32_t keyUp(int32_t scancode, int32_t keycode);

private:
    std::unordered_map<uint32_t, uint32_t> m_pressed;  // the device key each held key pressed
};

}  // namespace host
