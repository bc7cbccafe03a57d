#include <gtest/gtest.h>

#include <vector>

#include "framework/sprite/sprite_instance.h"
#include "tests/game/actors/player_fixture.h"

namespace mrc::test {
namespace {

class PlayerSupportTest : public PlayerTest {};

TEST_F(PlayerSupportTest, SelectingAnItemMovesTheRing) {
    Game::objects.s_playerFlags = (1 << 0) | (1 << 2) | (1 << 3);
    Game::objects.s_currentItem = 2;
    Game::selectItem(player, 3, -1, true);
    EXPECT_EQ(Game::objects.s_previousItem, 2);
    EXPECT_EQ(Game::objects.s_currentItem, 3);
    EXPECT_EQ(Game::objects.s_nextItem, 0);
    EXPECT_EQ(player->param(2), 0) << "item 3's animation set";
    // The second animation set; re-selecting the same item takes the ring's previous one.
    Game::objects.s_playerFlags |= CObject::kAbilityA;
    Game::selectItem(player, 3, -1, true);
    EXPECT_EQ(Game::objects.s_previousItem, 2);
    EXPECT_EQ(player->param(2), 4);
    // Item 4 while an interaction is held keeps its holding set.
    Game::operations.s_interactionPending[1] = true;
    Game::selectItem(player, 4, -1, true);
    EXPECT_EQ(player->param(2), 7);
}

TEST_F(PlayerSupportTest, GivingUpItemsKeepsANeighbourAndTheLastLeavesBareHands) {
    Game::objects.s_playerFlags = (1 << 1) | (1 << 2);
    Game::selectItem(player, 1, -1, true);
    cs().s_playerState = 1;
    Game::removeSelectableItem(1);
    EXPECT_EQ(Game::objects.s_currentItem, 2) << "the remaining neighbour";
    EXPECT_EQ(cs().s_playerState, 1);
    Game::removeSelectableItem(2);
    EXPECT_EQ(Game::objects.s_playerFlags, 1 << 5);
    EXPECT_EQ(Game::objects.s_currentItem, 5);
    EXPECT_EQ(Game::objects.s_nextItem, -1);
    EXPECT_EQ(player->param(2), 0);
    EXPECT_EQ(cs().s_playerState, 0);
    // Bit 7 is not an item: nothing is re-selected.
    Game::objects.s_playerFlags = (1 << 7) | (1 << 2);
    cs().s_playerState = 1;
    Game::removeSelectableItem(7);
    EXPECT_EQ(Game::objects.s_playerFlags, 1 << 2);
    EXPECT_EQ(cs().s_playerState, 1);
}

TEST_F(PlayerSupportTest, SnapsOntoAnEdgeOnlyWellAboveTheGround) {
    grid(30, 30);
    cs().s_boxOffsetY = 16;
    player->m_sprite->y = (kY + 10) << 14;  // the probe row: 224 + 10 - 16 - 1 = 217, cell top 192
    for (auto [below, snapped] : {std::pair{95, false}, std::pair{96, true}}) {
        cs().s_playerState = 0;
        player->m_sprite->x = kX << 14;
        player->m_sprite->y = (kY + 10) << 14;
        ps().s_groundY = 192 + below;
        EXPECT_EQ(Game::trySnapPlayerToTile(player, false), snapped) << below;
        EXPECT_EQ(cs().s_playerState, snapped ? 10 : 0) << below;
        EXPECT_EQ(player->m_sprite->y, (snapped ? 192 : kY + 10) << 14) << below;
        EXPECT_EQ(ps().s_traversePos, 50 << 14);
    }
}

TEST_F(PlayerSupportTest, TryMoveFallsToFreeRoomAndStopsAtTheGridBottom) {
    // The box (8, 16 offsets, 16 x 16) spans columns 1 and 2; it counts as free where the row below
    // its bottom is not blocked. Rows 0 to rows - 1 of those columns are blocked.
    const auto blockRows = [](int32_t rows) {
        grid(10, 10);
        for (int32_t column : {1, 2})
            for (int32_t row = 0; row < rows; ++row)
                static_cast<ShortArray*>(Game::grids.s_levelGrid->elements()[column])->elements()[row] = 0x0002;
    };
    blockRows(0);
    CObject* o = object(3, 5, {}, 50, 70, 45);
    o->tryMove(8, 16, 16, 16, 2);
    EXPECT_EQ(o->m_sprite->x, 70 << 14) << "a free box only snaps to its row";
    EXPECT_EQ(o->m_sprite->y, 32 << 14);
    blockRows(3);
    o->m_sprite->y = 45 << 14;
    o->tryMove(8, 16, 16, 16, 2);
    EXPECT_EQ(o->m_sprite->y, 96 << 14) << "down a cell at a time: 45, 77, 109, snapped";
    // Never free (cells past the grid read blocked): it stops once the box's top is past the
    // grid's 10 rows (320 px): at 365, snapped to 352.
    blockRows(10);
    o->m_sprite->y = 45 << 14;
    o->tryMove(8, 16, 16, 16, 2);
    EXPECT_EQ(o->m_sprite->y >> 14, 352);
}

TEST_F(PlayerSupportTest, TheAttackSequenceStartsAtItsFirstStep) {
    // Item 0, attack kind 1: steps 0 and 1 absent, step 2 timed.
    ObjectArray* records = rows({nullptr, shorts({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, 2})});
    Game::objects.s_itemSequenceTable = rows({records});
    Game::objects.s_currentItem = 0;
    cs().s_itemSequence = 1;
    ps().s_comboQueued = 1;
    CObject::resetSequence();
    EXPECT_EQ(cs().s_playerStateParam, 2);
    EXPECT_EQ(ps().s_comboQueued, 0);
    EXPECT_EQ(ps().s_sequenceTimer, -1) << "only a timed first step starts the timer";
    records->elements()[1] = shorts({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1});
    CObject::resetSequence();
    EXPECT_EQ(cs().s_playerStateParam, 0);
    EXPECT_TRUE(Game::isTimerSet(ps().s_sequenceTimer));
}

TEST_F(PlayerSupportTest, APushedVehicleWithoutADurationGivesNoSpeed) {
    CObject* vehicle = object(4, 80, {{8, 1}, {12, 0}, {13, 0}, {16, 64}}, 50, 0, 0);
    cs().s_interactionMode = 4;
    GameInput::inputStatics.s_keysHeld = CObject::kLeft;
    cs().s_stepSpeed = 99;
    vehicle->updateControlledMode();
    EXPECT_EQ(cs().s_stepSpeed, 0);
    // Letting go: the pull back, and sound 10.
    GameInput::inputStatics.s_keysHeld = 0;
    vehicle->updateControlledMode();
    EXPECT_EQ(cs().s_interactionMode, 5);
    EXPECT_EQ(g_sounds, std::vector<int32_t>{10});
}

}  // namespace
}  // namespace mrc::test
