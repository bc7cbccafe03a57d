// Action records growing an object's parameters, the prompts' animation target, and the small
// steps on instances and counters.
#include <gtest/gtest.h>

#include "framework/sprite/sprite_instance.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/world/world_operation_statics.h"
#include "runtime/core/arrays.h"
#include "runtime/lang/construct.h"
#include "tests/game/world_fixture.h"

namespace mrc::test {
namespace {

using Ints = std::vector<int32_t>;

// Animations 0-3 of two frames, each shown for one logic step.
formats::SpriteData twoFrameAnimations() {
    formats::SpriteData s;
    s.modules.push_back({formats::ModuleKind::Image, 1, 1, 0, 0, 0, {0}, {}});
    s.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    for (int32_t i = 0; i < 4; ++i) s.animations.push_back({{0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}});
    s.palettes = {{0xFF00FF00u}};
    return s;
}

class WorldOperationsTest : public WorldTest {
protected:
    static Ints ints(IntArray* a) { return Ints(a->elements(), a->elements() + a->length); }
    static ByteArray* data(std::initializer_list<int32_t> values) {
        ByteArray* a = om()->newByteArray(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (int32_t v : values) a->elements()[i++] = static_cast<int8_t>(v);
        return a;
    }
};

TEST_F(WorldOperationsTest, ActionRecordsGrowTheParametersBy17AndTheirValues) {
    struct Case {
        const char* name;
        std::vector<int32_t> bytes;
        int32_t offset, next, length, code;
        Ints values;  // from the old length + 17
    };
    const Case cases[] = {
        // '4': two values, little-endian and signed.
        {"platform", {9, '4', 2, 0x34, 0x12, 0xFE, 0xFF}, 1, 7, 45 + 17 + 2, '4', {0x1234, -2}},
        // '3': three more slots and [41] = -1.
        {"mover", {'3', 1, 5, 0}, 0, 4, 45 + 17 + 1 + 3, '3', {5, 0, 0, 0}},
        {"no values", {'4', 0}, 0, 2, 45 + 17, '4', {}},
        {"other code", {'5', 1, 5, 0}, 0, 0, 45 + 17, 0, {}},
        {"past the data", {'4', 3, 1, 0}, 0, 0, 45 + 17, 0, {}},  // 3 values announced, 1 there
        {"offset at the end", {'4'}, 0, 0, 45 + 17, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObject* o = object(1, 50, {{0, 11}, {15, 52}, {20, 7}, {41, 3}, {44, 99}}, 45);
        ByteArray* bytes = om()->newByteArray(static_cast<int32_t>(c.bytes.size()));
        for (std::size_t i = 0; i < c.bytes.size(); ++i) bytes->elements()[i] = static_cast<int8_t>(c.bytes[i]);
        EXPECT_EQ(CObject::parseActionData(o, 6, bytes, c.offset), c.next);
        ASSERT_EQ(o->m_params->length, c.length);
        EXPECT_EQ(o->param(0), 11);   // kept
        EXPECT_EQ(o->param(44), 99);  // kept
        EXPECT_EQ(o->param(15), c.code);
        EXPECT_EQ(o->param(20), 6);
        EXPECT_EQ(o->param(22), 0);
        EXPECT_EQ(o->param(25), -1);
        EXPECT_EQ(o->param(30), 0);
        EXPECT_EQ(o->param(41), c.code == '3' ? -1 : 3);
        const Ints all = ints(o->m_params);
        EXPECT_EQ(Ints(all.begin() + 45 + 17, all.end()), c.values);
    }
    // No data at all: 17 more, no record.
    CObject* o = object(2, 50, {}, 15);
    EXPECT_EQ(CObject::parseActionData(o, 3, nullptr, 4), 4);
    EXPECT_EQ(o->m_params->length, 32);
}

TEST_F(WorldOperationsTest, ThePromptsAnimationTargetPlaysAnimationThreeOnInstanceSix) {
    Game::stateStatics.hudInstances = om()->newObjectArray(kClass_CObject, Game::kInstanceSlots);
    auto* instance = mrc::newConstructed<ASpriteInstance>(newSprite(twoFrameAnimations()), 0, 0,
                                                          static_cast<ASpriteInstance*>(nullptr));
    Game::stateStatics.hudInstances->elements()[6] = instance;
    instance->setAnim(1);
    ASpriteInstance::statics.logicStepsThisFrame = 1;
    // No target: nothing plays.
    Game::setPlayerAnimState();
    EXPECT_EQ(instance->anim, 1);
    EXPECT_EQ(instance->aframe, 0);

    CObject* player = object(1, 0, {{6, 40}});
    CObject* a = object(2, 1, {{4, 40}});
    CObject* b = object(3, 3, {{4, 41}});
    Game::objects.s_player = player;
    Game::objects.s_type1Objects = list({a, b});
    Game::objects.s_selectedObject = b;
    struct Case {
        int32_t id, index;
        CObject* target;
    };
    for (const Case& c : {Case{-1, 5, b}, Case{7, 1, b}, Case{7, 0, a}, Case{40, -1, player}, Case{41, -1, b},
                          Case{42, -1, nullptr}, Case{7, 2, nullptr}}) {
        instance->setAnim(0);
        Game::setPlayerAnimTarget(c.id, c.index);
        EXPECT_EQ(Game::worldOperations.s_animTarget, c.target) << c.id << " " << c.index;
        EXPECT_EQ(instance->anim, c.target == nullptr ? 0 : 3) << c.id << " " << c.index;
    }
    // Without the player's id the first type-1/3 object of that id is taken.
    player->setParam(6, 0);
    Game::setPlayerAnimTarget(40, -1);
    EXPECT_EQ(Game::worldOperations.s_animTarget, a);

    // A set target: animation 3 starts once, then advances frame by frame.
    instance->setAnim(2);
    Game::setPlayerAnimState();
    EXPECT_EQ(instance->anim, 3);
    EXPECT_EQ(instance->aframe, 0);
    Game::setPlayerAnimState();
    EXPECT_EQ(instance->aframe, 1);
    // The prompts drive it while they wait.
    Game::initTimers(0);
    Game::waitForConfirm(false);
    EXPECT_EQ(instance->anim, 3);
    EXPECT_EQ(instance->aframe, 0);  // two frames: back to the first
}

TEST_F(WorldOperationsTest, InstancesScrollFivePixelsInPlayModeZeroAndSerialsCount) {
    CObject* o = object(1, 5, {}, 50, 10, 100);
    Game::scrollRight(o->m_sprite);
    EXPECT_EQ(o->m_sprite->y, 105 << 14);
    Game::scrollLeft(o->m_sprite);
    Game::scrollLeft(o->m_sprite);
    EXPECT_EQ(o->m_sprite->y, 95 << 14);
    Game::stateStatics.s_playMode = 2;
    Game::scrollRight(o->m_sprite);
    EXPECT_EQ(o->m_sprite->y, 95 << 14);
    Game::stateStatics.s_playMode = 0;
    Game::scrollRight(nullptr);

    Game::worldOperations.s_serial = 41;
    EXPECT_EQ(Game::nextSerial(), 41);
    EXPECT_EQ(Game::nextSerial(), 42);
    EXPECT_EQ(Game::worldOperations.s_serial, 43);
}

}  // namespace
}  // namespace mrc::test
