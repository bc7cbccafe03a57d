// The checked library's class: used and unused members, in its body and in its file.
#pragma once

#include <string>

#include "other/other.h"

// Its copy constructor and destructor are the compiler's: never reported.
struct Extent {
    int side = 0;
    std::string label;
};

// A copy in every file that includes it: reached when one copy is.
static inline int clampSide(int side) { return side < 0 ? 0 : side; }

class Shape {
public:
    explicit Shape(int side) : m_side(clampSide(side)) {}
    int area() const;
    int scaled(int by) const;
    int perimeter() const { return 4 * m_side; }
    int diagonalSquared() const { return 2 * m_side * m_side; }
    explicit operator bool() const { return m_side != 0; }
    Extent copyOf(const Extent& e) const {
        Extent copy = e;
        copy.side = m_side;
        return copy;
    }

private:
    int m_side;
};

inline int twiceArea(const Shape& s) { return 2 * s.area(); }
inline int halfArea(const Shape& s) { return s.area() / 2; }
