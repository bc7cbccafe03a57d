#include "checked/shapes.h"

namespace {

// A class of the file's own: its members are inline too.
struct Square {
    int of(int x) const { return x * x; }
    int root(int x) const { return x < 2 ? x : x / 2; }
};

}  // namespace

int Shape::area() const { return Square{}.of(m_side); }
int Shape::scaled(int by) const { return clampSide(by) * m_side; }
