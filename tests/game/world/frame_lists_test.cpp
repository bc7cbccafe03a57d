// The per-frame object lists: where each type is filed, the capacities and their traces, the
// group counters, and the ambient animations thrown at random places.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/interaction_statics.h"
#include "tests/game/world_fixture.h"
#include "tests/runtime/io/captured_out.h"
#include "tools/formats/sprite_file.h"

namespace {

using namespace mrc;

// The fixture starts each test from cleared object lists and no sparks, in the top view, with
// debug output captured so that full-list traces can be compared as text.
class FrameListsTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The constant texts at these indices are replaced, so each trace prints a known message;
        // they are installed before any list is filled.
        auto texts = test::saveConstants();
        texts[421] = "sparks full: ";
        texts[425] = "hit list full";
        texts[426] = "player list full";
        texts[427] = "platform list full";
        texts[428] = "special list full";
        texts[429] = "display list full";
        texts[430] = "active list full";
        texts[431] = "group out of range";
        test::installConstants(texts);
        // Capture starts before the clears below, so any trace they printed would show up in the
        // first take().
        captured.emplace();
        Game::clearObjectLists(true);
        Game::clearSparks();
        Game::stateStatics.s_playMode = PlayMode::kTopView;
    }
    void TearDown() override {
        captured.reset();
        WorldTest::TearDown();
    }
    // Read-only view of the shared flow statics whose counts Game::addToObjectLists raises.
    static const GameStatics::FlowStatics& lists() { return Game::flowStatics; }
    // Element i of the display list, cast back to CObject; it is meaningful only for i below
    // s_displayCount.
    static CObject* displayed(int32_t i) {
        return static_cast<CObject*>(Game::flowStatics.s_displayList->elements()[i]);
    }

    std::optional<test::CapturedOut> captured;
};

TEST_F(FrameListsTest, EachTypeGoesToTheDisplayListAndItsSideList) {
    const struct {
        ObjectType type;
        std::map<int32_t, int32_t> params;
        bool displayed;
        int32_t hit, player, platform, special, type20;
    } cases[] = {
        {ObjectType::kActor, {}, true, 1, 0, 0, 0, 0},
        {ObjectType::kLever, {}, true, 1, 0, 0, 0, 0},
        {ObjectType::kPartController, {}, true, 1, 0, 0, 0, 0},
        {ObjectType::kBarrier, {}, true, 1, 0, 0, 0, 0},
        {ObjectType::kHitArea, {{9, 1}}, false, 1, 0, 0, 0, 0},  // a hittable hazard, never painted from the list
        {ObjectType::kHitArea, {}, false, 0, 0, 0, 0, 0},        // filed nowhere
        {ObjectType::kPlayer, {}, true, 0, 1, 0, 0, 0},
        {ObjectType::kTileLayer, {{21, 1}}, true, 0, 0, 1, 0, 0},
        {ObjectType::kTileLayer, {}, false, 0, 0, 0, 0, 0},  // a room without params[21] leaves the display list again
        {ObjectType::kProp, {{8, 1}}, true, 0, 0, 0, 1, 0},
        {ObjectType::kProp, {}, true, 0, 0, 0, 0, 0},
        {ObjectType::kSpikes, {}, true, 0, 0, 0, 0, 1},
    };
    // Lists are cleared per case, so each count reflects only this one object and a repeated type
    // is not counted on top of an earlier case.
    for (const auto& c : cases) {
        Game::clearObjectLists(true);
        CObject* o = object(7, c.type, c.params, 50, 30, 40);
        Game::addToObjectLists(o);
        const auto& f = lists();
        EXPECT_EQ(f.s_displayCount, c.displayed ? 1 : 0) << c.type;
        if (c.displayed) {
            EXPECT_EQ(displayed(0), o);
        }
        EXPECT_EQ(f.s_hitListACount, c.hit) << c.type;
        // The front type-5 count is not in the table: only kActor raises it, alongside the hit
        // list.
        EXPECT_EQ(f.s_frontType5Count, c.type == ObjectType::kActor ? 1 : 0) << c.type;
        EXPECT_EQ(f.s_type0Count, c.player) << c.type;
        EXPECT_EQ(f.s_frameObjectCount, c.platform) << c.type;
        EXPECT_EQ(f.s_specialCount, c.special) << c.type;
        EXPECT_EQ(f.s_type20Count, c.type20) << c.type;
    }
    // None of the twelve placements fills a list, so nothing is traced.
    EXPECT_EQ(captured->take(), "");
}

// In the top view the key is 256 times one coordinate plus another: with 30 and 40 given, 40 * 256
// + 30 = 10270.
TEST_F(FrameListsTest, TheSortKeyIsTheAnchorByPositionOrLayer) {
    CObject* top = object(1, ObjectType(2), {}, 50, 30, 40);
    Game::addToObjectLists(top);
    EXPECT_EQ(top->m_sortKey, 40 * 256 + 30) << "top view: by position";
    // Only objects added after this switch are keyed by Game::objectAnchorY.
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    CObject* side = object(2, ObjectType(2), {}, 50, 30, 40);
    Game::addToObjectLists(side);
    EXPECT_EQ(side->m_sortKey, Game::objectAnchorY(side, true)) << "side view: by layer";
    // An actor with params[40] at 0 keeps the position key (10270) even in the side view.
    CObject* five = object(3, ObjectType::kActor, {{40, 0}}, 50, 30, 40);
    Game::addToObjectLists(five);
    EXPECT_EQ(five->m_sortKey, 40 * 256 + 30) << "a type-5 object by its own params[40]";
}

TEST_F(FrameListsTest, FullListsDropTheEntryAndTrace) {
    // Filling exactly kDisplayListLength plain objects traces nothing; the count check below shows
    // that length is 110.
    for (int32_t i = 0; i < Game::kDisplayListLength; ++i) Game::addToObjectLists(object(i, ObjectType(2)));
    EXPECT_EQ(captured->take(), "");
    // An actor offered to a full display list is dropped before its side lists: neither the hit
    // count nor the front type-5 count moves, and one line is traced.
    CObject* late = object(200, ObjectType::kActor);
    Game::addToObjectLists(late);
    EXPECT_EQ(lists().s_displayCount, 110);
    EXPECT_EQ(lists().s_hitListACount, 0) << "the 111th object reaches no side list";
    EXPECT_EQ(lists().s_frontType5Count, 0);
    EXPECT_EQ(captured->take(), "DBG: display list full\n");

    // A full hit list still counts its type-5 objects; a full room list keeps the room displayed.
    Game::clearObjectLists(true);
    // The hit list caps at 40 and traces once, yet the front type-5 count reaches 41, so that
    // count does not follow the hit list's capacity.
    for (int32_t i = 0; i < 41; ++i) Game::addToObjectLists(object(i, ObjectType::kActor));
    EXPECT_EQ(lists().s_hitListACount, 40);
    EXPECT_EQ(lists().s_frontType5Count, 41);
    EXPECT_EQ(captured->take(), "DBG: hit list full\n");
    Game::clearObjectLists(true);
    // The platform list keeps 20 of these 21 rooms, while all 21 stay on the display list.
    for (int32_t i = 0; i < 21; ++i) Game::addToObjectLists(object(i, ObjectType::kTileLayer, {{21, 1}}));
    EXPECT_EQ(lists().s_frameObjectCount, 20);
    EXPECT_EQ(lists().s_displayCount, 21);
    EXPECT_EQ(captured->take(), "DBG: platform list full\n");

    // Sparks hold 49; the trace names the count the 50th would have made.
    for (int32_t i = 0; i < 49; ++i) Game::addSpark(i);
    // Sparks are added with values 0 to 48, so after 49 the last slot holds 48.
    EXPECT_EQ(Game::objects.s_sparkCount, 49);
    Game::addSpark(99);
    EXPECT_EQ(Game::objects.s_sparkCount, 49);
    // The rejected 99 does not overwrite slot 48, and the trace appends 50, the count it would
    // have made.
    EXPECT_EQ(Game::objects.s_sparkList->elements()[48], 48);
    EXPECT_EQ(captured->take(), "DBG: sparks full: 50\n");
    // The active list takes 60; the 61st is dropped with a single trace.
    for (int32_t i = 0; i < 61; ++i) Game::addActiveObject(object(i, ObjectType(2)));
    EXPECT_EQ(lists().s_frameActiveCount, 60);
    EXPECT_EQ(captured->take(), "DBG: active list full\n");
}

TEST_F(FrameListsTest, GroupCountersTakeGroupsBelowTwenty) {
    InteractionStatics& in = Game::interaction;
    // The counts array has 20 slots, so only groups 0 to 19 are accepted.
    in.s_groupCounts = om()->newIntArray(20);
    in.s_highestGroup = 0;
    // Each listIndexSet call adds one to its group's count and can raise s_highestGroup; calling
    // it twice with 3 gives a count of 2.
    Game::listIndexSet(3);
    Game::listIndexSet(3);
    Game::listIndexSet(19);
    // listIndexMax(7) leaves slot 7 at 0 and, coming after 19, does not lower the highest group.
    Game::listIndexMax(7);
    EXPECT_EQ(in.s_groupCounts->elements()[3], 2);
    EXPECT_EQ(in.s_groupCounts->elements()[19], 1);
    EXPECT_EQ(in.s_groupCounts->elements()[7], 0) << "the maximum only raises the highest group";
    EXPECT_EQ(in.s_highestGroup, 19);
    EXPECT_EQ(captured->take(), "");
    // 20 and 25 are each rejected with a trace, and neither touches the counts or s_highestGroup.
    Game::listIndexSet(20);
    Game::listIndexMax(25);
    EXPECT_EQ(in.s_highestGroup, 19);
    EXPECT_EQ(captured->take(), "DBG: group out of range\nDBG: group out of range\n");
}

TEST_F(FrameListsTest, TheAmbientAnimationsStartOnlyWhereFree) {
    formats::SpriteData d;
    d.frames.resize(3);
    d.animations.resize(11);
    // Animations 7 to 10 get a - 5 frames each (2 to 5), so animation a's last frame is a - 6.
    for (int32_t a = 7; a < 11; ++a) d.animations[std::size_t(a)] = std::vector<formats::SpriteAnimFrame>(std::size_t(a - 5), {0, 1, 0, 0, 0});
    d.palettes = {{0}};
    ASprite* sprite = newSprite(d);
    // Both instances share one sprite: instance 0 plays animation 3, and instance 1 is idle (anim
    // -1).
    ObjectArray* ambient = om()->newObjectArray(kClass_ASpriteInstance, 2);
    Game::objects.s_randomParticles = ambient;
    for (int32_t k = 0; k < 2; ++k) {
        auto* i = newObject<ASpriteInstance>();
        i->init(sprite, 0, 0, nullptr);
        ambient->elements()[k] = i;
    }
    auto* busy = static_cast<ASpriteInstance*>(ambient->elements()[0]);
    auto* idle = static_cast<ASpriteInstance*>(ambient->elements()[1]);
    busy->anim = 3;
    busy->x = 5 << 14;
    idle->anim = -1;
    idle->aframe = 2;
    idle->loops = 0;
    // One of the two is counted as running; the emit starts the idle one and raises the count to
    // 2.
    Game::objects.s_randomParticleCount = 1;
    GameMath::mathStatics.s_randomSeed = 42;
    // The test replays the same linear congruential step from seed 42, keeping the top 16 bits, to
    // predict the three draws emitRandomParticles makes.
    uint32_t seed = 42;
    int32_t r[3];
    for (int32_t& v : r) {
        seed = seed * 1664525u + 1013904223u;
        v = int32_t(seed >> 16);
    }
    Game::emitRandomParticles();
    EXPECT_EQ(busy->anim, 3) << "a playing animation is left alone";
    EXPECT_EQ(busy->x, 5 << 14);
    // The draws go in order to x (0 to 799), y (60 to 419) and the animation (7 to 10), with each
    // position shifted left by 14 bits.
    EXPECT_EQ(idle->x, (r[0] % 800) << 14);
    EXPECT_EQ(idle->y, (r[1] % 360 + 60) << 14);
    EXPECT_EQ(idle->anim, (r[2] & 3) + 7);
    // Starting an animation resets aframe to 0, loops to -1 and step to 1.
    EXPECT_EQ(idle->aframe, 0);
    EXPECT_EQ(idle->loops, -1);
    EXPECT_EQ(idle->step, 1);
    EXPECT_EQ(idle->lastFrame, idle->anim - 5 - 1) << "the last frame of its animation";
    EXPECT_EQ(Game::objects.s_randomParticleCount, 2);
    // Both playing: nothing more; switched off: nothing at all.
    const int32_t seedAfter = GameMath::mathStatics.s_randomSeed;
    idle->anim = -1;
    Game::emitRandomParticles();
    EXPECT_EQ(idle->anim, -1);
    EXPECT_EQ(GameMath::mathStatics.s_randomSeed, seedAfter);
    // With the count at 0 but s_variantFlag set, the emit starts nothing, so the idle instance
    // stays at -1.
    Game::objects.s_randomParticleCount = 0;
    Game::objects.s_variantFlag = true;
    Game::emitRandomParticles();
    EXPECT_EQ(idle->anim, -1);
    // The shared static is reset so that it does not carry into other tests.
    Game::objects.s_variantFlag = false;
}

}  // namespace
