// A union with routines of its own.
#include "checked/forms.h"

namespace {
union Word {
    int value;
    float real;
    int low() const { return value & 0xFF; }
    int unusedHigh() const { return value >> 24; }
};
}  // namespace

int lowByte(int x) {
    Word word;
    word.value = x;
    return word.low();
}
