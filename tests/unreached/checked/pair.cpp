// A struct with an attribute between its key and its name.
#include "checked/forms.h"

namespace {
struct [[nodiscard]] Pair {
    int first, second;
    int sum() const { return first + second; }
    int unusedDifference() const { return first - second; }
};
}  // namespace

int pairSum(int x) { return Pair{x, 1}.sum(); }
