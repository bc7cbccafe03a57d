// Level data linking: the input is a level's id table and objects (type and 20 parameters each),
// then an event script. The objects' links are resolved and the script's operands linked. A link
// kept in the id's own slot holds afterwards the id's index, or -1 (no link) when the id is not
// in the table: never the id itself, which later code would read as an index.
#include <array>

#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "game/world/cinematic_statics.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"
#include "tests/fuzz/fuzz.h"

namespace {

using enum ObjectType;
constexpr std::array<ObjectType, 19> kTypes = {
    kPlayer, kProp, kActor, kDoor, kTouchTrigger, kTimerTrigger, kExit, kMoverCountTrigger, kConditionTrigger,
    kAmbushSquad, kEnterLeaveTrigger, kSquadTrigger, kPlateGroup, kFollowerCountTrigger, kPickup, kBoss,
    kScriptedCharacter, kPartController, kCirclingFlyer};
constexpr int32_t kParams = 20, kMaxObjects = 16, kMaxKeys = 8;

using mrc::om;

// The slots of an object's links that hold their own id (target and key are one parameter).
std::vector<int32_t> ownSlots(ObjectType type, int32_t param2) {
    switch (type) {
        case ObjectType::kBoss: case ObjectType::kScriptedCharacter: case ObjectType::kPartController: return {6};
        case ObjectType::kCirclingFlyer: return {6, 17};
        case ObjectType::kPickup: return param2 >= 2 ? std::vector<int32_t>{2} : std::vector<int32_t>{};
        default: return {};
    }
}

}  // namespace

VELTRANO_FUZZ_TARGET(level_links) {
    fuzz::startGame();
    fuzz::Reader in(data, size);
    const int32_t keyCount = in.u8() % (kMaxKeys + 1);
    ObjectArray* keys = om()->newObjectArray(mrc::kClass_IntArray, keyCount);
    Game::cinematics.s_levelKeyTables = om()->newObjectArray(mrc::kClass_ObjectArray, 3);
    JArray::setRef(Game::cinematics.s_levelKeyTables, 1, keys);  // reachable while the rows are made
    for (int32_t k = 0; k < keyCount; ++k) {
        const int32_t id = in.s16(), index = in.s16();
        JArray::setRef(keys, k, JArray::fillInts(om()->newIntArray(2), {id, index}));
    }
    const int32_t objectCount = in.u8() % (kMaxObjects + 1);
    ObjectArray* objects = om()->newObjectArray(mrc::kClass_CObject, objectCount);
    Game::objects.s_scriptObjects = objects;
    std::vector<std::vector<int32_t>> before;
    for (int32_t i = 0; i < objectCount; ++i) {
        const ObjectType type = kTypes[in.u8() % kTypes.size()];
        IntArray* params = om()->newIntArray(kParams);
        std::vector<int32_t> values(kParams);
        for (int32_t p = 0; p < kParams; ++p) values[std::size_t(p)] = in.s16();
        std::copy(values.begin(), values.end(), params->elements());
        JArray::setRef(objects, i, CObject::create(i + 1, type, 0, 0, params));
        before.push_back(values);
    }
    Game::linkObjectKeys(objects, keys);
    fuzz::settle();
    for (int32_t i = 0; i < objectCount; ++i) {
        auto* o = static_cast<CObject*>(JArray::getRef(objects, i));
        const std::vector<int32_t>& was = before[std::size_t(i)];
        for (int32_t slot : ownSlots(o->m_type, was[2])) {
            const int32_t index = Game::findIndex(keys, was[std::size_t(slot)]);
            const int32_t expected = index < 0 ? -1 : index;
            FUZZ_CHECK(o->param(slot) == expected, "object %d (type %d): parameter %d holds %d for id %d, not %d", i,
                       typeCode(o->m_type), slot, o->param(slot), was[std::size_t(slot)], expected);
        }
    }
    Game::linkEventScript(keys, fuzz::byteArray(in.rest()));
    fuzz::settle();
    Game::objects.s_scriptObjects = nullptr;
}

std::vector<fuzz::Bytes> seeds_level_links() {
    fuzz::Bytes seed{3};
    for (int16_t v : {500, 2, 600, 7, 700, -1}) seed.insert(seed.end(), {uint8_t(v), uint8_t(v >> 8)});
    seed.push_back(4);
    const std::array<std::pair<uint8_t, std::pair<int32_t, int16_t>>, 4> objects = {
        {{15, {6, 500}}, {18, {6, 999}}, {14, {2, 600}}, {5, {7, 600}}}};  // type index, (param, id)
    for (const auto& [type, link] : objects) {
        seed.push_back(type);
        for (int32_t p = 0; p < kParams; ++p) {
            const int16_t v = p == link.first ? link.second : p == 6 ? int16_t(-1) : int16_t(0);
            seed.insert(seed.end(), {uint8_t(v), uint8_t(v >> 8)});
        }
    }
    // Script: 115 on object id 12, 127 on group 40, 184 on key 500.
    for (const std::vector<int16_t>& command : std::vector<std::vector<int16_t>>{{115, 12}, {127, 40}, {184, 500}}) {
        seed.push_back(uint8_t(command[0]));
        seed.push_back(uint8_t(command.size() - 1));
        for (std::size_t k = 1; k < command.size(); ++k) seed.insert(seed.end(), {uint8_t(command[k]), uint8_t(command[k] >> 8)});
    }
    return {seed, {0, 0}};
}
