// The player's death: entering the death state, the first frame's choice of animation by the cell
// under the player and its health, the phases to menu 8, and menu 8's retry and way out.
#include <gtest/gtest.h>

#include "framework/core/directions.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/layout_statics.h"
#include "game/flow/paint_statics.h"
#include "game/objects/level_setup_statics.h"
#include "tests/game/actors/player_fixture.h"
#include "tests/game/stepped_sprite.h"

namespace mrc::test {
namespace {

constexpr int32_t kDeathState = Game::kStateDeath;
constexpr int32_t kAnimFrames = 3;  // frames of every animation of the fixture's sprite, one step each

class PlayerDeathTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        root(sprite);
        ASpriteInstance::statics.logicStepsThisFrame = 1;
        sprite = newSprite(steppedFrames(216, kAnimFrames, 1));
        ObjectArray* itemSprites = om()->newObjectArray(kClass_ASprite, 3);
        CObject::statics.s_itemSprites = itemSprites;
        itemSprites->elements()[0] = sprite;
        for (int32_t n : {17, 24}) {
            auto* instance = newObject<ASpriteInstance>();
            instance->init(sprite, 0, 0, nullptr);
            Game::stateStatics.hudInstances->elements()[n] = instance;
        }
        freshPlayer();
        CObject::statics.s_playerAnimArmed = true;
        cs().s_boxWidth = cs().s_boxHeight = 16;
        cs().s_boxOffsetX = cs().s_boxOffsetY = 0;
        grid(20, 20);
        GameOverlay::overlayStatics.s_gameState = Game::kStateGameplay;
    }
    void TearDown() override {
        ASpriteInstance::statics.logicStepsThisFrame = 0;
        PlayerTest::TearDown();
    }

    // A player of the fixture's sprite, at the start; a reset takes the player's instance.
    void freshPlayer() {
        player = object(1, ObjectType::kPlayer, {{PlayerField::kHealth, 10 << 14}}, 60, kX, kY);
        Game::objects.s_player = player;
        player->m_sprite->setSprite(sprite);
        cs().s_playerState = PlayerState::kStand;
        // The level's sprites, which a reset lets go.
        CObject::statics.s_itemSprites->elements()[0] = sprite;
    }
    static int32_t phase() { return cs().s_playerStateParam; }
    static ASpriteInstance* hud(int32_t n) { return static_cast<ASpriteInstance*>(Game::stateStatics.hudInstances->elements()[n]); }
    static void fillGrid(int32_t bits) {
        ObjectArray* g = Game::grids.s_levelGrid;
        for (int32_t c = 0; c < g->length; ++c) {
            auto* column = static_cast<ShortArray*>(g->elements()[c]);
            for (int32_t r = 0; r < column->length; ++r) column->elements()[r] = static_cast<int16_t>(bits);
        }
    }
    // Death updates until the phase leaves `from`; the number of updates, at most `limit`.
    int32_t updateWhile(int32_t from, int32_t limit = 20) {
        int32_t n = 0;
        while (phase() == from && n < limit) {
            Game::updateDeath(player);
            ++n;
        }
        return n;
    }
    void die() {
        Game::setPlayerState(PlayerState::kDying, 0, player);
        Game::updateDeath(player);
    }

    ASprite* sprite = nullptr;
};

TEST_F(PlayerDeathTest, DyingEntersTheDeathStateWithItsSoundAndTheDeadMark) {
    GameOverlay::overlayStatics.stateHistoryIndex = 9;
    Game::setPlayerState(PlayerState::kDying, 0, player);
    EXPECT_EQ(phase(), 90);
    EXPECT_EQ(player->param(PlayerField::kPaintedAbove), 1);
    EXPECT_EQ(GameOverlay::overlayStatics.s_gameState, kDeathState);
    EXPECT_EQ(GameOverlay::overlayStatics.s_gameSubState, 0);
    // The ring of states wraps from its last entry to its first before the entry is written.
    EXPECT_EQ(GameOverlay::overlayStatics.stateHistoryIndex, 0);
    EXPECT_EQ(GameOverlay::overlayStatics.stateHistory->elements()[0], Game::kStateGameplay);
    EXPECT_EQ(Game::paintStatics.s_letterboxActive, 1);
    EXPECT_TRUE(Game::isTimerSet(ps().s_playerTimer));
    EXPECT_EQ(g_sounds, (std::vector<int32_t>{1}));

    g_sounds.clear();
    Game::menuStatics.soundEffectsOn = 0;
    cs().s_playerState = PlayerState::kStand;
    Game::setPlayerState(PlayerState::kDying, 0, player);
    EXPECT_TRUE(g_sounds.empty()) << "sound effects off";
}

// The first frame: a water cell splashes (phase 0 and the splash on its layer), a pit cell plays
// the fall into it, elsewhere a player with health left was pushed off, else it fell dead.
TEST_F(PlayerDeathTest, TheFirstFrameChoosesTheAnimationByTheCellAndTheHealth) {
    struct Case {
        int32_t cells, health, facing, phase, anim;
    };
    const Case cases[] = {
        {0x2000, 0, kDirUp, 0, 187},
        {0x2000, 5, 999, 0, 187},  // any other facing counts as up
        {0x20, 5, kDirDown, 1, 209},
        {0, 1 << 14, kDirLeft, 1, 214},
        {0, 1, kDirDown, 1, 213},  // the health compared raw: 1 is health left
        {0, 0, kDirRight, 1, 190},
    };
    GameMath::mathStatics.s_cameraX = (100 << 14) + 5;
    GameMath::mathStatics.s_cameraY = 50 << 14;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells * 10 + c.phase);
        fillGrid(c.cells);
        player->setParam(PlayerField::kHealth, c.health);
        cs().s_moveDirection = c.facing;
        hud(24)->anim = -1;
        cs().s_playerState = PlayerState::kStand;
        player->m_sprite->x = (kX << 14) + 77;
        die();
        EXPECT_EQ(phase(), c.phase);
        EXPECT_EQ(player->m_sprite->anim, c.anim);
        if (c.phase == 0) {
            EXPECT_EQ(hud(24)->anim, 1);
            EXPECT_EQ(hud(24)->x, (kX - 100) << 14) << "the whole pixel, on the camera's layer";
            EXPECT_EQ(hud(24)->y, (kY - 50) << 14);
        } else {
            EXPECT_EQ(hud(24)->anim, -1) << "no splash";
        }
    }
}

// 90 -> 0 -> 3 (splash) or 90 -> 1 -> 2, a 1000-ms wait, 4 (the last animation on black at the
// screen's centre), then 5 with menu 8 open over the final pose.
TEST_F(PlayerDeathTest, ThePhasesLeadThroughTheWaitAndTheLastAnimationToMenuEight) {
    for (int32_t cells : {0x2000, 0}) {
        SCOPED_TRACE(cells);
        fillGrid(cells);
        cs().s_playerState = PlayerState::kStand;
        Game::layouts.s_menu = 0;
        die();
        const int32_t first = phase();
        Game::updateDeath(player);
        EXPECT_EQ(player->m_sprite->aframe, 1);
        EXPECT_EQ(hud(24)->aframe, cells != 0 ? 1 : 0) << "the splash plays along";
        EXPECT_EQ(updateWhile(first), kAnimFrames - 1) << "the death animation plays once";
        EXPECT_EQ(phase(), cells != 0 ? 3 : 2);
        step(999);
        Game::updateDeath(player);
        EXPECT_EQ(phase(), first == 0 ? 3 : 2) << "999 ms";
        step(1);
        Game::updateDeath(player);
        EXPECT_EQ(phase(), 4);
        EXPECT_EQ(player->m_sprite->getX(), 400);
        EXPECT_EQ(player->m_sprite->getY(), 240);
        EXPECT_EQ(player->m_sprite->aframe, 0) << "the animation restarted";
        const int32_t anim = player->m_sprite->anim;
        EXPECT_EQ(updateWhile(4), kAnimFrames);
        EXPECT_EQ(phase(), 5);
        EXPECT_EQ(Game::layouts.s_menu, 8);
        EXPECT_EQ(hud(17)->anim, 195);
        EXPECT_EQ(hud(17)->sprite, player->m_sprite->sprite);
        EXPECT_EQ(hud(17)->x, player->m_sprite->x);
        EXPECT_EQ(player->m_sprite->anim, anim);
        // The menu waits: the phase stays while both animations run.
        EXPECT_EQ(updateWhile(5, 10), 10);
    }
}

// Without a player timer the wait never ends.
TEST_F(PlayerDeathTest, WithoutATimerTheWaitNeverEnds) {
    die();
    updateWhile(1);
    ASSERT_EQ(phase(), 2);
    Game::stopTimer(ps().s_playerTimer);
    ps().s_playerTimer = -1;
    step(5000);
    EXPECT_EQ(updateWhile(2, 10), 10);
}

// Menu 8's items: 26 retries the level through the set-up that keeps its sprites; 27 resets the
// level fully (the reset's loading). Each waits for the end of the player's animation.
TEST_F(PlayerDeathTest, TheMenuRetriesOrLeavesOnceThePlayersAnimationEnds) {
    struct Case {
        int32_t item, phase, state;
    };
    for (const Case& c : {Case{26, 6, Game::kStateLevelSetup}, Case{27, 7, Game::kStateLoading}}) {
        SCOPED_TRACE(c.item);
        freshPlayer();
        die();
        updateWhile(1);
        step(1000);
        Game::updateDeath(player);
        updateWhile(4);
        ASSERT_EQ(phase(), 5);
        Game::menuAction(c.item);
        ASSERT_EQ(phase(), c.phase);
        EXPECT_EQ(GameOverlay::overlayStatics.s_gameState, kDeathState);
        player->m_sprite->setAnimLoop(0, 0);
        Game::updateDeath(player);
        EXPECT_EQ(GameOverlay::overlayStatics.s_gameState, kDeathState) << "the animation plays on";
        updateWhile(c.phase);
        EXPECT_EQ(GameOverlay::overlayStatics.s_gameState, c.state);
        EXPECT_TRUE(isNull(Game::objects.s_player)) << "the level was reset";
        if (c.item == 26) {
            EXPECT_EQ(Game::levelSetup.s_levelSetupKind, 4);
            EXPECT_EQ(cs().s_playerState, PlayerState::kStand);
        }
    }
}

TEST_F(PlayerDeathTest, ADeathOutsideTheDeathStatePausesTheTimersAndOpensMenuEight) {
    const int32_t timer = Game::timerAlloc();
    Game::openDeathMenu();
    EXPECT_TRUE(Game::isTimerBelowMinusTwo(timer)) << "paused";
    EXPECT_EQ(Game::layouts.s_menu, 8);
    EXPECT_EQ(GameOverlay::overlayStatics.s_gameState, Game::kStateMenu);
}

}  // namespace
}  // namespace mrc::test
