// Object life cycles and the small per-type behaviours: the staged countdown and its damage, the
// homing pick-up's burst, homing and collection, the short-lived visual's timers, the delayed
// trigger, group release and group counting, the attached emitter, detaching, and the creation
// helpers of the level records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/sprite/sprite_instance.h"
#include "game/flow/particle_statics.h"
#include "tests/game/actors/player_fixture.h"
#include "tests/game/stepped_sprite.h"

namespace mrc::test {
namespace {

constexpr int32_t kPx = 1 << 14;

class LifeCycleTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // cos(a) × 256, as the game's angle table holds it.
        ShortArray* angles = om()->newShortArray(181);
        for (int32_t i = 0; i <= 180; ++i)
            angles->elements()[i] = static_cast<int16_t>(std::lround(256 * std::cos(i * 3.14159265358979 / 180)));
        Game::mathStatics.angleTable = angles;
        Game::objects.s_slotRecords = om()->newObjectArray(kClass_IntArray, 2);
        for (int32_t i = 0; i < 2; ++i) Game::objects.s_slotRecords->elements()[i] = om()->newIntArray(14);
        Game::objects.s_pickupFlash = -1;
        cs().s_boxWidth = cs().s_boxHeight = 16;
        cs().s_boxOffsetX = cs().s_boxOffsetY = 0;
    }
    void TearDown() override {
        Game::mathStatics.angleTable = nullptr;
        PlayerTest::TearDown();
    }
    static IntArray* slot(int32_t i) { return static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[i]); }
    // A live pick-up at pixel (x, y) in the given phase, its effect in entry 1.
    static CObject* pickup(int32_t x, int32_t y, int32_t phase, int32_t speed, int32_t angle) {
        return object(30, ObjectType::kHomingPickup, {{0, 1}, {3, 1}, {4, 0}, {5, phase}, {6, speed}, {7, angle}}, 50,
                      x, y);
    }
};

// ---- objects at frame items ----

TEST_F(LifeCycleTest, ObjectsAreMadeAtTheFrameItemsAndTheLinkedOnesLastIsOfKind8) {
    // A frame with two rectangle items; kind 8 starts its entries at angle 77.
    formats::SpriteData data = steppedFrames(1, 1, 1);
    data.rectSection = true;
    data.frames[0].rects = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    ASprite* sprite = newSprite(data);
    Game::particles.s_emitterKinds = om()->newObjectArray(kClass_ShortArray, 9);
    ShortArray* kind8 = om()->newShortArray(10);
    kind8->elements()[0] = 77;
    Game::particles.s_emitterKinds->elements()[8] = kind8;
    CObject* linked = object(31, ObjectType::kActor, {}, 50, 100, 200);
    linked->m_sprite->setSprite(sprite);
    linked->m_sprite->setAnim(0);
    Game::objects.s_attachedObjects = list({nullptr, linked});
    CObject* o = object(32, ObjectType::kActor, {{CObject::PARAM_ATTACHED, 1}}, 50, 100, 200);
    // x, y, kind, angle and the first caller value of each entry.
    const auto made = [] {
        std::vector<std::vector<int32_t>> out;
        for (int32_t i = 0; i < 2; ++i) {
            const int32_t* e = slot(i)->elements();
            out.push_back({e[0] >> 14, e[1] >> 14, e[5], e[10], e[6]});
            slot(i)->elements()[4] = 0;
        }
        return out;
    };
    CObject::createAtLinkedFrameItems(o);
    EXPECT_EQ(made(), (std::vector<std::vector<int32_t>>{{101, 202, 0, 260, 0}, {105, 206, 8, 77, 0}}));
    o->m_sprite->setSprite(sprite);
    o->m_sprite->setAnim(0);
    CObject::createAtFrameItems(o);
    EXPECT_EQ(made(), (std::vector<std::vector<int32_t>>{{101, 202, 0, 260, 0}, {105, 206, 0, 260, 0}}));
    Game::particles.s_emitterKinds = nullptr;
}

// By the number of items (the fixture's entry table holds two): every item makes one object of
// kind 0; with the linked instance the last one (the only one, when there is one) is of kind 8.
// No items, or no linked object, make none.
TEST_F(LifeCycleTest, EachFrameItemMakesOneObjectAndOnlyTheLinkedLastIsOfKind8) {
    Game::particles.s_emitterKinds = om()->newObjectArray(kClass_ShortArray, 9);
    Game::particles.s_emitterKinds->elements()[8] = om()->newShortArray(10);
    const auto kinds = [] {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < Game::objects.s_slotRecords->length; ++i) {
            int32_t* e = slot(i)->elements();
            if (e[4] == 0) continue;
            out.push_back(e[5]);
            e[4] = 0;
        }
        return out;
    };
    const struct {
        int32_t items;
        bool linked;
        std::vector<int32_t> kinds;
    } cases[] = {
        {0, true, {}}, {1, true, {8}}, {2, true, {0, 8}}, {1, false, {0}}, {2, false, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << (c.linked ? " linked" : " own"));
        formats::SpriteData data = steppedFrames(1, 1, 1);
        data.rectSection = true;
        for (int8_t i = 0; i < c.items; ++i) data.frames[0].rects.push_back({i, i, 2, 2});
        ASprite* sprite = newSprite(data);
        CObject* linked = object(31, ObjectType::kActor, {}, 50, 100, 200);
        linked->m_sprite->setSprite(sprite);
        linked->m_sprite->setAnim(0);
        Game::objects.s_attachedObjects = list({linked});
        CObject* o = object(32, ObjectType::kActor, {{CObject::PARAM_ATTACHED, 0}}, 50, 100, 200);
        o->m_sprite->setSprite(sprite);
        o->m_sprite->setAnim(0);
        if (c.linked) CObject::createAtLinkedFrameItems(o);
        else CObject::createAtFrameItems(o);
        EXPECT_EQ(kinds(), c.kinds);
    }
    // A link to no object makes nothing.
    CObject* o = object(33, ObjectType::kActor, {{CObject::PARAM_ATTACHED, 4}}, 50, 100, 200);
    CObject::createAtLinkedFrameItems(o);
    EXPECT_EQ(kinds(), std::vector<int32_t>{});
    Game::particles.s_emitterKinds = nullptr;
}

// ---- the staged countdown ----

TEST_F(LifeCycleTest, TheCountdownOpensItsPartsAndTakesDamageInStages) {
    // Three parts: modes 0, 10 (finished) and 3.
    Game::objects.s_templates =
        list({object(40, ObjectType::kRoost, {{12, 0}}), object(41, ObjectType::kRoost, {{12, 10}}),
              object(42, ObjectType::kRoost, {{12, 3}})});
    CObject* o = object(20, ObjectType::kActor, {{10, 90}, {11, 0}, {12, 1}, {13, 2}, {CObject::PARAM_STATE, 1}});
    o->reappear();
    const auto mode = [](int32_t i) { return static_cast<CObject*>(Game::objects.s_templates->elements()[i])->param(12); };
    EXPECT_EQ(std::vector<int32_t>({mode(0), mode(1), mode(2)}), std::vector<int32_t>({1, 10, 1}));
    EXPECT_EQ(o->param(16), 2250);
    EXPECT_EQ(o->param(19), 3);
    EXPECT_EQ(o->param(20), 90);
    EXPECT_TRUE(Game::isTimerSet(o->param(17)));
    // Damage while a part is open hurts the open parts (mode 8); the finished one stays.
    CObject::applyStagedDamage(o, 30);
    EXPECT_EQ(std::vector<int32_t>({mode(0), mode(1), mode(2)}), std::vector<int32_t>({8, 10, 8}));
    EXPECT_EQ(o->param(20), 60);
    EXPECT_EQ(o->param(19), 3) << "60 is not below (3 - 1) x 30";
    CObject::applyStagedDamage(o, 1);
    EXPECT_EQ(o->param(19), 2) << "the next stage";
    // Outside state 1 nothing is taken.
    o->setParam(CObject::PARAM_STATE, 2);
    CObject::applyStagedDamage(o, 10);
    EXPECT_EQ(o->param(20), 59);
}

// ---- the homing pick-up ----

TEST_F(LifeCycleTest, ABurstBelowSpeedOneTurnsToHomingAtOnce) {
    CObject* p = pickup(100, 100, 0, 0, 45);
    CObject::updateHomingPickup(p);
    EXPECT_EQ(p->param(5), 1);
    EXPECT_EQ(p->param(6), 3276800) << "200 px/s";
    EXPECT_EQ(p->param(7), 1146880) << "70 degrees";
    EXPECT_EQ(p->m_sprite->x, 100 * kPx) << "no speed, no move";
    EXPECT_EQ(JArray::getInt(slot(1), 0), 100 * kPx) << "the effect follows";
    // A burst slows by 350 px/s each second.
    CObject* q = pickup(100, 100, 0, 100 * kPx, 0);
    CObject::updateHomingPickup(q);
    EXPECT_EQ(q->param(6), 100 * kPx - 573440);
    EXPECT_EQ(q->m_sprite->x, 100 * kPx + 100 * 64 * 256 / 1000 * 100);
    EXPECT_EQ(q->m_sprite->y, 100 * kPx);
}

TEST_F(LifeCycleTest, TheHomingOffsetRunsOutAfterThreeAndAHalfSeconds) {
    // The player far to the right, on the same row.
    player->m_sprite->x = 100000 * kPx;
    player->m_sprite->y = 100 * kPx;
    CObject* p = pickup(0, 100, 1, 3276800, 1146880);
    for (int32_t frame = 0; frame < 35; ++frame) {
        EXPECT_GT(p->param(7), 0) << frame;
        CObject::updateHomingPickup(p);
    }
    EXPECT_EQ(p->param(7), 0);
    CObject::updateHomingPickup(p);
    EXPECT_EQ(p->param(7), 0) << "never negative";
    // With no offset left it flies straight at the player (put on the player's row).
    p->m_sprite->y = player->m_sprite->y;
    const int32_t x = p->m_sprite->x, y = p->m_sprite->y;
    CObject::updateHomingPickup(p);
    EXPECT_GT(p->m_sprite->x, x);
    EXPECT_EQ(p->m_sprite->y, y);
    EXPECT_EQ(p->param(6), 3276800 + 37 * 81920) << "50 px/s faster each second";
}

// Every direction moves the way it names (0 right, 90 down, 180 left, 270 up), and homing flies at
// the player wherever it is.
TEST_F(LifeCycleTest, PickupsFlyLeftAndUpAsWellAsRightAndDown) {
    struct Case {
        int32_t phase, angle, px, py, dx, dy;
    } cases[] = {
        {0, 0, 0, 0, 1, 0},          // a burst to the right
        {0, 90, 0, 0, 0, 1},         // a burst down
        {0, 180, 0, 0, -1, 0},       // a burst to the left
        {0, 270, 0, 0, 0, -1},       // a burst up
        {1, 0, -1000, -1000, -1, -1},  // homing on a player up-left, no offset left
        {1, 0, 1000, -1000, 1, -1},    // up-right
        {1, 0, -1000, 1000, -1, 1},    // down-left
        {1, 0, 1000, 1000, 1, 1},      // down-right
    };
    for (const Case& c : cases) {
        player->m_sprite->x = (500 + c.px) * kPx;
        player->m_sprite->y = (500 + c.py) * kPx;
        CObject* p = pickup(500, 500, c.phase, 100 * kPx, c.angle);
        CObject::updateHomingPickup(p);
        const int32_t dx = p->m_sprite->x - 500 * kPx, dy = p->m_sprite->y - 500 * kPx;
        EXPECT_EQ(dx > 0 ? 1 : dx < 0 ? -1 : 0, c.dx) << c.angle << " " << c.px << "," << c.py;
        EXPECT_EQ(dy > 0 ? 1 : dy < 0 ? -1 : 0, c.dy) << c.angle << " " << c.px << "," << c.py;
    }
}

TEST_F(LifeCycleTest, APickupSweptIntoThePlayerIsCollectedAndEndsWithItsEffect) {
    JArray::setInt(slot(1), 4, 1);  // the effect runs
    JArray::setInt(slot(1), 3, 500);
    // Straight down at the player from above (no offset left): a step of 19 px at 200 px/s
    // crosses the top of its 16 px box.
    CObject* p = pickup(kX, kY - 10, 1, 200 * kPx, 0);
    CObject::updateHomingPickup(p);
    ASSERT_EQ(p->param(5), 2) << p->m_sprite->x / kPx << "," << p->m_sprite->y / kPx;
    EXPECT_EQ(p->m_sprite->y, (kY - 10) * kPx + 200 * 64 * 256 / 1000 * 100);
    EXPECT_EQ(JArray::getInt(slot(1), 3), 0) << "its effect cleared";
    EXPECT_EQ(Game::objects.s_pickupFlash, -1) << "collected from above: no flash";
    CObject::updateHomingPickup(p);
    EXPECT_EQ(p->param(0), 1) << "while its effect runs";
    JArray::setInt(slot(1), 4, 0);
    CObject::updateHomingPickup(p);
    EXPECT_EQ(p->param(0), 0);
    // A pick-up beside the player's box passes it by.
    CObject* q = pickup(kX + 40, kY - 10, 1, 200 * kPx, 0);
    player->m_sprite->x = q->m_sprite->x - 40 * kPx;
    CObject::updateHomingPickup(q);
    EXPECT_EQ(q->param(5), 1);
}

// ---- the short-lived visual, the delayed trigger, detaching ----

TEST_F(LifeCycleTest, TheVisualWaitsForItsStartTimerAndEndsWithItsLife) {
    ASprite* sprite = newSprite(steppedFrames(1, 4, 1));
    CObject* o = object(31, ObjectType::kEffect,
                        {{0, 1}, {1, Game::timerAlloc()}, {2, 200}, {4, 500}, {5, Game::timerAlloc()}}, 50, 100, 100);
    o->m_sprite->setSprite(sprite);
    o->m_sprite->setAnim(0);
    ASpriteInstance::statics.logicStepsThisFrame = 1;
    step(199);
    CObject::updateWhenVisible(o);
    EXPECT_EQ(o->m_sprite->aframe, 0) << "held until 200 ms";
    step(1);
    CObject::updateWhenVisible(o);
    EXPECT_EQ(o->param(1), -1) << "its start timer freed";
    CObject::updateWhenVisible(o);
    EXPECT_EQ(o->m_sprite->aframe, 1);
    step(300);
    CObject::updateWhenVisible(o);
    EXPECT_EQ(o->param(0), 0) << "500 ms of life";
    EXPECT_EQ(o->param(5), -1);
    ASpriteInstance::statics.logicStepsThisFrame = 0;
}

TEST_F(LifeCycleTest, TheDelayedTriggerArmsAndFiresAfterItsDelay) {
    CObject* o = object(32, ObjectType::kDelayedTrigger, {{7, 0}, {8, 300}});
    CObject::updateActivation(o);
    EXPECT_EQ(o->param(CObject::PARAM_STATE), 0) << "not armed";
    o->setParam(7, 1);
    CObject::updateActivation(o);
    EXPECT_EQ(o->param(CObject::PARAM_STATE), 1);
    const int32_t timer = o->param(CObject::PARAM_SUBSTATE);
    EXPECT_TRUE(Game::isTimerSet(timer));
    step(300);
    EXPECT_EQ(Game::getTimerElapsed(timer), 300);
}

// ---- groups ----

TEST_F(LifeCycleTest, ReleasingAGroupLeavesItsRowsEmpty) {
    CObject::statics.s_kindTables = om()->newObjectArray(kClass_ObjectArray, 2);
    CObject::statics.s_kindHitTables = om()->newObjectArray(kClass_ObjectArray, 2);
    JArray::setRef(CObject::statics.s_kindTables, 1,
                   list({object(50, ObjectType::kActor), nullptr, object(51, ObjectType::kHitArea, {{1, 7}}),
                         object(52, ObjectType::kBarrier, {{11, 6}}), object(53, ObjectType(2))}));
    JArray::setRef(CObject::statics.s_kindHitTables, 1,
                   list({object(54, ObjectType::kActor), object(55, ObjectType::kActor)}));
    auto* members = static_cast<ObjectArray*>(JArray::getRef(CObject::statics.s_kindTables, 1));
    CObject* area = static_cast<CObject*>(members->elements()[2]);
    CObject* barrier = static_cast<CObject*>(members->elements()[3]);
    CObject* actor = static_cast<CObject*>(members->elements()[0]);
    actor->setParam(17, 1);  // alerted
    CObject::releaseGroupMembers(object(56, ObjectType::kActor, {{CObject::PARAM_SUBKIND, 1}}));
    for (ObjectArray* table : {CObject::statics.s_kindTables, CObject::statics.s_kindHitTables}) {
        auto* row = static_cast<ObjectArray*>(JArray::getRef(table, 1));
        for (int32_t i = 0; i < row->length; ++i) EXPECT_TRUE(isNull(row->elements()[i])) << i;
    }
    EXPECT_EQ(actor->param(17), 0) << "the actor is calmed";
    EXPECT_EQ(actor->param(31) & 1, 1);
    EXPECT_NE(area->param(1), 7) << "flags reset";
    EXPECT_NE(barrier->param(11), 6) << "flags reset";
}

TEST_F(LifeCycleTest, AGroupCountedObjectIsCountedByItsGroup) {
    // A count record (33) matching element 3 equal to 1.
    CObject* counter = object(60, ObjectType::kPlateGroup, {{0, 1}, {3, 9}, {4, 0}, {5, 1}, {10, 0}});
    Game::objects.s_scriptObjects = list({counter});
    CObject* plate = object(61, ObjectType::kPressurePlate, {{5, 0}, {9, 1}});
    CObject::updateGroupCounted(plate);
    EXPECT_EQ(counter->param(10), 1);
    plate->setParam(5, -1);
    CObject::updateGroupCounted(plate);
    EXPECT_EQ(counter->param(10), 1) << "no group";
}

// ---- the attached emitter ----

TEST_F(LifeCycleTest, TheAttachedEmitterFollowsItsObjectAndStopsWithIt) {
    // Linked through kind 1 (the attached objects), entry 0.
    CObject* carrier = object(70, ObjectType::kLinkedPart, {{4, 1}, {10, 0}}, 50, 200, 100);
    Game::objects.s_attachedObjects = list({carrier});
    CObject* e =
        object(71, ObjectType::kEmitter, {{3, 1}, {4, 0}, {5, 1}, {7, 0}, {8, 5 * kPx}, {9, -3 * kPx}, {10, 1}});
    CObject::updateAttachedEmitter(e);
    EXPECT_EQ(JArray::getInt(slot(0), 0), 205 * kPx);
    EXPECT_EQ(JArray::getInt(slot(0), 1), 97 * kPx);
    EXPECT_EQ(e->param(7), 0) << "kind 1 never stops";
    // Linked through kind 0: it stops once the object's element 4 is 0.
    Game::objects.s_kind0Objects = list({carrier});
    e->setParam(3, 0);
    carrier->setParam(4, 0);
    JArray::setInt(slot(0), 3, 900);
    CObject::updateAttachedEmitter(e);
    EXPECT_EQ(std::vector<int32_t>({e->param(10), e->param(7), e->param(5)}), std::vector<int32_t>({0, -1, 0}));
    EXPECT_EQ(JArray::getInt(slot(0), 3), 0) << "its entry cleared";
    CObject::updateAttachedEmitter(e);
    EXPECT_EQ(e->param(7), -1) << "switched off";
}

// ---- detaching and creation ----

TEST_F(LifeCycleTest, DetachingFreesBothTimers) {
    const int32_t a = Game::timerAlloc(), b = Game::timerAlloc();
    CObject* o = object(80, ObjectType::kEffect, {{0, 1}, {1, a}, {3, 2}, {5, b}});
    CObject::detach(o);
    EXPECT_EQ(std::vector<int32_t>({o->param(0), o->param(1), o->param(3), o->param(5)}),
              std::vector<int32_t>({0, -1, 0, -1}));
    EXPECT_FALSE(Game::isTimerSet(a));
    EXPECT_FALSE(Game::isTimerSet(b));
}

TEST_F(LifeCycleTest, SignsAndSwitchesAreMadeByKindAndType) {
    Game::objects.s_type18Objects = om()->newObjectArray(kClass_CObject, 4);
    const struct {
        ObjectType owner;
        int32_t mode;
    } cases[] = {
        {ObjectType::kActor, 2}, {ObjectType::kLinkedPart, 1}, {ObjectType::kDoor, 3}, {ObjectType::kGaugePickup, 0}};
    for (const auto& c : cases) {
        Game::createSignObject(90, c.owner, 7, 10, 20, 2, 33);
        auto* sign = static_cast<CObject*>(Game::objects.s_type18Objects->elements()[2]);
        ASSERT_FALSE(isNull(sign)) << c.owner;
        EXPECT_EQ(sign->m_type, ObjectType::kEmitter);
        EXPECT_EQ(std::vector<int32_t>({sign->param(0), sign->param(1), sign->param(2), sign->param(3), sign->param(4),
                                        sign->param(5), sign->param(6), sign->param(11)}),
                  std::vector<int32_t>({7, 1, 1, c.mode, 90, 1, 0, 33}))
            << c.owner;
    }
    for (ObjectType type : {ObjectType::kLever, ObjectType::kPressurePlate, ObjectType::kMessage}) {
        CObject* o = Game::createSwitchObject(91, type, 0, 0, params(20));
        EXPECT_EQ(isNull(o), type == ObjectType::kMessage) << type;
        if (!isNull(o)) {
            EXPECT_EQ(o->m_type, type);
        }
    }
}

}  // namespace
}  // namespace mrc::test
