#include <gtest/gtest.h>

#include "framework/sprite/sprite.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject_statics.h"
#include "tests/game/objects/object_actions_fixture.h"
#include "game/flow/object_operation_statics.h"

namespace mrc::test {
namespace {

using Strings = std::vector<std::string>;

// Row 0 lands with the sideways correction, row 1 without; both 40 pixels wide on landing. Row 2
// carries loot counts 1, 2, 3.
class ObjectActions : public ObjectActionsTest {
protected:
    void SetUp() override {
        ObjectActionsTest::SetUp();
        packedKinds({{{33, 40}}, {{27, 1}, {33, 40}}, {{24, 1}, {25, 2}, {26, 3}}});
    }
};

constexpr int32_t kY = 100 << 14;

TEST_F(ObjectActions, FallsMoveByTheFrameTimeInTestedStepsOfAtMostSixteenPixels) {
    useLevel(empty());
    CObject* o = object(1, ObjectType::kActor, {{3, 0}}, 50, 200, 100);
    frame(0);
    o->fallStep();
    EXPECT_EQ(o->m_sprite->y, kY);

    frame(6);  // 6 x 0x230000 / 1000 = 13762: about 0.84 pixel
    o->fallStep();
    EXPECT_EQ(o->m_sprite->y, kY + 13762);

    // 286 ms: 40.04 pixels, still falling.
    o->m_sprite->y = kY;
    frame(286);
    o->fallStep();
    EXPECT_EQ(o->m_sprite->y, kY + 656015);
    EXPECT_TRUE(log().empty());

    // From y 95 the steps reach 111, 127 and 135.04: the body box (40 x 0 at the feet) meets the
    // blocked row 3 (y 96-127) on the first step, which one step of 40 pixels would jump over.
    // The 'S' cells block the body box but not the landing correction.
    useLevel(levelWith({{5, 3}, {6, 3}}, 'S'));
    o->m_sprite->y = 95 << 14;
    o->fallStep();
    EXPECT_EQ(o->m_sprite->y, 95 << 14);
    EXPECT_EQ(stateOf(o), (std::vector<int32_t>{5, 0})) << "landed: event 4, its death";
}

TEST_F(ObjectActions, ALandingGoesBackAndCorrectsSidewaysTowardTheFreeSide) {
    struct Case {
        std::vector<std::pair<int, int>> blocked;  // cells of the level
        int32_t y;  // pixels, after the push out of the cells
    };
    // The object's anchor (200, 100) is in cell (6, 3); 20 pixels left is cell 5, right cell 6.
    // It lands on the floor of row 4 (the second step) or, with both cells blocked, at once; the
    // 1 x 32 box on the free side is then pushed up out of blocked cells: only a blocked cell 6
    // (both sides blocked, no shift) lifts it onto row 2.
    for (const Case& c : {Case{{}, 100}, Case{{{5, 3}}, 100}, Case{{{5, 3}, {6, 3}}, 96}}) {
        auto level = levelWith(c.blocked);
        level[4][5] = level[4][6] = 'F';
        useLevel(level);
        CObject* o = object(1, ObjectType::kActor, {{3, 0}}, 50, 200, 100);
        g_pendingCalls.clear();
        frame(286);
        o->fallStep();
        EXPECT_EQ(stateOf(o), (std::vector<int32_t>{5, 0})) << c.y;
        EXPECT_EQ(o->m_sprite->x, 200 << 14);
        EXPECT_EQ(o->m_sprite->y, c.y << 14);
    }
    // Row 1 stays where the failed step put it, without a correction.
    useLevel(levelWith({{5, 3}, {6, 3}}, 'S'));
    CObject* o = object(2, ObjectType::kActor, {{3, 1}}, 50, 200, 100);
    g_pendingCalls.clear();
    o->fallStep();
    EXPECT_EQ(stateOf(o), (std::vector<int32_t>{5, 0}));
    EXPECT_EQ(o->m_sprite->y, kY + 0x40000);
}

TEST_F(ObjectActions, RidersAreCarriedLastFirstUnlessDestroyedOrRemoved) {
    CObject* carrier = object(1, ObjectType::kActor, {{CObject::PARAM_SUBKIND, 0}});
    CObject* walker = object(2, ObjectType::kActor, {{40, 0}}, 50, 10, 10);
    CObject* swimmer = object(3, ObjectType::kActor, {{40, 2}}, 50, 20, 20);
    CObject* destroyed = object(4, ObjectType::kActor, {{14, 5}}, 50, 30, 30);
    CObject* removed = object(5, ObjectType::kActor, {{14, 6}}, 50, 40, 40);
    CObject::statics.s_kindHitTables = om()->newObjectArray(kClass_ObjectArray, 1);
    CObject::statics.s_kindHitTables->elements()[0] = list({walker, destroyed, nullptr, removed, swimmer});
    useLevel(levelWith({{0, 0}}, 'S'));  // every rider ends over the hole of cell (0, 0)
    carrier->moveRiders(3 << 14, -2 << 14);
    // Last first: the swimmer may move on (event 12), the walker falls (event 4).
    EXPECT_EQ(stateOf(swimmer), (std::vector<int32_t>{11, 0})) << "event 12";
    EXPECT_EQ(stateOf(walker), (std::vector<int32_t>{5, 0})) << "event 4";
    EXPECT_EQ(std::vector<int32_t>({walker->m_sprite->x >> 14, walker->m_sprite->y >> 14, swimmer->m_sprite->x >> 14,
                                    swimmer->m_sprite->y >> 14, destroyed->m_sprite->x >> 14,
                                    removed->m_sprite->x >> 14}),
              std::vector<int32_t>({13, 8, 23, 18, 30, 40}));
}

TEST_F(ObjectActions, AHitKindCountsOnceUntilResetAndTheLastDropsLootAndSounds) {
    CObject* linked = object(9, ObjectType::kLinkedPart, {{2, 5}, {3, 6}}, 50, 300, 300);
    Game::objects.s_attachedObjects = list({linked});
    CObject* o = object(1, ObjectType::kActor,
                        {{0, 0}, {1, 1}, {9, 10}, {10, 7}, {11, 1}, {12, 1}, {13, 2}, {14, 0}, {15, -1}, {16, 1}},
                        50, 64, 96);
    o->takeHit(4, nullptr, 0);
    EXPECT_EQ(o->param(9), 6);
    EXPECT_EQ(o->param(1), 2);  // the kind's bit set, bit 0 cleared
    o->takeHit(4, nullptr, 5);  // the same bit as kind 0
    o->takeHit(4, nullptr, 0);
    EXPECT_EQ(o->param(9), 6);
    o->takeHit(4, nullptr, 3);
    EXPECT_EQ(o->param(9), 2);
    EXPECT_TRUE(log().empty());
    o->takeHit(5, nullptr, 10);
    EXPECT_EQ(o->param(9), -3);
    EXPECT_EQ(o->param(1), 14);
    EXPECT_EQ(log(), Strings({"sound 7"}));
    EXPECT_EQ(loot(), Strings({"loot 64 96 0", "loot 64 96 1", "loot 64 96 1"}));
    EXPECT_EQ(linked->m_sprite->anim, 7);
    EXPECT_EQ(linked->m_sprite->loops, 0);
    EXPECT_EQ(std::vector<int32_t>({linked->param(2), linked->param(3)}), std::vector<int32_t>({0, 0}));
    g_pendingCalls.clear();
    o->setParam(1, 0);
    o->takeHit(1, nullptr, 4);  // no hit points left
    EXPECT_TRUE(log().empty());
}

TEST_F(ObjectActions, ARequiredHitKindAndItemGateTheHits) {
    struct Case {
        int32_t required, item, kind;
        bool counts;
    };
    for (const Case& c : {Case{3, 0, 3, true}, Case{3, 0, 4, false}, Case{6, 0, 6, true}, Case{6, 2, 6, false}}) {
        Game::objects.s_currentItem = c.item;
        CObject* o = object(1, ObjectType::kActor, {{9, 10}, {15, c.required}});
        o->takeHit(1, nullptr, c.kind);
        EXPECT_EQ(o->param(9), c.counts ? 9 : 10) << c.required << " " << c.item << " " << c.kind;
    }
}

TEST_F(ObjectActions, LootCountsComeFromTheTemplateRow) {
    CObject* o = object(1, ObjectType::kActor, {{3, 2}}, 50, 40, 50);
    o->dropLoot(true);
    EXPECT_EQ(loot(), Strings({"loot 40 50 0", "loot 40 50 1", "loot 40 50 1", "loot 40 50 1",
                                       "loot 40 50 1", "loot 40 50 2", "loot 40 50 2", "loot 40 50 2"}));
}

TEST_F(ObjectActions, AChargePaysByItsTime) {
    // Gauge maxima: kind 0 600 (10 pick-ups), kind 1 150 (10), kind 2 30 (2).
    CObject* player = object(1, ObjectType::kPlayer, {{17, 600 << 14}, {19, 150 << 14}, {18, 30 << 14}});
    struct Case {
        int32_t kind;
        bool full;
        int32_t ms;
        int count;
    };
    const Case cases[] = {
        {0, false, 2000, 10},  // exactly params[8]: the full count
        {0, false, 1000, 5}, {0, false, 0, 0}, {1, true, 500, 10}, {2, false, 2000, 2}, {3, false, 2000, 0},
    };
    for (const Case& c : cases) {
        CObject* charger =
            object(2, ObjectType::kDelayedTrigger, {{8, 2000}, {9, c.kind}, {10, 3}, {11, 4}}, 50, 128, 64);
        EXPECT_EQ(charger->setChargeState(0, player), 1);  // idle: nothing
        EXPECT_EQ(charger->setChargeState(1, player), 1);
        EXPECT_EQ(charger->param(14), 1);
        const int32_t timer = charger->param(15);
        EXPECT_TRUE(Game::isTimerSet(timer));
        if (c.full) {
            charger->setChargeState(2, player);
            EXPECT_EQ(std::vector<int32_t>({charger->param(14), charger->param(15), charger->m_sprite->anim}),
                      std::vector<int32_t>({2, -1, 3}));
        }
        advance(c.ms);
        g_pendingCalls.clear();
        emptyLootPool();
        EXPECT_EQ(charger->setChargeState(0, player), 1);
        EXPECT_EQ(static_cast<int>(loot().size()), c.count) << c.kind << " " << c.ms;
        if (c.count > 0) {
            EXPECT_EQ(loot()[0], "loot 128 64 " + std::to_string(c.kind));
        }
        EXPECT_EQ(std::vector<int32_t>({charger->param(14), charger->param(15), charger->m_sprite->anim,
                                        charger->m_sprite->loops}),
                  std::vector<int32_t>({0, -1, 4, -1}));
        EXPECT_FALSE(Game::isTimerSet(timer));
    }
}

TEST_F(ObjectActions, EffectsLeaveByTheQuarterOfTheirAngle) {
    useLevel(empty());
    CObject* o = object(1, ObjectType::kActor, {}, 50, 100, 200);
    struct Case {
        int32_t angle, direction;
    };
    for (const Case& c : {Case{0, 4}, Case{45, 4}, Case{46, 2}, Case{135, 2}, Case{136, 3}, Case{225, 3},
                          Case{226, 1}, Case{314, 1}, Case{315, 4}, Case{359, 4}}) {
        Game::objects.s_effectPool = Game::createObjectPool15();
        Game::mathStatics.s_randomSeed = 12345 + c.angle;
        uint32_t seed = 12345u + static_cast<uint32_t>(c.angle);
        seed = seed * 1664525u + 1013904223u;
        const int32_t r1 = static_cast<int32_t>(seed >> 16) & 31;
        seed = seed * 1664525u + 1013904223u;
        const int32_t r2 = static_cast<int32_t>(seed >> 16) & 31;
        const int32_t dx[] = {0, r2 - 16, r2 - 16, -16 - r1, 16 + r1};
        const int32_t dy[] = {0, -16 - r1, 16 + r1, r2 - 16, r2 - 16};
        CObject::emitAtAngle(o->m_sprite, 0, c.angle);
        // The effect pool's first entry, showing the direction's animation at the offset.
        auto* effect = static_cast<CObject*>(Game::objects.s_effectPool->elements()[0]);
        EXPECT_EQ(std::vector<int32_t>({effect->param(0), effect->m_sprite->anim, effect->m_sprite->x,
                                        effect->m_sprite->y}),
                  std::vector<int32_t>({1, c.direction, (100 + dx[c.direction]) << 14, (200 + dy[c.direction]) << 14}))
            << c.angle;
        EXPECT_EQ(static_cast<CObject*>(Game::objects.s_effectPool->elements()[1])->param(0), 0) << "one effect";
    }
}

TEST_F(ObjectActions, AnEffectLaunchedIntoBlockedCellsIsUndone) {
    static CObject* effect;
    effect = nullptr;  // a repeated run's last heap is gone
    root(effect);
    CObject* source = object(1, ObjectType::kActor, {}, 50, 100, 100);
    for (const bool blocked : {false, true}) {
        useLevel(std::vector<std::string>(8, blocked ? "2222222222" : ".........."));
        effect = object(2, ObjectType::kEffect, {{1, -1}, {5, -1}}, 11);
        formats::SpriteData data;  // one frame of one 1 x 1 module
        data.modules.push_back({formats::ModuleKind::Image, 1, 1, 0, 0, 0, {0}, {}});
        data.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
        data.palettes = {{0xFF00FF00u}};
        effect->m_sprite->sprite = newSprite(data);
        Game::objects.s_effectPool = list({effect});
        CObject::emitAtAngle(source->m_sprite, 0, 0);
        // Launched with its flag set and, the emitter kind naming no start time, no timer.
        EXPECT_EQ(std::vector<int32_t>({effect->param(0), effect->param(1), effect->param(3)}),
                  std::vector<int32_t>({blocked ? 0 : 1, -1, blocked ? 0 : 1}));
        EXPECT_EQ(effect->m_sprite->sprite == nullptr, blocked);
    }
}

TEST_F(ObjectActions, InteractionEntriesAreTakenFirstFitFreeingTheOldOnes) {
    auto& ops = Game::operations;
    ops = ObjectOperationStatics{};
    Game::allocInteractionTables();
    Game::setInteractionCount(1, 3);
    // Group 1: entries 0 and 1 too small for a weight of 5, entry 2 room for 10.
    for (int32_t j = 0; j < 3; ++j) Game::setInteractionEntry(1, j, j == 2 ? 10 : 3 + j, 0, 0, 0);
    Game::objects.s_routeLength = om()->newByteArray(20);
    Game::objects.s_routeLength->elements()[3] = 4;
    Game::objects.s_freeRoutes = 0;
    CObject* o = object(1, ObjectType::kActor, {{13, 5}, {18, 0x70000}, {21, -1}, {40, 0}, {48, 3}});
    const std::vector<int32_t> before = paramsOf(o);

    EXPECT_EQ(CObject::findAndOccupySlot(0, o, nullptr), 0);  // no entries in group 0
    EXPECT_EQ(paramsOf(o), before);

    EXPECT_EQ(CObject::findAndOccupySlot(1, o, nullptr), 1);
    EXPECT_EQ(std::vector<int32_t>({o->param(21), o->param(18), o->param(48)}),
              std::vector<int32_t>({2, 0x70001, -1}));
    auto* loads = static_cast<ByteArray*>(ops.s_interactionLoad->elements()[1]);
    EXPECT_EQ(loads->elements()[2], 5);
    EXPECT_EQ(Game::objects.s_routeLength->elements()[3], 0);
    EXPECT_EQ(Game::objects.s_freeRoutes, 1);

    // Holding entry 2: only the entries below it are tried, and neither has room.
    EXPECT_EQ(CObject::findAndOccupySlot(1, o, nullptr), 0);
    EXPECT_EQ(o->param(21), 2);
    // Bound to layer areas: only with the other on its pixel row, the old entry released first.
    Game::setInteractionEntry(1, 0, 5, 0, 0, 0);
    o->setParam(40, 2);
    CObject* below = object(2, ObjectType::kActor, {}, 50, 0, 1);
    EXPECT_EQ(CObject::findAndOccupySlot(1, o, below), 0);
    CObject* beside = object(3, ObjectType::kActor, {}, 50, 40, 0);
    EXPECT_EQ(CObject::findAndOccupySlot(1, o, beside), 1);
    EXPECT_EQ(o->param(21), 0);
    EXPECT_EQ(loads->elements()[0], 5);
    EXPECT_EQ(Game::objects.s_freeRoutes, 1);  // no route any more

    // Released: the entry's animation state is reset (no entry, low half of params[18] cleared).
    o->releaseSlots();
    EXPECT_EQ(o->param(21), -1);
    EXPECT_EQ(o->param(18) & 0xFFFF, 0);
}

// An entry of room 1: A takes it and lets go; B fits once the next effects update has given A's
// weight back, and letting go leaves A's animation as it was. A lets go by dying (group 0) or by
// moving to a lower entry of its ring (group 1).
TEST_F(ObjectActions, AnEntryLetGoIsGivenBackForTheNextActor) {
    struct Case {
        const char* how;
        int32_t group, entries;
        void (*letGo)(CObject* a, int32_t group);
    };
    const Case cases[] = {
        {"released", 0, 1, [](CObject* a, int32_t) { a->releaseSlots(); }},
        {"moved down", 1, 2, [](CObject* a, int32_t g) {
             // Entry 0 fills only now: A took entry 1 while it was full.
             Game::setInteractionEntry(g, 0, 1, 0, 0, 0);
             EXPECT_EQ(CObject::findAndOccupySlot(g, a, nullptr), 1);
             EXPECT_EQ(a->param(21), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Game::operations = ObjectOperationStatics{};
        Game::allocInteractionTables();
        Game::setInteractionCount(c.group, c.entries);
        for (int32_t j = 0; j < c.entries; ++j) Game::setInteractionEntry(c.group, j, j + 1 == c.entries ? 1 : 0, 0, 0, 0);
        CObject* a = object(1, ObjectType::kActor, {{13, 1}, {21, -1}, {48, -1}});
        CObject* b = object(2, ObjectType::kActor, {{13, 1}, {21, -1}, {48, -1}});
        a->m_sprite->setAnim(6);
        EXPECT_EQ(CObject::findAndOccupySlot(c.group, a, nullptr), 1);
        EXPECT_EQ(a->param(21), c.entries - 1);
        EXPECT_EQ(CObject::findAndOccupySlot(c.group, b, nullptr), 0);
        c.letGo(a, c.group);
        EXPECT_EQ(a->m_sprite->anim, 6);
        EXPECT_EQ(CObject::findAndOccupySlot(c.group, b, nullptr), 0) << "given back by the update, not before";
        Game::updateEffects();
        EXPECT_EQ(CObject::findAndOccupySlot(c.group, b, nullptr), 1);
        EXPECT_EQ(b->param(21), c.entries - 1);
        EXPECT_EQ(a->m_sprite->anim, 6);
    }
}

TEST_F(ObjectActions, SettersOfTheEventScripts) {
    // The slot flyer's start point; path point 1 (x, y, next, wait, factor, -, previous) leads on to 2.
    CObject::segments.s_segmentStart[0] = 40;
    CObject::segments.s_segmentStart[1] = 60;
    Game::tables.s_rangeEntries = rows({shorts({0, 0, 1, 0, 0, 0, -1}), shorts({100, 80, 2, 0, 0, 0, 0}),
                                        shorts({300, 80, -1, 0, 0, 0, 1})});
    CObject* o = object(1, ObjectType::kActor, {{6, 2}, {8, 4}, {9, 7}, {12, 3}}, 50, 10, 10);
    o->setStateA(1);
    EXPECT_EQ(o->param(14), 1);
    o->setModeB(1);  // the slot flyer's reset: on the start point, from the first slot in use
    EXPECT_EQ(std::vector<int32_t>({o->m_sprite->x >> 14, o->m_sprite->y >> 14, o->param(6), o->param(8), o->param(9)}),
              std::vector<int32_t>({40, 60, 0, 0, 0}));
    o->activate(0, 1, 0);  // b set: nothing
    o->activate(0, 0, 0);
    o->startPath(1);  // on point 1, heading for point 2
    CObject* probe = object(2, ObjectType::kActor, {}, 50, 100, 80);
    probe->moveTowards(300 << 14, 80 << 14, 14, 15, 0);
    EXPECT_EQ(std::vector<int32_t>({o->param(3), o->param(5), o->param(10), o->param(11), o->param(12), o->param(13),
                                    o->param(14), o->param(15), o->param(16)}),
              std::vector<int32_t>({1, 1, 2, 1, 2, -1, probe->param(14), 0, 0}));
    EXPECT_EQ(std::vector<int32_t>({o->m_sprite->x >> 14, o->m_sprite->y >> 14}), std::vector<int32_t>({100, 80}));
}

// State 1 and activation start the staged countdown; an activation with b set does nothing.
TEST_F(ObjectActions, TheEventScriptsStartTheStagedCountdown) {
    CObject* o = object(1, ObjectType::kActor, {{10, 9}});
    // The full value, three stages of 750 ms.
    const auto countdown = [o] {
        const std::vector<int32_t> v = {o->param(20), o->param(19), o->param(16), o->param(18), o->param(15)};
        for (int32_t i : {15, 16, 18, 19, 20}) o->setParam(i, 0);
        return v;
    };
    o->setStateA(1);
    EXPECT_EQ(countdown(), std::vector<int32_t>({9, 3, 2250, 0, 0}));
    o->setModeB(1);
    o->activate(0, 1, 0);  // b set: nothing
    EXPECT_EQ(countdown(), std::vector<int32_t>({0, 0, 0, 0, 0}));
    o->activate(0, 0, 0);
    EXPECT_EQ(countdown(), std::vector<int32_t>({9, 3, 2250, 0, 0}));
}

TEST_F(ObjectActions, AnObjectKeepsTheLayerAreaItStandsIn) {
    // Row 3: a box of 20 x 20 lifted 8 pixels; the standing box (these objects are bound to
    // layer areas) is 20 x 20 too.
    packedKinds({{}, {}, {}, {{30, -8}, {31, 20}, {32, 20}, {33, 20}, {34, 20}}});
    layer->setParam(20, 0);
    layer->setParam(21, 1);  // a collision kind: searched
    // The other layer object's area (footprint 1) is 96 x 160 at (260, 70). Its cell mask has bit 1,
    // which the point search starts with: that search passes it over, the box search does not.
    CObject* other = object(2, ObjectType::kTileLayer, {{16, 1}, {20, 1}, {21, 1}, {31, 1}}, 50, 260, 70);
    Game::objects.s_layerObjects = list({layer, other});
    CObject::statics.s_layerMaps = om()->newObjectArray(kClass_ObjectArray, 2);
    CObject::statics.s_layerMaps->elements()[0] = Game::grids.s_layerGrids->elements()[0];  // 96 x 96
    CObject::statics.s_layerMaps->elements()[1] = grid({"...", "...", "...", "...", "..."});  // 96 x 160
    CObject::statics.s_layerMembers = om()->newObjectArray(kClass_ObjectArray, 2);
    for (int32_t k = 0; k < 2; ++k) CObject::statics.s_layerMembers->elements()[k] = om()->newObjectArray(kClass_CObject, 3);
    auto members = [](int32_t k) {
        auto* a = static_cast<ObjectArray*>(CObject::statics.s_layerMembers->elements()[k]);
        return std::vector<Object*>(a->elements(), a->elements() + a->length);
    };
    // The anchor over the layer object: it joins its list and nothing more is looked at.
    CObject* o = object(7, ObjectType::kActor, {{3, 3}, {40, 2}, {44, -1}}, 50, 150, 120);
    o->checkAreaTrigger();
    EXPECT_EQ(o->param(44), 0);
    EXPECT_EQ(members(0), std::vector<Object*>({nullptr, nullptr, o}));
    o->checkAreaTrigger();  // once in the list is enough
    EXPECT_EQ(members(0), std::vector<Object*>({nullptr, nullptr, o}));

    // Not found under the anchor (no collision kind) but its box (x 140-160, y 102-122) still
    // wholly inside the area (100-196 x 70-166): kept.
    layer->setParam(21, 0);
    o->checkAreaTrigger();
    layer->setParam(21, 1);
    EXPECT_EQ(o->param(44), 0);
    EXPECT_EQ(members(0), std::vector<Object*>({nullptr, nullptr, o}));

    // Moved out: it leaves that list and joins the layer object that holds its box.
    Game::objects.s_layerObjects = list({other, layer});  // found by list number, not position
    o->m_sprite->x = 300 << 14;
    o->m_sprite->y = 200 << 14;
    o->checkAreaTrigger();  // its box (290, 182, 20 x 20) lies in the other area only
    EXPECT_EQ(members(0), std::vector<Object*>({nullptr, nullptr, nullptr}));
    EXPECT_EQ(members(1), std::vector<Object*>({nullptr, nullptr, o}));
    EXPECT_EQ(o->param(44), 1);

    // Outside every area over cells of every bit: the free-cell search tests the standing box's
    // mask less everything but 0x2060, which has none of those bits, so it never runs.
    other->m_sprite->x = 600 << 14;
    useLevel(std::vector<std::string>(8, "XXXXXXXXXX"));
    Game::objects.s_layerObjects = list({other, layer});
    o->checkAreaTrigger();
    EXPECT_EQ(o->param(44), -1);
    EXPECT_EQ(o->m_sprite->x, 300 << 14) << "not moved to a free cell";
    EXPECT_EQ(o->m_sprite->y, 200 << 14);
}

TEST_F(ObjectActions, ScriptsSelectAPopupAndDetachEffects) {
    Game::createRecordTable();
    Game::layouts.s_currentPopup = 3;
    for (int32_t m : {3, -1, 10}) Game::selectRecordFromParams(params(30, {{22, m}}));
    EXPECT_EQ(Game::layouts.s_currentPopup, 3);
    Game::openPopup();  // record 0, current while filled
    Game::layouts.s_currentPopup = 3;
    Game::selectRecordFromParams(params(30, {{22, 0}}));
    EXPECT_EQ(Game::layouts.s_currentPopup, 0);
    EXPECT_EQ(static_cast<IntArray*>(Game::layouts.s_popups->elements()[0])->elements()[0], 2);  // shown

    // The effect is let go with its timers.
    const int32_t timer = Game::timerAlloc();
    CObject* effect = object(1, ObjectType::kEffect, {{0, 1}, {1, timer}, {3, 4}, {5, -1}});
    Game::objects.s_effectPool = list({effect});
    Game::detachEffect(0);
    EXPECT_EQ(std::vector<int32_t>({effect->param(0), effect->param(1), effect->param(3), effect->param(5)}),
              std::vector<int32_t>({0, -1, 0, -1}));
    EXPECT_FALSE(Game::isTimerSet(timer));
    EXPECT_TRUE(isNull(effect->m_sprite->sprite));
    EXPECT_TRUE(log().empty());
}

}  // namespace
}  // namespace mrc::test
