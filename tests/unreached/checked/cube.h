// A routine of a file whose class is written on one line; and an override that the vtable of a
// class the program makes keeps alive though no call reaches it, which the check cannot tell
// from a reached one (see scripts/unreached --help): it is not reported.
#pragma once

int cubeOf(int x);

struct Solid {
    virtual ~Solid() = default;
    virtual int volume() const = 0;
    virtual int faces() const { return 0; }
};

struct Block : Solid {
    int volume() const override { return 8; }
    int faces() const override { return 6; }
};
