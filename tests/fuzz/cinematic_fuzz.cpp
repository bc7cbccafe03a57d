// Cinematic tracks: the input is a level's cinematic block. It is loaded over an actor list of
// the player and world objects, with made actors' sprites and the level's id table; each group is
// started and played for three seconds of frames. A track's next key frame must always lie inside
// the track, and the track inside the block.
#include <algorithm>

#include "framework/sprite/sprite.h"
#include "game/flow/game.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/world/cinematic_statics.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"
#include "tests/fuzz/fuzz.h"
#include "tools/formats/cinematic_block.h"

namespace {

constexpr int32_t kMaxGroups = 6, kFrames = 30, kIds = 10;

using mrc::om;

void addActor(int32_t id, ObjectType type, int32_t x, int32_t y) {
    Game::addCinematicActor(CObject::create(id, type, x << 14, y << 14, om()->newIntArray(50)));
}

// The level as a cinematic meets it; the tables the block fills are the loader's.
void prepareLevel() {
    CinematicStatics& c = Game::cinematics;
    c.s_cineActors = om()->newObjectArray(mrc::kClass_CObject, 8);
    c.s_cineActorCount = 0;
    addActor(1, ObjectType::kProp, 10, 20);
    addActor(2, ObjectType::kProp, 200, 100);
    addActor(3, ObjectType::kPropCopy, 50, 50);
    addActor(0, ObjectType::kPlayer, 100, 100);
    c.s_cineSprites = om()->newObjectArray(mrc::kClass_ASprite, 2);
    c.s_cineSpriteCount = 2;
    const std::vector<fuzz::Bytes> sprites = fuzz::spriteFiles();
    for (int32_t i = 0; i < 2; ++i) JArray::setRef(Game::cinematics.s_cineSprites, i, fuzz::loadedSprite(sprites[i]));
    c.s_levelKeyTables = om()->newObjectArray(mrc::kClass_ObjectArray, 3);
    JArray::setRef(Game::cinematics.s_levelKeyTables, 1, om()->newObjectArray(mrc::kClass_IntArray, kIds));
    for (int32_t i = 0; i < kIds; ++i)
        JArray::setRef(static_cast<JArray*>(JArray::getRef(Game::cinematics.s_levelKeyTables, 1)), i,
                       JArray::fillInts(om()->newIntArray(2), {i, kIds - 1 - i}));
    Game::stateStatics.s_frameTime = 100;
    Game::overlayStatics.s_gameState = 7;  // gameplay
    Game::overlayStatics.s_gameSubState = 0;
}

// Every track inside the block and 16-bit offsets, every next key frame inside its track.
void checkTracks(int32_t blockLength) {
    const CinematicStatics& c = Game::cinematics;
    for (int32_t t = 0; t < c.s_cineTrackCount; ++t) {
        const int32_t start = JArray::getShort(c.s_cineTrackStart, t) & 0xFFFF;
        const int32_t end = start + (JArray::getShort(c.s_cineTrackLength, t) & 0xFFFF);
        FUZZ_CHECK(end <= blockLength, "track %d ends at %d of a %d-byte block", t, end, blockLength);
        const int32_t pos = JArray::getInt(c.s_cineTrackPos, t);
        FUZZ_CHECK(pos == -1 || (pos >= start && pos < end), "track %d [%d, %d) at %d", t, start, end, pos);
    }
}

}  // namespace

VELTRANO_FUZZ_TARGET(cinematic) {
    fuzz::startGame();
    prepareLevel();
    ByteArray* block = fuzz::byteArray(data, size);
    Game::loadCinematicTracks(block);
    fuzz::settle();
    checkTracks(block->length);
    const int32_t groups = std::min(Game::cinematics.s_cineGroupCount, kMaxGroups);
    for (int32_t g = 0; g < groups; ++g) {
        Game::startCinematicGroup(g);
        fuzz::settle();
        checkTracks(block->length);
        for (int32_t f = 0; f < kFrames && !Game::isCinematicGroupDone(g); ++f) {
            Game::updateCinematics();
            fuzz::settle();
            checkTracks(block->length);
        }
        Game::stopCinematicGroup(g);
    }
    Game::resetAllCinematicTracks();
    Game::clearCinematicActors();
}

std::vector<fuzz::Bytes> seeds_cinematic() {
    using namespace formats;
    CinematicTrack walk{2, 1, 1, {{0, {cineCommand(21, {10, 20})}}, {5, {cineCommand(21, {90, 40}), cineCommand(22, {1})}}}};
    CinematicTrack made{3, 3, 1, {{0, {cineCommand(41, {5, 5}), cineCommand(42)}}, {3, {cineCommand(41, {30, 5})}}}};
    made.keys[0].commands[1].arguments = {1};
    CinematicTrack script{0, 1, 0, {{2, {cineCommand(37, {4}), cineCommand(36, {1, 2, 3, 4})}}, {4, {cineCommand(50)}}}};
    CinematicTrack player{2, 5, 0, {{1, {cineCommand(22, {2}), cineCommand(13, {1, 2}), cineCommand(23, {0, 0})}}}};
    player.keys[0].commands[1].arguments.push_back(9);
    return {cinematicBlock({{7, {walk, made}}, {8, {script, player}}}), cinematicBlock({{1, {}}}),
            cinematicBlock({{3, {{2, 1, 2, {}}, walk}}})};
}
