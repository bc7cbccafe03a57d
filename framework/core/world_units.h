// The units of the world that the framework and the game share.
#pragma once

#include <cstdint>

// The game's fixed-point numbers (positions, speeds, gauges, angles) carry 14 fraction bits:
// v >> kFixed is the whole part, n << kFixed the whole number n in fixed point.
inline constexpr int32_t kFixed = 14;
inline constexpr int32_t kFraction = (1 << kFixed) - 1;

// Whole pixels of a fixed-point position (rounded down).
inline constexpr int32_t toPixels(int32_t fixed) { return fixed >> kFixed; }

// The map and the collision grids are made of square cells of kCell pixels.
inline constexpr int32_t kCellShift = 5;
inline constexpr int32_t kCell = 1 << kCellShift;
// A fixed-point position's cell is position >> kFixedCellShift.
inline constexpr int32_t kFixedCellShift = kCellShift + kFixed;
