// A header that no file of its library includes: its members reach the check through the file
// that includes every header of the library.
#pragma once

struct Ruler {
    int mark(int x) const { return x + 10; }
    int unmarked(int x) const { return x - 10; }
};
