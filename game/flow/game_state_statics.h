// The statics of `Game` that the frame step, the state machine, the start-up and loading states,
// the loader and the canvas's touch input own (the state, sub-step and history themselves are
// GameOverlay's, the pointer and key state GameInput's).
#pragma once

class GameStateStatics {
public:
    struct StateStatics;  // game/flow/state_statics.h
    static StateStatics stateStatics;

    // The start values (part of the Game class's static initialiser).
    static void initStateStatics();
};
