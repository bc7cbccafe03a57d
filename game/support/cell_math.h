// Division that rounds toward minus infinity, for pixels to cells: a point left of or above an
// origin lies in cell -1, not 0.
#pragma once

#include <cstdint>

#include "framework/core/world_units.h"

// a / b rounded down, for either sign of a and b.
inline int32_t floorDiv(int32_t a, int32_t b) {
    const int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The left (or top) pixel of the cell that holds pixel v.
inline int32_t floorToCell(int32_t v) { return floorDiv(v, kCell) * kCell; }
