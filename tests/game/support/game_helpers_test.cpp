// The small helpers the game's files share: cell division for either sign, the array reads, the
// rectangle overlap, the HUD instances by index, and the two rules each for giving back and for
// starting a timer held in a field.
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/core/game_timers.h"
#include "game/support/byte_reads.h"
#include "game/support/cell_math.h"
#include "game/support/hud_instances.h"
#include "game/support/object_checks.h"
#include "game/support/pixel_rects.h"
#include "game/support/timer_slots.h"
#include "tests/game/game_fixture.h"

namespace mrc {
namespace {

class GameHelpersTest : public test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Game::initTimers(0);
    }
};

TEST(GameHelpers, FloorDivRoundsTowardMinusInfinityForEitherSign) {
    const struct {
        int32_t a, b, q;
    } cases[] = {
        {0, 32, 0},   {31, 32, 0},  {32, 32, 1},  {-1, 32, -1}, {-32, 32, -1}, {-33, 32, -2},
        {7, -2, -4},  {-7, -2, 3},  {6, -2, -3},  {-6, -2, 3},  {0, -5, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(floorDiv(c.a, c.b), c.q) << c.a << " / " << c.b;
}

TEST(GameHelpers, FloorToCellIsTheCellsFirstPixel) {
    const struct {
        int32_t v, cell;
    } cases[] = {{0, 0}, {31, 0}, {32, 32}, {-1, -32}, {-32, -32}, {-33, -64}};
    for (const auto& c : cases) EXPECT_EQ(floorToCell(c.v), c.cell) << c.v;
}

TEST(GameHelpers, RectanglesThatTouchOverlap) {
    const PixelRect a{10, 10, 20, 20};
    EXPECT_TRUE(overlaps(a, {30, 30, 5, 5})) << "corner to corner";
    EXPECT_TRUE(overlaps(a, {0, 0, 10, 10}));
    EXPECT_FALSE(overlaps(a, {31, 10, 5, 5}));
    EXPECT_FALSE(overlaps(a, {10, 0, 5, 9}));
    EXPECT_EQ(overlaps(10, 10, 20, 20, 31, 10, 5, 5), overlaps(a, {31, 10, 5, 5}));
    EXPECT_TRUE(overlaps(10, 10, 20, 20, 30, 30, 5, 5));
}

TEST_F(GameHelpersTest, ArrayReadsAreLittleEndianAndCheckedAgainstTheArray) {
    ByteArray* d = om()->newByteArray(3);
    d->elements()[0] = static_cast<int8_t>(0xFE);
    d->elements()[1] = static_cast<int8_t>(0xFF);
    d->elements()[2] = 0x12;
    EXPECT_EQ(lengthOf(d), 3);
    EXPECT_EQ(lengthOf(nullptr), 0);
    EXPECT_EQ(u8(d, 0), 0xFE);
    EXPECT_EQ(s16(d, 0), -2);
    EXPECT_EQ(s16(d, 1), 0x12FF);
}

TEST_F(GameHelpersTest, HudInstancesOutsideTheTableOrEmptyAreNull) {
    ObjectArray* saved = Game::stateStatics.hudInstances;
    Game::stateStatics.hudInstances = nullptr;
    EXPECT_EQ(hudInstance(0), nullptr) << "no table yet";
    Game::stateStatics.hudInstances = om()->newObjectArray(kClass_ASpriteInstance, 2);
    auto* i = newConstructed<ASpriteInstance>(static_cast<ASprite*>(nullptr), 0, 0, static_cast<ASpriteInstance*>(nullptr));
    Game::stateStatics.hudInstances->elements()[1] = i;
    EXPECT_EQ(hudInstance(0), nullptr);
    EXPECT_EQ(hudInstance(1), i);
    EXPECT_EQ(hudInstance(2), nullptr);
    EXPECT_EQ(hudInstance(-1), nullptr);
    Game::stateStatics.hudInstances = saved;
}

TEST_F(GameHelpersTest, AnObjectIsPlacedWithItsSpriteInstance) {
    CObject* o = CObject::create(1, ObjectType::kPlayer, 0, 0, om()->newIntArray(30));
    ASSERT_FALSE(isNull(o->m_sprite)) << "created with its sprite instance";
    EXPECT_TRUE(placed(o));
    EXPECT_EQ(pixelX(o), 0);
    o->m_sprite->x = (12 << 14) + 1;
    o->m_sprite->y = -(3 << 14) - 1;
    EXPECT_EQ(pixelX(o), 12);
    EXPECT_EQ(pixelY(o), -4) << "rounded down";
    o->m_sprite = nullptr;
    EXPECT_FALSE(placed(o));
    EXPECT_FALSE(placed(nullptr));
}

// An object with no sprite instance has no animation to have ended (three of the files that now
// share this read went through the instance unchecked).
TEST_F(GameHelpersTest, AnAnimationHasEndedOnlyOnAPlacedObject) {
    CObject* o = CObject::create(1, ObjectType::kPlayer, 0, 0, om()->newIntArray(30));
    ASSERT_FALSE(isNull(o->m_sprite));
    o->m_sprite->ended = 0;
    EXPECT_FALSE(animEnded(o)) << "running";
    o->m_sprite->ended = 1;
    EXPECT_TRUE(animEnded(o)) << "ended";
    o->m_sprite = nullptr;
    EXPECT_FALSE(animEnded(o)) << "no sprite instance";
    EXPECT_FALSE(animEnded(nullptr));
}

// Both reads give the entry, and null for an empty one. Outside the list one raises the array's
// exception (and reports a null list), the other answers null and raises nothing.
TEST_F(GameHelpersTest, AListEntryOutsideTheListRaisesOrReadsNull) {
    CObject* o = CObject::create(1, ObjectType::kPlayer, 0, 0, om()->newIntArray(30));
    ObjectArray* list = om()->newObjectArray(kClass_CObject, 2);
    list->elements()[0] = o;
    EXPECT_EQ(objectAtOrNull(list, 0), o);
    EXPECT_EQ(objectAtOrRaise(list, 0), o);
    EXPECT_EQ(objectAtOrNull(list, 1), nullptr);
    EXPECT_EQ(objectAtOrRaise(list, 1), nullptr);
    Application* a = ApplicationImpl::getApplication();
    log.clear();
    for (const int32_t i : {-1, 2}) {
        EXPECT_EQ(objectAtOrNull(list, i), nullptr) << i;
        EXPECT_EQ(a->getPendingException(), nullptr) << i;
        EXPECT_EQ(objectAtOrRaise(list, i), nullptr) << i;
        Object* e = a->getPendingException();
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->m_classId, kClass_java_lang_ArrayIndexOutOfBoundsException) << i;
        a->clearPendingException();
    }
    EXPECT_EQ(objectAtOrNull(nullptr, 0), nullptr);
    EXPECT_FALSE(log.contains("NullPointer"));
    EXPECT_EQ(objectAtOrRaise(nullptr, 0), nullptr);
    EXPECT_TRUE(log.contains("NullPointer"));
}

// The route walkers' release always leaves the field cleared; the effect pool's leaves a negative
// value as it found it.
TEST_F(GameHelpersTest, TheTwoTimerReleasesDifferOnlyOnANegativeField) {
    CObject* o = CObject::create(1, ObjectType::kPlayer, 0, 0, om()->newIntArray(30));
    const int32_t timer = Game::timerAlloc();
    ASSERT_GE(timer, 0);
    o->setParam(5, timer);
    releaseTimer(o, 5);
    EXPECT_EQ(o->param(5), -1);
    EXPECT_FALSE(Game::isTimerSet(timer));
    const int32_t again = Game::timerAlloc();
    o->setParam(6, again);
    releaseTimerIfSet(o, 6);
    EXPECT_EQ(o->param(6), -1);
    EXPECT_FALSE(Game::isTimerSet(again));

    o->setParam(5, -2);
    o->setParam(6, -2);
    releaseTimer(o, 5);
    releaseTimerIfSet(o, 6);
    EXPECT_EQ(o->param(5), -1);
    EXPECT_EQ(o->param(6), -2);
}

// Both start a missing timer and restart a running one; over a slot freed behind the field's
// back, one keeps the id (stopped), the other takes a new timer.
TEST_F(GameHelpersTest, TheTwoTimerStartsDifferOnlyOnASlotFreedElsewhere) {
    GameTimers::TimerId kept, fresh;
    restartOrAllocTimer(kept);
    startTimer(fresh);
    ASSERT_GE(kept, 0);
    ASSERT_GE(fresh, 0);
    EXPECT_TRUE(Game::isTimerSet(kept));
    EXPECT_TRUE(Game::isTimerSet(fresh));

    clock.advance(300);
    Game::updateGameTime();
    const int32_t keptId = kept, freshId = fresh;
    restartOrAllocTimer(kept);
    startTimer(fresh);
    EXPECT_EQ(kept, keptId);
    EXPECT_EQ(fresh, freshId);
    EXPECT_EQ(Game::getTimerElapsed(kept), 0) << "restarted";
    EXPECT_EQ(Game::getTimerElapsed(fresh), 0) << "restarted";

    Game::stopTimer(kept);
    Game::stopTimer(fresh);
    restartOrAllocTimer(kept);
    EXPECT_EQ(kept, keptId);
    EXPECT_FALSE(Game::isTimerSet(kept)) << "kept, stopped";
    startTimer(fresh);
    EXPECT_TRUE(Game::isTimerSet(fresh)) << "taken anew";
    Game::stopTimer(fresh);
}

}  // namespace
}  // namespace mrc
