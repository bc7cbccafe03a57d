/*
 * Exercises the player-side statics of CObject: a ring of seven item slots that leaves out items 5
 * and 6, the commit of pending ability bits in s_playerFlags and their effect on the player's
 * params, item sprites taken from loaded sprite slots, the steps of the current attack record,
 * step speeds and an anchor placed from the player's position, the player's box, interaction
 * targets and the states in which the player may move. Each test writes the shared Game::objects
 * and CObject::statics fields directly, calls one static method and reads back what it changed, so
 * each case depends on the values set just before it.
 */
#include <gtest/gtest.h>

#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/world/level_data_statics.h"
#include "tests/game/world_fixture.h"

namespace {

class PlayerItemsTest : public mrc::test::WorldTest {
protected:
    // Clears s_playerFlags before setting one bit per listed item, so bits from an earlier case
    // never carry into the next.
    static void own(std::initializer_list<int32_t> items) {
        Game::objects.s_playerFlags = 0;
        for (int32_t i : items) Game::objects.s_playerFlags |= 1 << i;
    }
};

TEST_F(PlayerItemsTest, RingSearchesSkipItemsFiveAndSix) {
    struct Case {
        std::initializer_list<int32_t> owned;
        int32_t from, next, previous;
    };
    // Columns: items owned, start item, then the expected forward and backward results; -1 means
    // no owned item is found.
    const Case cases[] = {
        {{1, 3}, 3, 1, 1},   // wraps past 4, 5, 6, 0
        {{1, 3}, 1, 3, 1},   // abs(-1) mod 7 comes back to 1
        {{3}, 3, -1, 3},     // only itself: the forward search never meets it, abs(-3) does
        {{5, 6}, 0, -1, -1}, // never in the ring
        {{2, 4}, 0, 2, 2},   // previous from 0 examines |−1|, |−2|, ... : 1, 2, 3, 4
        {{4}, 0, 4, 4},
        {{0, 4}, 2, 4, 0},
    };
    for (const Case& c : cases) {
        own(c.owned);
        EXPECT_EQ(CObject::nextEnabledItem(c.from), c.next) << c.from;
        EXPECT_EQ(CObject::previousEnabledItem(c.from), c.previous) << c.from;
    }
    // Only items 0 to 4 are counted, so bits 5 and 6 add nothing: the second call finds 0, 2 and 4
    // and returns 3.
    own({5, 6});
    EXPECT_EQ(CObject::countFlagged(), 0);
    own({0, 2, 4, 5, 6});
    EXPECT_EQ(CObject::countFlagged(), 3);
}

TEST_F(PlayerItemsTest, PendingAbilitiesBecomeAppliedAndReachThePlayer) {
    GameObjectStatics& g = Game::objects;
    // Bits 10 and 12 are pending beside bits 0 and 1; committing moves each pending bit three
    // places down (0x1400 to 0x280) and keeps the low bits.
    g.s_playerFlags = 0x1400 | 0x3;
    CObject::commitPendingFlags();
    EXPECT_EQ(g.s_playerFlags, 0x280 | 0x3);
    // Bit 11 is pending while bit 8 is already set, so after the commit bit 11 is gone and bit 8
    // alone remains.
    g.s_playerFlags = 0x800 | 0x100;
    CObject::commitPendingFlags();
    EXPECT_EQ(g.s_playerFlags, 0x100);

    g.s_player = object(0, ObjectType::kPlayer, {{2, 9}, {3, 9}});
    g.s_currentItem = 2;
    g.s_playerFlags = 0x80;
    CObject::applyAbilityFlags(5);  // n >= 0: nothing
    EXPECT_EQ(g.s_player->param(2), 9);
    CObject::applyAbilityFlags(-1);
    // The 6 is entry 9 of s_itemAnims, entry currentItem + 7 of the table listed in the
    // initialiser test; param 3 stays 9 while bit 0x200 is clear.
    EXPECT_EQ(g.s_player->param(2), 6);  // item anim 2 + 7
    EXPECT_EQ(g.s_player->param(3), 9);
    // With bit 0x200 alone, param 3 takes entry 2 of s_itemAnims, the entry at currentItem itself,
    // which holds 2.
    g.s_playerFlags = 0x200;
    CObject::applyAbilityFlags(-1);
    EXPECT_EQ(g.s_player->param(3), 2);
}

TEST_F(PlayerItemsTest, ItemSpritesComeFromLoadedSlotsOnly) {
    GameObjectStatics& g = Game::objects;
    Game::stateStatics.s_sprites = om()->newObjectArray(mrc::kClass_ASprite, 4);
    ASprite* sprites[4];
    for (int32_t i = 0; i < 4; ++i)
        Game::stateStatics.s_sprites->elements()[i] = sprites[i] = mrc::newObject<ASprite>();
    // A slot byte of -1 marks a sprite not loaded; any other byte indexes s_sprites.
    g.s_spriteSlots = om()->newByteArray(80);
    for (int32_t i = 0; i < 80; ++i) g.s_spriteSlots->elements()[i] = -1;
    // Item 3 gets offset 2 and so reads slot 62, while items left at offset 1 read slot 61.
    CObject::statics.s_itemSpriteOffsets->elements()[3] = 2;
    g.s_spriteSlots->elements()[60] = 0;
    g.s_spriteSlots->elements()[61] = 1;  // items with offset 1
    g.s_spriteSlots->elements()[62] = 3;  // item 3
    g.s_currentItem = 3;
    g.s_nextItem = 1;
    CObject::refreshItemSprites();
    ObjectArray* shown = CObject::statics.s_itemSprites;
    EXPECT_EQ(shown->elements()[0], sprites[0]);
    EXPECT_EQ(shown->elements()[1], sprites[3]);
    EXPECT_EQ(shown->elements()[2], sprites[1]);
    EXPECT_EQ(CObject::statics.s_itemMarks->elements()[3], 1);
    EXPECT_EQ(CObject::statics.s_itemMarks->elements()[1], 2);

    // Not loaded: the previous sprite stays, the mark is still given.
    g.s_spriteSlots->elements()[61] = -1;
    // Item 4 reads slot 61, now -1, and there is no next item, so positions 1 and 2 keep the
    // sprites of the first refresh.
    g.s_currentItem = 4;
    g.s_nextItem = -1;
    CObject::refreshItemSprites();
    EXPECT_EQ(shown->elements()[1], sprites[3]);
    EXPECT_EQ(shown->elements()[2], sprites[1]);
    EXPECT_EQ(CObject::statics.s_itemMarks->elements()[4], 1);
}

TEST_F(PlayerItemsTest, SequenceStepsOfTheCurrentActionRecord) {
    GameObjectStatics& g = Game::objects;
    // Steps are read from entries 11 to 13, so the record needs 14 shorts; it sits at
    // s_attackRecords[currentItem][s_itemSequence], here [2][1].
    ShortArray* record = om()->newShortArray(14);
    const int16_t entries[] = {-1, 5, 0};  // entries 11, 12, 13
    for (int32_t i = 0; i < 3; ++i) record->elements()[11 + i] = entries[i];
    ObjectArray* kinds = om()->newObjectArray(mrc::kClass_ShortArray, 2);
    kinds->elements()[1] = record;
    Game::levelData.s_attackRecords = om()->newObjectArray(mrc::kClass_ObjectArray, 3);
    Game::levelData.s_attackRecords->elements()[2] = kinds;
    g.s_currentItem = 2;
    CObject::statics.s_itemSequence = 1;
    // From -1 the search passes entry 0, which holds -1, and lands on 1; after 2 no entry is left,
    // so it returns -1.
    EXPECT_EQ(CObject::nextSequenceStep(-1), 1);
    EXPECT_EQ(CObject::nextSequenceStep(1), 2);
    EXPECT_EQ(CObject::nextSequenceStep(2), -1);
    // The counts fit the number of entries at or above zero among the first n: none for 0, none
    // for 1 (entry 0 is -1), two for 3.
    EXPECT_EQ(CObject::countSequenceSteps(0), 0);
    EXPECT_EQ(CObject::countSequenceSteps(1), 0);
    EXPECT_EQ(CObject::countSequenceSteps(3), 2);
}

TEST_F(PlayerItemsTest, CinematicAnimationByCurrentItem) {
    const std::pair<int32_t, int32_t> cases[] = {{1, 204}, {2, 4}, {3, 120}, {4, 300}, {0, 4}};
    for (auto [item, anim] : cases) {
        Game::objects.s_currentItem = item;
        CObject::setCinematicPlayerAnim(30);
        EXPECT_EQ(CObject::statics.s_cinematicAnim, anim) << item;
    }
    CObject::setCinematicPlayerAnim(25);
    EXPECT_EQ(CObject::statics.s_cinematicAnim, 4);
}

TEST_F(PlayerItemsTest, StepsAndTheAnchorBehindThePlayer) {
    CObject::Statics& s = CObject::statics;
    s.s_stepSpeeds->elements()[2] = 300;
    CObject::setStep(2);
    EXPECT_EQ(s.s_stepIndex, 2);
    // The speed is the table value in the 14-bit fixed point used for positions: 300 becomes 300
    // << 14.
    EXPECT_EQ(s.s_stepSpeed, 300 << 14);
    Game::objects.s_player = object(0, ObjectType::kPlayer, {}, 50, 100, 200);
    struct Case {
        int32_t direction, x, y;
    };
    // 3 << 19 equals 96 << 14, a shift of 96 whole units from the player's position along one
    // axis.
    const int32_t d = 3 << 19;  // step 2: three tiles
    const Case cases[] = {{4112, (100 << 14) - d, 200 << 14}, {1032, (100 << 14) + d, 200 << 14},
                          {258, 100 << 14, (200 << 14) + d}, {16388, 100 << 14, (200 << 14) - d}};
    for (const Case& c : cases) {
        s.s_inputDirection = c.direction;
        CObject::placeAnchorBehindPlayer();
        EXPECT_EQ(s.s_anchorX, c.x);
        EXPECT_EQ(s.s_anchorY, c.y);
    }
    // A code outside the four leaves the anchor where the last case put it, so y still reads (200
    // << 14) - d.
    s.s_inputDirection = 1290;  // a diagonal: unchanged
    CObject::placeAnchorBehindPlayer();
    EXPECT_EQ(s.s_anchorY, (200 << 14) - d);
    CObject::setStep(0);
    s.s_inputDirection = 4112;
    CObject::placeAnchorBehindPlayer();
    EXPECT_EQ(s.s_anchorX, 100 << 14);

    // Step index 1 reads s_stepSpeeds[1], 280 from the initialiser, giving 280 << 14; the anchor
    // takes the object's position in fixed point.
    s.s_stepIndex = 1;
    CObject::setAnchorAtObject(object(3, ObjectType::kActor, {}, 50, -7, 9));
    EXPECT_EQ(s.s_stepSpeed, 280 << 14);
    EXPECT_EQ(s.s_anchorX, -7 << 14);
    EXPECT_EQ(s.s_anchorY, 9 << 14);
}

TEST_F(PlayerItemsTest, PlayerBoxFromTheObjectsTiles) {
    CObject::Statics& s = CObject::statics;
    CObject* o = object(1, ObjectType::kCirclingFlyer, {{7, 3}, {8, 2}, {9, 5}, {10, 1}});
    CObject::setPlayerBox(o, false);
    EXPECT_EQ((std::vector<int32_t>{s.s_playerCollisionMask, s.s_boxWidth, s.s_boxHeight, s.s_boxOffsetX, s.s_boxOffsetY}),
              (std::vector<int32_t>{0x26FA, 64, 96, 32, 48}));
    CObject::setPlayerBox(o, true);
    EXPECT_EQ((std::vector<int32_t>{s.s_playerCollisionMask, s.s_boxWidth, s.s_boxHeight, s.s_boxOffsetX, s.s_boxOffsetY}),
              (std::vector<int32_t>{0x69A, 32, 160, 16, 160}));
}

TEST_F(PlayerItemsTest, InteractionTargetAndItsAnimationOffsets) {
    CObject::Statics& s = CObject::statics;
    // Two templates share id 7; the expected target 1 is the index of the first of them.
    Game::objects.s_templates = list(
        {object(5, ObjectType::kPlatformPart), object(7, ObjectType::kBoss), object(7, ObjectType::kPlatformPart)});
    CObject::startInteraction(1, 3, object(7, ObjectType::kSpikes));
    EXPECT_EQ(s.s_interactionTarget, 1);
    EXPECT_EQ(s.s_interactionKind, 1);
    EXPECT_EQ(s.s_interactionMode, 3);
    EXPECT_EQ(CObject::interactionAnimOffset(10), 163);
    s.s_interactionMode = 6;
    EXPECT_EQ(CObject::interactionAnimOffset(10), 10);
    // Id 5 matches the template at index 0, a kPlatformPart, and the offset passed in comes back
    // unchanged.
    CObject::startInteraction(1, 2, object(5, ObjectType::kSpikes));  // a type-81 template
    EXPECT_EQ(CObject::interactionAnimOffset(10), 10);
    CObject::startInteraction(1, 2, object(99, ObjectType::kSpikes));
    EXPECT_EQ(s.s_interactionTarget, -1);
    EXPECT_EQ(CObject::interactionAnimOffset(10), 10);

    const std::pair<int32_t, int32_t> kind0[] = {{0, 14}, {1, 99}, {2, 151}, {5, 151}, {3, 103}, {4, 167}, {6, 10}};
    for (auto [mode, anim] : kind0) {
        CObject::startInteraction(0, mode, nullptr);
        EXPECT_EQ(CObject::interactionAnimOffset(10), anim) << mode;
    }
    CObject::startInteraction(2, 0, nullptr);
    EXPECT_EQ(CObject::interactionAnimOffset(10), 10);
}

TEST_F(PlayerItemsTest, StatesThePlayerMayMoveIn) {
    struct Case {
        int32_t state, sub, playMode, blocked;
        bool allowed;
    };
    // Columns: state, sub-state, s_playMode, s_state25Blocked and whether moving is allowed;
    // kClimb turns on the play mode, kGrab on the sub-state, kAirborne on the block flag.
    const Case cases[] = {
        {PlayerState::kDying, 0, 1, 0, false}, {PlayerState::kHang, 0, 1, 0, false},
        {PlayerState::kCentreOnTile, 0, 1, 0, false}, {PlayerState::kClimb, 0, 0, 0, false},
        {PlayerState::kClimb, 0, 2, 0, true}, {PlayerState::kGrab, 7, 0, 0, false}, {PlayerState::kGrab, 6, 0, 0, true},
        {PlayerState::kGrab, 0, 0, 0, true}, {PlayerState::kAirborne, 0, 0, 1, false},
        {PlayerState::kAirborne, 0, 0, 0, true}, {PlayerState::kStand, 7, 0, 1, true},
    };
    for (const Case& c : cases) {
        Game::stateStatics.s_playMode = c.playMode;
        CObject::statics.s_state25Blocked = c.blocked;
        EXPECT_EQ(CObject::canPlayerMoveInState(c.state, c.sub), c.allowed) << c.state << "/" << c.sub;
    }
}

TEST_F(PlayerItemsTest, CancellingAPendingReleaseClearsTheStep) {
    CObject::Statics& s = CObject::statics;
    s.s_stepIndex = 2, s.s_stepSpeed = 5, s.s_stepExtra = 6;
    CObject::cancelPendingRelease(nullptr);  // nothing pending
    EXPECT_EQ(s.s_stepIndex, 2);
    // Once a block is held the call drops it and zeroes step index, speed and extra together.
    s.s_grabbedBlock = object(9, ObjectType::kPushBlock);  // a block held
    CObject::cancelPendingRelease(nullptr);
    EXPECT_TRUE(isNull(s.s_grabbedBlock));
    EXPECT_EQ((std::vector<int32_t>{s.s_stepIndex, s.s_stepSpeed, s.s_stepExtra}), (std::vector<int32_t>{0, 0, 0}));
}

}  // namespace
