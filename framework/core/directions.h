// The four directions as the key masks and the facing and movement codes give them: each is a
// pair of key bits, the arrow key's and its keypad digit's (up: arrow 0x2 and key 2, down: 0x4 and
// key 8, left: 0x8 and key 4, right: 0x10 and key 6), so that a key mask tests as a direction.
#pragma once

#include <cstdint>

inline constexpr int32_t kDirUp = 0x102;
inline constexpr int32_t kDirDown = 0x4004;
inline constexpr int32_t kDirLeft = 0x408;
inline constexpr int32_t kDirRight = 0x1010;
inline constexpr int32_t kDirVertical = kDirUp | kDirDown;
inline constexpr int32_t kDirHorizontal = kDirLeft | kDirRight;
inline constexpr int32_t kDirAny = kDirVertical | kDirHorizontal;
