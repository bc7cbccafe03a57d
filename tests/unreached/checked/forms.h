// The routines of the files that each hold one more form of a class or an inline routine in a
// .cpp file: each form alone must have its file built with its inline routines kept, so that the
// one routine of it that nothing calls is reported.
#pragma once

int tripled(int x);  // checked/constants.cpp: constexpr functions
int counted();       // checked/counter.cpp: a one-line static struct
int pairSum(int x);  // checked/pair.cpp: a struct with an attribute
int lowByte(int x);  // checked/word.cpp: a union
int tallied(int x);  // checked/tally.cpp: a struct without a name
// checked/hidden.cpp: a class the scan does not see, in a file whose comment says inline
int hiddenShown();
