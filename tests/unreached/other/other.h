// A library outside the check: its routines that nothing calls are not the check's to report.
#pragma once

int otherUsed(int x);
int otherUnused(int x);
inline int otherInlineUnused(int x) { return x * 5; }

struct OtherBox {
    int value = 0;
    int twice() const { return value * 2; }
    int thrice() const { return value * 3; }
};
