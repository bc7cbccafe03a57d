// A struct without a name, declared with its one object after `static`.
#include "checked/forms.h"

static struct {
    int total = 0;
    int add(int x) { return total += x; }
    int unusedClear() { return total = 0; }
} tally;

int tallied(int x) { return tally.add(x); }
