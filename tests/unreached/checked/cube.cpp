// A file whose one class is written on one line, and no other line that defines a class.
#include "checked/cube.h"

namespace { struct Cube { int of(int x) const { return x * x * x; } int unusedEdge() const { return 12; } }; }

int cubeOf(int x) { return Cube{}.of(x); }
