/*
 * Checks keyboard input for the device. `virtualKeyFromSdl` maps single SDL keycodes to device
 * virtual-key codes. `SdlKeyboard` keeps per-key state across a sequence of key-down and key-up
 * events, using Shift and the typed text to pick the device key. `vk::name` and `vk::fromName`
 * convert between key codes and names in both directions.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "host/sdl/sdl_keys.h"
#include "host/window/keys.h"

namespace {

// A result of 0 means the key has no device meaning, and the table lists such keys at its end.
TEST(SdlKeyMap, DesktopKeysBecomeTheDevicesVirtualKeys) {
    struct Case {
        SDL_Keycode sdl;
        uint32_t vk;
    };
    // Keypad `*` and `#` yield the same codes as F8 and F9 (119, 120), and volume up and down
    // yield those of F6 and F7 (117, 118). Letters and digits keep their ASCII codes, for example
    // `a` gives 65.
    const Case cases[] = {
        {SDLK_RETURN, 13},   {SDLK_KP_ENTER, 13}, {SDLK_LEFT, 37},     {SDLK_UP, 38},     {SDLK_RIGHT, 39},
        {SDLK_DOWN, 40},     {SDLK_KP_0, 96},     {SDLK_KP_1, 97},     {SDLK_KP_5, 101},  {SDLK_KP_9, 105},
        {SDLK_F1, 112},      {SDLK_F2, 113},      {SDLK_F3, 114},      {SDLK_F4, 115},    {SDLK_F6, 117},
        {SDLK_F7, 118},      {SDLK_F8, 119},      {SDLK_F9, 120},      {SDLK_a, 65},      {SDLK_m, 77},
        {SDLK_z, 90},        {SDLK_0, 48},        {SDLK_7, 55},        {SDLK_9, 57},      {SDLK_ESCAPE, 27},
        {SDLK_HOME, 36},     {SDLK_KP_MULTIPLY, 119}, {SDLK_HASH, 120}, {SDLK_VOLUMEUP, 117},
        {SDLK_VOLUMEDOWN, 118}, {SDLK_BACKSPACE, 8}, {SDLK_SPACE, 32},
        // No use on the device, or owned by the desktop.
        {SDLK_LSHIFT, 0},    {SDLK_LGUI, 0},      {SDLK_CAPSLOCK, 0},  {SDLK_PRINTSCREEN, 0},
    };
    // `SDL_GetKeyName` labels a failing entry so the faulty key can be seen in the output.
    for (const auto& c : cases)
        EXPECT_EQ(host::virtualKeyFromSdl(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
}

// '*' and '#' typed on the main keyboard are the phone's star and pound (F8, F9) on any layout, by
// the text SDL queued with the key-down or, without one, by Shift with 8 or 3; a key-up releases
// the device key its key-down pressed, whatever Shift did meanwhile.
TEST(SdlKeyboard, StarAndPoundAsTypedAndEachKeyReleasedAsItWasPressed) {
    // Mirrors the fields of an SDL key event. An empty `typed` means SDL queued no text with the
    // key, and `repeat` marks auto-repeat downs.
    struct Event {
        bool down;
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        uint16_t modifiers;
        const char* typed = "";
        bool repeat = false;
    };
    constexpr bool kDown = true, kUp = false;
    constexpr uint16_t kShift = KMOD_LSHIFT;
    // Shift's own events return 0 from the keyboard, so they never appear in the expected key
    // lists.
    const Event shiftDown{kDown, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, kShift};
    const Event shiftUp{kUp, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0};
    struct Case {
        const char* what;
        std::vector<Event> events;
        std::vector<std::string> keys;
    };
    // Each case is a named event sequence and the device keys it must produce, written as name
    // plus `down` or `up`.
    const Case cases[] = {
        {"US Shift+8",
         {shiftDown, {kDown, SDL_SCANCODE_8, SDLK_8, kShift, "*"}, {kUp, SDL_SCANCODE_8, SDLK_8, kShift}, shiftUp},
         {"F8 down", "F8 up"}},
        {"US Shift+3, Shift let go first",
         {shiftDown, {kDown, SDL_SCANCODE_3, SDLK_3, kShift, "#"}, shiftUp, {kUp, SDL_SCANCODE_3, SDLK_3, 0}},
         {"F9 down", "F9 up"}},
        {"no text (an input method took it): Shift+8 and Shift+3 as on a US layout",
         {shiftDown, {kDown, SDL_SCANCODE_8, SDLK_8, kShift}, shiftUp, {kUp, SDL_SCANCODE_8, SDLK_8, 0},
          {kDown, SDL_SCANCODE_3, SDLK_3, kShift}, {kUp, SDL_SCANCODE_3, SDLK_3, kShift}},
         {"F8 down", "F8 up", "F9 down", "F9 up"}},
        {"German: '*' is Shift with the '+' key, and Shift+8 is '('",
         {{kDown, SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, kShift, "*"}, {kUp, SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, 0},
          {kDown, SDL_SCANCODE_8, SDLK_8, kShift, "("}, {kUp, SDL_SCANCODE_8, SDLK_8, kShift}},
         {"F8 down", "F8 up", "8 down", "8 up"}},
        {"UK: '#' has a key of its own",
         {{kDown, SDL_SCANCODE_NONUSHASH, SDLK_HASH, 0, "#"}, {kUp, SDL_SCANCODE_NONUSHASH, SDLK_HASH, 0}},
         {"F9 down", "F9 up"}},
        {"plain digits and the keypad",
         {{kDown, SDL_SCANCODE_8, SDLK_8, 0, "8"}, {kUp, SDL_SCANCODE_8, SDLK_8, 0},
          {kDown, SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, kShift, "*"}, {kUp, SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 0},
          {kDown, SDL_SCANCODE_KP_8, SDLK_KP_8, 0, "8"}, {kUp, SDL_SCANCODE_KP_8, SDLK_KP_8, 0}},
         {"8 down", "8 up", "F8 down", "F8 up", "NUMPAD8 down", "NUMPAD8 up"}},
        {"a repeat after Shift was let go goes on with the star",
         {shiftDown, {kDown, SDL_SCANCODE_8, SDLK_8, kShift, "*"}, shiftUp, {kDown, SDL_SCANCODE_8, SDLK_8, 0, "8", true},
          {kUp, SDL_SCANCODE_8, SDLK_8, 0}},
         {"F8 down", "F8 down", "F8 up"}},
        {"Shift pressed after the digit: the digit is released",
         {{kDown, SDL_SCANCODE_8, SDLK_8, 0, "8"}, shiftDown, {kUp, SDL_SCANCODE_8, SDLK_8, kShift}, shiftUp},
         {"8 down", "8 up"}},
    };
    for (const Case& c : cases) {
        // A new keyboard per case keeps pressed-key state from one case out of the next.
        host::SdlKeyboard keyboard;
        std::vector<std::string> keys;
        for (const Event& e : c.events) {
            // Key-up passes no modifiers or text, so the key it releases can only come from what
            // that scancode's key-down pressed.
            const uint32_t key = e.down ? keyboard.keyDown(e.scancode, e.keycode, e.modifiers, e.repeat, e.typed)
                                        : keyboard.keyUp(e.scancode, e.keycode);
            // A returned 0 means no device key changed, and nothing is recorded.
            if (key != 0) keys.push_back(host::vk::name(key) + (e.down ? " down" : " up"));
        }
        EXPECT_EQ(keys, c.keys) << c.what;
    }
}

// The table shows `fromName` ignores case, accepts aliases such as `enter`, and reads decimal and
// `0x` hex numbers from 1 to 254. It returns 0 for empty, unknown or out-of-range input, such as
// `F13`, `NUMPAD10`, `255`, `-1` or a bare `0x`. The name `0` is the digit key, 48, not a number.
TEST(VirtualKeyNames, NamesAndNumbersReadBothWays) {
    struct Case {
        const char* name;
        uint32_t vk;
    };
    const Case cases[] = {
        {"RETURN", 13}, {"enter", 13}, {"Escape", 27}, {"HOME", 36},   {"LEFT", 37},  {"up", 38},
        {"RIGHT", 39},  {"DOWN", 40},  {"NUMPAD0", 96}, {"numpad9", 105}, {"F1", 112}, {"f9", 120},
        {"F12", 123},   {"A", 65},     {"z", 90},      {"0", 48},      {"9", 57},     {"LWIN", 91},
        {"65", 65},     {"0x0D", 13},  {"254", 254},
        {"", 0},        {"F13", 0},    {"F0", 0},      {"NUMPAD10", 0}, {"0", 48},    {"255", 0},
        {"-1", 0},      {"RETURNX", 0}, {"!", 0},      {"0x", 0},
    };
    // The quoted name in the failure message shows an empty string plainly.
    for (const auto& c : cases) EXPECT_EQ(host::vk::fromName(c.name), c.vk) << '"' << c.name << '"';

    // Every code reads back, those with no name of one digit included.
    for (uint32_t key = 1; key <= 254; ++key) EXPECT_EQ(host::vk::fromName(host::vk::name(key)), key) << host::vk::name(key);
    // The canonical name is `RETURN`, even though `enter` is also accepted on input.
    EXPECT_EQ(host::vk::name(13), "RETURN");
    // A code with no name is written as its decimal number, which `fromName` reads back, so the
    // round-trip loop covers every code.
    EXPECT_EQ(host::vk::name(200), "200");
}

}  // namespace
