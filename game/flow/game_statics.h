// The statics of the game class `Game` that belong to the game itself (the framework keeps its own
// in GameBase and GameInput), and the Game class's static initialiser.
#pragma once

#include <cstdint>

class GameStatics {
public:
    // String constants held by the two tables of texts: seven, then the 28 pack names.
    static constexpr int32_t kConstantTextsFirst = 503;  // 503-509
    static constexpr int32_t kConstantTextCount = 7;
    static constexpr int32_t kPackNamesFirst = 510;  // 510-537
    static constexpr int32_t kPackNameCount = 28;

    static constexpr int32_t kEventActionLists = 20;
    static constexpr int32_t kMenuCount = 17;

    struct FlowStatics;  // game/flow/flow_statics.h
    static FlowStatics flowStatics;

    // The Game class's static initialiser: with the framework's blocks of Game it sets every start
    // value and builds the constant tables. Runs before QXLib's, so it reads no QXLib static.
    static void clinit();
};

namespace mrc {
// Registers every block of the game's statics (Game's, CObject's and the route finder's) and the
// initialisers with StaticClass; idempotent.
void registerGameStatics();
}  // namespace mrc
