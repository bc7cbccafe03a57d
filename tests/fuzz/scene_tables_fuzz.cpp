// Tagged scene streams: the input is one stream, read by all five parsers in turn as the level
// set-up reads its entries. Nothing may be read or written outside the stream or the tables
// (a checked array access would leave an exception pending), and the tables keep their shapes:
// a paint row per complete group, each row as wide as the widest group plus its two state values.
#include <algorithm>

#include "game/flow/game.h"
#include "game/objects/motion_table_statics.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "tests/fuzz/fuzz.h"

namespace {

using mrc::app;

void checkClean(const char* reader) {
    FUZZ_CHECK(app()->getPendingException() == nullptr, "%s left an exception pending", reader);
}

}  // namespace

VELTRANO_FUZZ_TARGET(scene_tables) {
    fuzz::startGame();
    Game::levelData = LevelDataStatics{};
    ByteArray* stream = fuzz::byteArray(data, size);
    Game::parseSceneData(stream);
    checkClean("parseSceneData");
    Game::parseSceneDataB(stream);
    checkClean("parseSceneDataB");
    Game::parseSceneDataC(stream);
    checkClean("parseSceneDataC");
    Game::parseParticleTypes(stream);
    checkClean("parseParticleTypes");
    Game::parsePaintEntries(stream);
    checkClean("parsePaintEntries");

    // Paint entries: the complete groups, each a count and that many values.
    int32_t groups = 0, widest = 0;
    for (std::size_t at = 0; at < size && at + 1 + 2 * std::size_t(data[at]) <= size; at += 1 + 2 * std::size_t(data[at])) {
        ++groups;
        widest = std::max<int32_t>(widest, data[at]);
    }
    ObjectArray* paint = Game::levelData.s_paintEntries;
    FUZZ_CHECK(!isNull(paint) && paint->length == groups, "%d paint rows for %d groups", isNull(paint) ? -1 : paint->length,
               groups);
    for (int32_t r = 0; r < groups; ++r) {
        auto* row = static_cast<ShortArray*>(JArray::getRef(paint, r));
        FUZZ_CHECK(!isNull(row) && row->length == widest + 2, "paint row %d is not %d wide", r, widest + 2);
        if (row->length > 15) FUZZ_CHECK(row->elements()[14] == 0 && row->elements()[15] == 0, "paint row %d keeps its state", r);
    }
    // Prompts: the last prompt always has its step list.
    ObjectArray* steps = Game::levelData.s_promptSteps;
    FUZZ_CHECK(!isNull(steps), "no prompt step table");
    if (steps->length > 0) FUZZ_CHECK(!isNull(JArray::getRef(steps, steps->length - 1)), "the last prompt has no steps");
    fuzz::settle();
    Game::levelData = LevelDataStatics{};
    Game::motionTables.s_kindBoxes = nullptr;
    Game::motionTables.s_itemOffsets = nullptr;
}

std::vector<fuzz::Bytes> seeds_scene_tables() {
    auto s16 = [](fuzz::Bytes& b, int v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    fuzz::Bytes a{'%', 2};
    s16(a, 120);
    s16(a, 100);
    a.push_back(')');
    for (int v : {-12, -44}) s16(a, v);
    a.push_back(2);
    for (int v : {24, 44}) s16(a, v);
    a.push_back('-');
    for (int v : {4, 2}) s16(a, v);
    a.push_back(2);
    for (int v : {-7, 3}) s16(a, v);
    fuzz::Bytes b{',', 1, 0, 100, 0, '+', 10, 0, 0xEC, 0xFF, '*', 0, 0, 200, 0, 1, 16, 0};
    fuzz::Bytes c{'.', 1, 3, 0, '/', 3, 0x90, 1, 0x2C, 1, 4, 0};
    fuzz::Bytes d{'0', 1, 4, 0, '1', 4, 100, 0, 30, 0, 3, 0, 150, 0};
    fuzz::Bytes paint{2, 1, 0, 2, 0, 0};
    return {a, b, c, d, paint, {}};
}
