/*
 * Tests CObject's per-object queries on fixture-built objects whose params hold their state: a
 * truth table over kind, state and sub-state for the visibility and interaction tests, the enabled
 * and record checks, clamping to bounds held in params, flag and link setters, gauge lookups,
 * objects linked through the shared lists in Game::objects, a counter fed by other objects,
 * animation offsets summed from level-data records, and the search for a free effect instance.
 * Each expectation hangs on which param index a method reads, so every case names the indices it
 * fills.
 */
#include <gtest/gtest.h>

#include "game/flow/object_list_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/world/level_data_statics.h"
#include "tests/game/world_fixture.h"

namespace {

class CObjectStateTest : public mrc::test::WorldTest {};

// The state tests over kind, state and sub-state.
TEST_F(CObjectStateTest, StateTestsTruthTable) {
    // Kind goes into PARAM_KIND, state into param 14 and sub-state into param 15; the bools are
    // the expected results of the six queries checked first, in order.
    struct Case {
        int32_t kind, state, sub;
        bool visible, interacts, active, selectable, free, notKind8;
    };
    const Case cases[] = {
        {0, 0, 0, true, true, true, true, true, true},
        {0, 1, 0, true, true, true, true, true, true},
        {0, 5, 2, false, false, false, false, false, false},  // gone for good
        {0, 5, 0, true, false, false, false, true, false},    // dying: visible, no interaction
        {0, 6, 0, true, true, false, false, false, true},     // removed
        {0, 7, 0, false, false, false, false, false, false},  // hidden
        {0, 13, 1, false, false, false, false, false, false},
        {0, 8, 0, true, true, true, true, false, true},       // busy
        {0, 11, 0, true, true, true, true, false, true},
        {0, 14, 0, true, true, true, true, false, false},
        {0, 12, 0, true, true, true, true, true, true},       // scripted frame
        {9, 1, 0, true, false, false, false, true, false},    // kind 9 never interacts
        {8, 1, 0, true, true, true, true, true, false},       // kind 8: not that interaction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " state " << c.state << " sub " << c.sub);
        CObject* o = object(1, ObjectType::kActor, {{CObject::PARAM_KIND, c.kind}, {14, c.state}, {15, c.sub}});
        EXPECT_EQ(o->isVisibleState(), c.visible);
        EXPECT_EQ(o->canInteract(), c.interacts);
        EXPECT_EQ(o->isActive(), c.active);
        EXPECT_EQ(o->isSelectable(), c.selectable);
        EXPECT_EQ(o->isFreeToMove(), c.free);
        EXPECT_EQ(o->canInteractNotKind8(), c.notKind8);
        // These four queries are checked against formulas over state and sub-state rather than
        // table columns.
        EXPECT_EQ(o->isVisibleNotState5(), c.visible && c.state != 5);
        EXPECT_EQ(o->isState7Or5Sub2(), c.state == 7 || (c.state == 5 && c.sub == 2));
        EXPECT_EQ(o->isState11Or5Sub0(), c.state == 11 || (c.state == 5 && c.sub == 0));
        EXPECT_EQ(o->isStateSetOrSub2(), c.sub == 2 || c.state != 0);
    }
    CObject* grabbed = object(1, ObjectType::kActor, {{14, 1}});
    EXPECT_TRUE(grabbed->isSelectable());
    // Naming the object in s_effectObject makes it unselectable even in a state that allows
    // selection.
    CObject::statics.s_effectObject = grabbed;
    EXPECT_FALSE(grabbed->isSelectable());
}

TEST_F(CObjectStateTest, EnabledUnlessPendingAndRecordTests) {
    CObject* on = object(1, ObjectType::kPushBlock, {{CObject::PARAM_FLAGS, 3}});
    CObject* off = object(2, ObjectType::kPushBlock);
    EXPECT_TRUE(CObject::isEnabledUnlessPending(on));
    EXPECT_FALSE(CObject::isEnabledUnlessPending(off));
    // A null object counts as enabled while no block is held.
    EXPECT_TRUE(CObject::isEnabledUnlessPending(nullptr));
    CObject::statics.s_grabbedBlock = off;  // a block held
    // With a block in s_grabbedBlock the check is false for each object, null included.
    for (CObject* o : {on, off, static_cast<CObject*>(nullptr)}) EXPECT_FALSE(CObject::isEnabledUnlessPending(o));

    // The four cases fit param 0 equal to 1 together with param 5 or param 6 equal to 1; a 2 in
    // either place fails.
    EXPECT_TRUE(CObject::isRecordFlagged(params(7, {{0, 1}, {6, 1}})));
    EXPECT_TRUE(CObject::isRecordFlagged(params(7, {{0, 1}, {5, 1}})));
    EXPECT_FALSE(CObject::isRecordFlagged(params(7, {{0, 2}, {5, 1}})));
    EXPECT_FALSE(CObject::isRecordFlagged(params(7, {{0, 1}, {5, 2}})));
    for (int32_t op : {164, 165, 169, 170, 180, 181, 182})
        EXPECT_EQ(CObject::isObjectScriptOpcode(op), (op >= 165 && op <= 169) || op == 181) << op;
}

TEST_F(CObjectStateTest, RangesAndAnimationOffsetsNeedARecord) {
    // Param 27 at -1 gives an object without a record, so each range call returns its input; at 0
    // the bounds come from params 28 to 31.
    CObject* free = object(1, ObjectType::kSpikes, {{27, -1}, {28, 10}, {29, 20}, {30, 5}, {31, 6}});
    CObject* bound = object(1, ObjectType::kSpikes, {{27, 0}, {28, 10}, {29, 20}, {30, 5}, {31, 6}});
    struct Case {
        int32_t v, range, limits;
    };
    // The bound object clamps to [10, 20] from params 28 and 29 and to [5, 6] from params 30 and
    // 31: 3 gives 10 and 5, 25 gives 20 and 6.
    for (const Case& c : {Case{3, 10, 5}, Case{15, 15, 6}, Case{25, 20, 6}, Case{5, 10, 5}}) {
        EXPECT_EQ(free->getParamRange(c.v), c.v);
        EXPECT_EQ(free->clampToLimits(c.v), c.v);
        EXPECT_EQ(bound->getParamRange(c.v), c.range);
        EXPECT_EQ(bound->clampToLimits(c.v), c.limits);
    }
    // A bound object maps only these inputs; 4, 40 and -2 pass through, and an object without a
    // record passes every one.
    const std::pair<int32_t, int32_t> offsets[] = {{0, 44}, {14, 44}, {2, 46}, {16, 48}, {20, 52}, {24, 56},
                                                   {28, 60}, {32, 64}, {36, 68}, {4, 4},   {40, 40}, {-2, -2}};
    for (auto [v, expected] : offsets) {
        EXPECT_EQ(bound->recordAnimOffset(v), expected) << v;
        EXPECT_EQ(free->recordAnimOffset(v), v);
    }
}

TEST_F(CObjectStateTest, SettersOfFlagsLinksAndGauges) {
    CObject* o = object(1, ObjectType::kSpikes, {{31, 0x418}, {7, 4}, {5, 9}, {41, 0x1010}, {22, 3}, {23, 4}});
    // From 0x418 reactivateFlags leaves 0x1, from 0x403 it changes nothing; markRemoved then
    // clears bit 0 alone.
    o->reactivateFlags();
    EXPECT_EQ(o->param(31), 0x1);
    o->setParam(31, 0x403);
    o->reactivateFlags();
    EXPECT_EQ(o->param(31), 0x403);
    o->markRemoved();
    EXPECT_EQ(o->param(31), 0x402);
    // Param 7 is cleared only when it equals the argument, and clearing it also zeroes param 5.
    o->clearLinkIfMatches(3);
    EXPECT_EQ(o->param(7), 4);
    o->clearLinkIfMatches(4);
    EXPECT_EQ(o->param(7), -1);
    EXPECT_EQ(o->param(5), 0);
    // Param 41's value moves to param 16, params 22 and 23 become -1 and param 41 becomes 0.
    o->restoreParam16AndUnlink();
    EXPECT_EQ((std::vector<int32_t>{o->param(16), o->param(22), o->param(23), o->param(41)}),
              (std::vector<int32_t>{0x1010, -1, -1, 0}));
    for (auto [c, v] : {std::pair{0, 3}, {1, 1}, {2, 2}, {3, 0}}) {
        o->setParam26FromCode(c);
        EXPECT_EQ(o->param(26), v);
    }
    o->setParam26FromCode(4);
    EXPECT_EQ(o->param(26), 0);

    CObject* g = object(1, ObjectType::kPlayer, {{13, 5}, {16, 6}, {15, 7}, {17, 5}, {19, 9}, {18, 8}});
    // Gauges 0, 1 and 2 read their values from params 13, 16 and 15 and their maxima from params
    // 17, 19 and 18; index 3 gives 0 for both.
    EXPECT_EQ((std::vector<int32_t>{g->getGaugeValue(0), g->getGaugeValue(1), g->getGaugeValue(2), g->getGaugeValue(3)}),
              (std::vector<int32_t>{5, 6, 7, 0}));
    EXPECT_EQ((std::vector<int32_t>{g->getGaugeMax(0), g->getGaugeMax(1), g->getGaugeMax(2), g->getGaugeMax(3)}),
              (std::vector<int32_t>{5, 9, 8, 0}));
    EXPECT_TRUE(g->isGaugeFull(0));
    EXPECT_FALSE(g->isGaugeFull(1));
    EXPECT_FALSE(g->isGaugeFull(2));
    // An animated part with param 12 at 5 returns param 8, at 4 it returns 0; a part controller
    // returns param 9, a circling flyer 0.
    EXPECT_EQ(object(1, ObjectType::kAnimatedPart, {{12, 5}, {7, 1}, {8, 2}, {9, 3}})->getParamByType(), 2);
    EXPECT_EQ(object(1, ObjectType::kAnimatedPart, {{12, 4}, {9, 3}})->getParamByType(), 0);
    EXPECT_EQ(object(1, ObjectType::kPartController, {{9, 3}})->getParamByType(), 3);
    EXPECT_EQ(object(1, ObjectType::kCirclingFlyer, {{9, 3}})->getParamByType(), 0);
    // Params 1 and 2 are fixed point; shifted back they give 5 and 3, and the key is 3 * 256 + 5 =
    // 773.
    EXPECT_EQ(object(1, ObjectType::kCirclingFlyer, {{1, 5 << 14}, {2, 3 << 14}})->getParamCellKey(), 3 * 256 + 5);
}

TEST_F(CObjectStateTest, LinkedObjectsAndListedSides) {
    GameObjectStatics& g = Game::objects;
    CObject* a = object(10, ObjectType::kParallaxStrip);
    CObject* b = object(11, ObjectType::kParallaxStrip);
    CObject* s = object(12, ObjectType::kActor);
    g.s_attachedObjects = list({a, b});
    g.s_type5Objects = list({nullptr, s});
    g.s_kind0Objects = list({b});
    g.s_type15Objects = list({a});
    // Param 3 picks the list and param 4 the index in it; params 23 and 24 index s_attachedObjects
    // for links A and B.
    CObject* o = object(1, ObjectType::kSpikes, {{3, 2}, {4, 1}, {23, 1}, {24, 0}});
    // Kind 2 reads s_type5Objects, so index 1 gives s; kind 0 reads s_kind0Objects and kind 3
    // s_type15Objects.
    EXPECT_EQ(o->getLinkedByKind(), s);
    EXPECT_EQ(o->getLinkedObjectA(), b);
    EXPECT_EQ(o->getLinkedObjectB(), a);
    o->setParam(3, 0), o->setParam(4, 0);
    EXPECT_EQ(o->getLinkedByKind(), b);
    o->setParam(3, 3);
    EXPECT_EQ(o->getLinkedByKind(), a);
    o->setParam(3, 4);
    // Kind 4 names no list and gives null, as does an index of -1.
    EXPECT_EQ(o->getLinkedByKind(), nullptr);
    o->setParam(3, 1), o->setParam(4, -1);
    EXPECT_EQ(o->getLinkedByKind(), nullptr);

    g.s_scriptObjects = list({object(1, ObjectType::kMoverCountTrigger, {{6, 0}, {8, 2}}),
                              object(2, ObjectType::kMoverCountTrigger, {{6, 1}, {8, 2}}),
                              object(3, ObjectType::kMoverCountTrigger, {{6, 2}, {8, 3}}),
                              object(4, ObjectType::kMoverCountTrigger, {{6, 3}, {8, 1}}),
                              object(5, ObjectType::kMoverCountTrigger, {{6, 7}, {8, 1}})});
    struct Case {
        int32_t direction, horizontal, vertical;
    };
    // Param 6 picks the direction and param 8, shifted left by 19, the span; the horizontal span
    // falls back to -5 for the first two directions and for 7, the vertical one is 0 for the last
    // three.
    const Case cases[] = {{258, -5, 2 << 19}, {16388, -5, 2 << 19}, {1032, 3 << 19, 0}, {4112, 1 << 19, 0}, {7, -5, 0}};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(CObject::directionOfListed(i), cases[i].direction);
        EXPECT_EQ(CObject::horizontalSpanOfListed(i, -5), cases[i].horizontal);
        EXPECT_EQ(CObject::verticalSpanOfListed(i, -5), cases[i].vertical);
    }
}

TEST_F(CObjectStateTest, CountsMatchesOnlyForEnabledType33) {
    struct Case {
        ObjectType type;
        int32_t enabled, mode, otherK, other17;
        int32_t count;
    };
    // Columns: counter type, its param 0, its mode in param 4, the other object's params 12 and
    // 17, and the count expected in param 10; param 5 holds 7.
    const Case cases[] = {
        {ObjectType::kPlateGroup, 1, 0, 7, 7, 1},   {ObjectType::kPlateGroup, 1, 1, 7, 7, 0},
        {ObjectType::kPlateGroup, 1, 1, 7, 6, 1},   {ObjectType::kPlateGroup, 1, 0, 6, 7, 0},
        {ObjectType::kPlateGroup, 1, 2, 7, 6, 0},   {ObjectType::kPlateGroup, 0, 0, 7, 7, 0},
        {ObjectType::kSquadTrigger, 1, 0, 7, 7, 0},
    };
    // Mode 0 counts when the other's param 12 is 7, mode 1 also needs param 17 not to be 7; mode
    // 2, a disabled counter and a kSquadTrigger count nothing.
    for (const Case& c : cases) {
        CObject* counter = object(1, c.type, {{0, c.enabled}, {3, 12}, {4, c.mode}, {5, 7}});
        CObject* other = object(2, ObjectType::kActor, {{12, c.otherK}, {17, c.other17}});
        counter->countIfMatches(other);
        EXPECT_EQ(counter->param(10), c.count);
    }
}

TEST_F(CObjectStateTest, ActionAnimationOffsetSumsTheGroupsRecords) {
    auto record = [](std::map<int32_t, int32_t> values) {
        ShortArray* r = om()->newShortArray(14);
        for (int32_t i = 11; i <= 13; ++i) r->elements()[i] = -1;
        for (auto [i, v] : values) r->elements()[i] = static_cast<int16_t>(v);
        return r;
    };
    // The group is read from s_actionTable at the object's param 3, here index 2.
    ObjectArray* group = om()->newObjectArray(mrc::kClass_ShortArray, 3);
    group->elements()[0] = record({{4, 9}, {11, 0}, {12, 0}});  // 4 (kind 9) + 8 (before n)
    group->elements()[1] = record({{11, 0}, {12, 1}, {13, 0}});  // record n
    group->elements()[2] = record({{4, 10}, {11, 0}});            // 4 (kind 10), after n
    Game::levelData.s_actionTable = om()->newObjectArray(mrc::kClass_ObjectArray, 3);
    Game::levelData.s_actionTable->elements()[2] = group;
    CObject* o = object(1, ObjectType::kSpikes, {{3, 2}});
    // Each step of the second argument adds 4, giving 16, 20 and 24, and a first argument of 0
    // takes 8 off.
    EXPECT_EQ(o->actionAnimOffset(1, 0), 16);
    EXPECT_EQ(o->actionAnimOffset(1, 1), 20);
    EXPECT_EQ(o->actionAnimOffset(1, 2), 24);
    EXPECT_EQ(o->actionAnimOffset(0, 2), 16);
}

TEST_F(CObjectStateTest, FreeEffectInstanceIsTheFirstWithoutAnimation) {
    ObjectArray* instances = CObject::statics.s_effectInstances;
    // All ten slots of s_effectInstances are still null, so no free instance is found.
    EXPECT_EQ(CObject::findFreeEffectInstance(), -1);  // none made yet
    for (int32_t i = 0; i < 3; ++i) {
        auto* e = mrc::newObject<ASpriteInstance>();
        e->anim = i == 2 ? -1 : 4;
        instances->elements()[i] = e;
    }
    // Instances 0 and 1 play animation 4; index 2 is the first with anim -1.
    EXPECT_EQ(CObject::findFreeEffectInstance(), 2);
}

}  // namespace
