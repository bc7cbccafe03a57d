#include "host/sdl/sdl_keys.h"

#include <SDL.h>

#include "host/window/keys.h"

namespace host {
namespace {

// A held key by its scancode, or by its keycode when SDL knows no scancode for it.
uint32_t heldKeyId(int32_t scancode, int32_t keycode) {
    return scancode != SDL_SCANCODE_UNKNOWN ? static_cast<uint32_t>(scancode) : 0x80000000u | static_cast<uint32_t>(keycode);
}

// The phone's star or pound when the key typed '*' or '#', else 0. Only the keys of characters
// type them (the keypad's have keys of their own).
uint32_t starOrPound(int32_t keycode, uint16_t modifiers, std::string_view typed) {
    if (keycode < ' ' || keycode > '~') return 0;
    if (!typed.empty()) return typed == "*" ? vk::F8 : typed == "#" ? vk::F9 : 0;
    if ((modifiers & KMOD_SHIFT) == 0) return 0;
    return keycode == SDLK_8 ? vk::F8 : keycode == SDLK_3 ? vk::F9 : 0;
}

}  // namespace

uint32_t virtualKeyFromSdl(int32_t key) {
    if (key >= SDLK_a && key <= SDLK_z) return vk::letter(static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return vk::digit(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return vk::function(1 + (key - SDLK_F1));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return vk::numpad(1 + (key - SDLK_KP_1));
    switch (key) {
        case SDLK_KP_0: return vk::numpad(0);
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: return vk::Return;
        case SDLK_ESCAPE: return vk::Escape;
        case SDLK_HOME: return vk::Home;
        case SDLK_LEFT: return vk::Left;
        case SDLK_UP: return vk::Up;
        case SDLK_RIGHT: return vk::Right;
        case SDLK_DOWN: return vk::Down;
        case SDLK_BACKSPACE: return vk::Back;
        case SDLK_TAB: return vk::Tab;
        case SDLK_SPACE: return vk::Space;
        case SDLK_ASTERISK:
        case SDLK_KP_MULTIPLY: return vk::F8;
        case SDLK_HASH:
        case SDLK_KP_HASH: return vk::F9;
        case SDLK_VOLUMEUP: return vk::F6;
        case SDLK_VOLUMEDOWN: return vk::F7;
        default: return 0;
    }
}

uint32_t SdlKeyboard::keyDown(int32_t scancode, int32_t keycode, uint16_t modifiers, bool repeat,
                              std::string_view typed) {
    const uint32_t id = heldKeyId(scancode, keycode);
    // A repeat goes on with the key pressed first, whatever Shift has done since.
    if (auto held = m_pressed.find(id); repeat && held != m_pressed.end()) return held->second;
    uint32_t key = starOrPound(keycode, modifiers, typed);
    if (key == 0) key = virtualKeyFromSdl(keycode);
    if (key == 0) {
        m_pressed.erase(id);
        return 0;
    }
    m_pressed[id] = key;
    return key;
}

uint32_t SdlKeyboard::keyUp(int32_t scancode, int32_t keycode) {
    auto held = m_pressed.find(heldKeyId(scancode, keycode));
    // A key pressed before the window had the keyboard is released as it reads.
    if (held == m_pressed.end()) return virtualKeyFromSdl(keycode);
    const uint32_t key = held->second;
    m_pressed.erase(held);
    return key;
}

}  // namespace host
