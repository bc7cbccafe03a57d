/*
 * Tests for the three effect pools. launchProjectile fills the effect pool, launchDirectional
 * fills the directional pool and createFromTable fills the table-object pool. The fixture gives
 * each test freshly made pools and a zeroed round-robin cursor, so slot numbers start at 0. Pool
 * entries are read back through at(), and allocated timers are counted with timersSet().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/directions.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/world/level_data_statics.h"
#include "tests/game/actors/player_fixture.h"

namespace mrc::test {
namespace {

using Ints = std::vector<int32_t>;

// The level's three effect pools, and a sprite whose animation 1 has three frames.
class EffectPoolsTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The pools are replaced only after PlayerTest::SetUp, so entries left by an earlier test
        // never carry over.
        Game::objects.s_effectPool = Game::createObjectPool15();
        Game::objects.s_directionalPool = Game::createObjectPoolB(-1);
        Game::objects.s_tableObjects = Game::createObjectPool10();
        // Resetting the cursor makes the first takeover of a full pool land on entry 0.
        Game::objects.s_pool15Next = 0;
        formats::SpriteData data;
        data.modules.push_back({formats::ModuleKind::Filled, 2, 2, 0, 0, 0xFF00FF00u, {}, {}});
        data.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
        // Animation 1 repeats frame 0 three times, so its last frame index is 2; that is the
        // aframe a non-animated launch shows.
        data.animations = {{{0, 1}}, {{0, 1}, {0, 1}, {0, 1}}};
        data.palettes = {{0xFF00FF00u}};
        sprite = newSprite(data);
        root(sprite);
    }
    // The caller must keep i inside the pool's length.
    static CObject* at(ObjectArray* pool, int32_t i) { return static_cast<CObject*>(pool->elements()[i]); }
    // Tests compare against a count taken beforehand, so timers started by the fixture cancel out.
    static int32_t timersSet() {
        int32_t n = 0;
        for (int32_t id = 0; id < GameTimers::kTimerCount; ++id) n += Game::isTimerSet(id);
        return n;
    }
    ASprite* sprite = nullptr;
};

TEST_F(EffectPoolsTest, AnEffectIsFilledInWithItsTimersAndShowsItsEndUnlessAnimated) {
    // The seventh argument 0 means not animated, so the sprite rests on the last frame of
    // animation 1. The durations 300 and 900 each start a timer, whose ids land in params 1 and 5.
    const int32_t slot = Game::launchProjectile(sprite, 1, 5 << 14, 7 << 14, 300, 1, 0, 900, 16, 17, 18, 19);
    ASSERT_EQ(slot, 0);
    CObject* e = at(Game::objects.s_effectPool, 0);
    EXPECT_EQ(Ints({e->param(0), e->param(2), e->param(3), e->param(4), e->param(6), e->param(7), e->param(8),
                    e->param(9), e->param(10)}),
              Ints({1, 300, 1, 900, 16, 17, 18, 19, -1}));
    EXPECT_TRUE(Game::isTimerSet(e->param(1)));
    EXPECT_TRUE(Game::isTimerSet(e->param(5)));
    EXPECT_EQ(Ints({e->m_sprite->x, e->m_sprite->y, e->m_sprite->anim, e->m_sprite->aframe, e->m_sprite->loops}),
              Ints({5 << 14, 7 << 14, 1, 2, 0}));
    EXPECT_EQ(e->m_sprite->sprite, sprite);
    // Animated, without timers: the first frame; the timer fields keep -1 and the durations stay.
    const int32_t next = Game::launchProjectile(sprite, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0);
    CObject* f = at(Game::objects.s_effectPool, next);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(Ints({f->param(1), f->param(3), f->param(5), f->m_sprite->aframe}), Ints({-1, 0, -1, 0}));
}

TEST_F(EffectPoolsTest, AFullEffectPoolIsTakenOverRoundRobinWithNoTimerLeftRunning) {
    const int32_t before = timersSet();
    // An empty pool is filled in order, one free entry after another.
    for (int32_t i = 0; i < 15; ++i)
        EXPECT_EQ(Game::launchProjectile(sprite, 0, 0, 0, 100, 0, 1, 200, i, 0, 0, 0), i) << "first free";
    Ints taken;
    // These 16 extra launches take entries 0 through 14 and then wrap to 0, leaving the cursor at
    // 1.
    for (int32_t i = 0; i < 16; ++i) taken.push_back(Game::launchProjectile(sprite, 0, 0, 0, 100, 0, 1, 200, 0, 0, 0, 0));
    EXPECT_EQ(taken, Ints({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0}));
    // There are 15 live entries with two timers each, which gives 30. The 16 takeovers freed the
    // timers they replaced, so the count did not grow past that.
    EXPECT_EQ(timersSet() - before, 30) << "two timers per entry, the taken-over ones given back";
    EXPECT_EQ(Game::objects.s_pool15Next, 1);
    // A freed entry is taken first again, whatever the round robin says.
    at(Game::objects.s_effectPool, 9)->setParam(0, 0);
    EXPECT_EQ(Game::launchProjectile(sprite, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0), 9);
    EXPECT_EQ(Game::objects.s_pool15Next, 1);
}

TEST_F(EffectPoolsTest, AThrownObjectFacesItsDirectionAndRidesItsList) {
    // The directional launch's last argument indexes this array of lists; list 2 holds 25 rider
    // slots.
    CObject::statics.s_layerMembers = om()->newObjectArray(kClass_ObjectArray, 3);
    ObjectArray* riders = om()->newObjectArray(kClass_CObject, 25);
    CObject::statics.s_layerMembers->elements()[2] = riders;
    struct Case {
        int32_t direction, anim;
    };
    // Up and direction 0 both give the base animation 40, while down, left and right add 1, 2 and
    // 3.
    const Case cases[] = {{kDirUp, 40}, {0, 40}, {kDirDown, 41}, {kDirLeft, 42}, {kDirRight, 43}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        EXPECT_EQ(Game::launchDirectional(sprite, 40, 1, 2, 12, 30, 40, c.direction, 8, -1), 1);
        CObject* o = at(Game::objects.s_directionalPool, 0);
        EXPECT_EQ(Ints({o->param(0), o->param(1), o->param(2), o->param(3), o->param(8), o->param(11), o->param(12)}),
                  Ints({1, 1, 2, 0, 8, -1, 12}));
        // Positions are stored shifted left by 14, so shifting right by 14 recovers the pixels 30
        // and 40.
        EXPECT_EQ(Ints({o->m_sprite->anim, o->m_sprite->x >> 14, o->m_sprite->y >> 14}), Ints({c.anim, 30, 40}));
        o->setParam(0, 0);  // freed again: the next launch takes it
    }
    // Filed as a rider of list 2 (its last free entry); a full pool makes nothing.
    EXPECT_EQ(Game::launchDirectional(sprite, 40, 0, 0, 0, 0, 0, 0, 0, 2), 1);
    EXPECT_EQ(riders->elements()[24], at(Game::objects.s_directionalPool, 0));
    // Entry 0 plus these four fill all five entries, so the launch that follows has nowhere to go.
    for (int32_t i = 1; i < 5; ++i) Game::launchDirectional(sprite, 40, 0, 0, 0, 0, 0, 0, 0, -1);
    const std::vector<int32_t> last = paramsOf(at(Game::objects.s_directionalPool, 4));
    // A refused launch returns -1 and leaves the last entry's params untouched.
    EXPECT_EQ(Game::launchDirectional(sprite, 41, 9, 9, 9, 9, 9, 0, 9, -1), -1);
    EXPECT_EQ(paramsOf(at(Game::objects.s_directionalPool, 4)), last);
}

TEST_F(EffectPoolsTest, AHitEffectLiesOnTheActorsHitEffectEntry) {
    // Entry 1: offset (4, -6), size 10 x -8: moved right by 4 + 5 and up by 6 + 4.
    Game::levelData.s_hitEffectTable = rows({shorts({0, 0, 0, 0, 0, 0}), shorts({4, -6, 10, -8, 0, 0})});
    struct Case {
        ObjectType type;
        int32_t entry;
        int32_t slot, dx, dy;
    };
    const Case cases[] = {
        {ObjectType::kActor, 1, 0, 9, -10},
        {ObjectType::kSpikes, 1, 1, 0, 0},   // not an actor: exactly on the point
        {ObjectType::kActor, -1, -1, 0, 0},  // an actor without an entry: no hit effect
        {ObjectType::kActor, 2, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(typeCode(c.type)) + " entry " + std::to_string(c.entry));
        CObject* source = object(2, c.type, {{ActorField::kEmitter, c.entry}});
        const int32_t slot = Game::createFromTable(source, 100 << 14, 50 << 14);
        EXPECT_EQ(slot, c.slot);
        if (slot < 0) continue;
        CObject* o = at(Game::objects.s_tableObjects, slot);
        EXPECT_EQ(Ints({o->m_sprite->x, o->m_sprite->y}), Ints({(100 + c.dx) << 14, (50 + c.dy) << 14}));
        // Param 2 is the y point plus 16384, one pixel in the 14-bit fixed point.
        EXPECT_EQ(Ints({o->param(0), o->param(1), o->param(2), o->m_sprite->anim, o->m_sprite->loops}),
                  Ints({1, 100 << 14, (50 << 14) + 16384, 432, 0}));
    }
    EXPECT_EQ(at(Game::objects.s_tableObjects, 2)->param(0), 0) << "the refused ones took no entry";
    // A null source is accepted. These calls fill slots 2 to 9, so the pool's ten entries are all
    // taken.
    for (int32_t i = 2; i < 10; ++i) Game::createFromTable(nullptr, 0, 0);
    EXPECT_EQ(Game::createFromTable(nullptr, 0, 0), -1) << "full";
}

}  // namespace
}  // namespace mrc::test
