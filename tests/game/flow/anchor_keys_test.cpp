// The draw-order keys of the display lists: the paint priority by type (layered) and the
// position key with its raised parts, links and per-type keys.
#include <gtest/gtest.h>

#include "game/flow/object_list_statics.h"
#include "tests/game/world_fixture.h"

namespace {

using namespace mrc;

class AnchorKeysTest : public test::WorldTest {
protected:
    // Attached part 0 at (7, 3), raised; part 1 at (9, 4) with priority 6.
    void SetUp() override {
        WorldTest::SetUp();
        Game::objects.s_attachedObjects = list({object(1, ObjectType::kLinkedPart, {{7, 1}, {8, 4}}, 50, 7, 3),
                                                object(2, ObjectType::kMeter, {{7, 0}, {8, 6}}, 50, 9, 4)});
    }
};

// The expected layered key is the type's priority times 16384 plus x, so the kPlayer case at x 33
// gives 5 * 16384 + 33 = 81953; y never enters it.
TEST_F(AnchorKeysTest, LayeredKeysArePriorityThenX) {
    const struct {
        ObjectType type;
        std::map<int32_t, int32_t> params;
        // A priority of 11 appears for some raised or state-dependent cases, such as kLinkedPart
        // with params[7] 1, kDoor with params[15] 1 and kGaugePickup with params[3] 0, above every
        // per-type value listed.
        int32_t priority;
    } cases[] = {
        {ObjectType::kPlayer, {}, 5},
        {ObjectType::kProp, {{15, 3}}, 3},
        {ObjectType::kPropCopy, {{15, 2}}, 2},
        {ObjectType::kActor, {{9, 7}}, 7},
        {ObjectType::kLinkedPart, {{7, 1}, {8, 4}}, 11},
        {ObjectType::kParallaxStrip, {{7, 0}, {8, 4}}, 4},
        {ObjectType::kHook, {{8, 9}}, 9},
        {ObjectType::kDoor, {{15, 1}, {12, 2}}, 11},
        {ObjectType::kDoor, {{15, 0}, {12, 2}}, 2},
        {ObjectType::kGaugePickup, {{3, 0}}, 11},
        {ObjectType::kGaugePickup, {{3, 1}}, 6},
        {ObjectType::kGaugePickup, {{3, -1}}, 1},
        {ObjectType::kSpikes, {{8, 3}}, 3},
        {ObjectType::kTileLayer, {{10, 12}}, 12},
        {ObjectType::kLever, {{4, 2}}, 2},
        {ObjectType::kPressurePlate, {{4, 4}}, 4},
        {ObjectType::kPickup, {{1, 9}}, 9},
        {ObjectType::kBoss, {{5, 3}}, 3},
        {ObjectType::kBarrier, {{5, 4}}, 4},
        {ObjectType::kShot, {}, 8},
        {ObjectType::kParticleEmitter, {}, 8},
        {ObjectType::kHitEffect, {}, 8},
        {ObjectType::kHomingPickup, {}, 6},
        {ObjectType::kEffect, {{9, 2}}, 2},
        {ObjectType::kThrowable, {{8, 10}}, 10},
        {ObjectType::kUnplacedHoldable, {}, 1},
    };
    for (const auto& c : cases) {
        // Every case uses the same object id and position (33, 21), so only the type and its
        // params vary the key.
        CObject* o = object(5, c.type, c.params, 50, 33, 21);
        // Passing true selects the layered key.
        EXPECT_EQ(Game::objectAnchorY(o, true), c.priority * 16384 + 33) << "type " << c.type;
    }
}

TEST_F(AnchorKeysTest, PositionKeysOrderByRowAndColumn) {
    // The base position key is 256 * y + x, here 256 * 21 + 33 = 5409; the raised cases add 123680
    // to it.
    const int32_t plain = 256 * 21 + 33;
    const struct {
        ObjectType type;
        std::map<int32_t, int32_t> params;
        // Not every case uses the plain base: kGaugePickup with params[3] 1 gives part 1's base
        // 256 * 4 + 9 plus 1 = 1034, and kPressurePlate with params[9] 5 gives 2 * 21 + 33 + 5 =
        // 80.
        int32_t key;
    } cases[] = {
        {ObjectType::kLinkedPart, {{7, 1}}, plain + 123680},
        {ObjectType::kPushBlock, {{7, 0}}, plain},
        {ObjectType::kParallaxStrip, {{7, 1}}, plain},  // not among the raised parts
        {ObjectType::kDoor, {{15, 1}}, plain + 123680},
        {ObjectType::kDoor, {{15, 0}}, plain},
        {ObjectType::kShot, {}, plain + 123680},
        {ObjectType::kGaugePickup, {{3, 1}}, 256 * 4 + 9 + 1},
        {ObjectType::kGaugePickup, {{3, -1}}, plain},
        {ObjectType::kPressurePlate, {{9, 5}}, 2 * 21 + 33 + 5},
        {ObjectType::kEffect, {{3, 1}, {9, 5}}, 2 * 21 + 33 + 5},
        {ObjectType::kEffect, {{3, 0}, {9, 5}}, plain},
        {ObjectType::kHitArea, {{9, 0}, {19, 1}, {0, 1}}, 9},
        {ObjectType::kHitArea, {{9, 1}, {19, 1}, {0, 1}}, plain},
        {ObjectType::kUnplacedHoldable, {}, plain},
    };
    for (const auto& c : cases) {
        CObject* o = object(5, c.type, c.params, 50, 33, 21);
        // Passing false selects the position key.
        EXPECT_EQ(Game::objectAnchorY(o, false), c.key) << "type " << c.type;
    }
    // Element 1 is the attached object with id 2 at (9, 4); the kHitArea cases ran before this
    // read, and the first of them returned 9.
    auto* linked = static_cast<CObject*>(Game::objects.s_attachedObjects->elements()[1]);
    EXPECT_EQ(linked->m_sortKey, 9) << "the type-21 key is stored in the linked object";
}

}  // namespace
