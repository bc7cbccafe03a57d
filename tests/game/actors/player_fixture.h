// A level's player: a type-0 object with its instance, the game's timers on the manual clock, the
// HUD instances, a frame of 100 ms, and helpers for cell grids, point tables and the sounds asked
// for.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "framework/core/directions.h"
#include "framework/core/game_math.h"
#include "framework/core/game_overlay.h"
#include "framework/core/game_timers.h"
#include "game/actors/player_statics.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/menu_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/support/statics_access.h"
#include "runtime/core/application.h"
#include "runtime/core/static_class.h"
#include "tests/game/recorded_sound.h"
#include "tests/game/world_fixture.h"

namespace mrc::test {

inline std::vector<int32_t> g_sounds;

class PlayerTest : public WorldTest {
protected:
    static constexpr int32_t kX = 320, kY = 224;  // the player's start, pixels

    void SetUp() override {
        WorldTest::SetUp();
        root(player);
        GameTimers::initTimers(0);
        GameTimers::updateGameTime();
        Game::stateStatics.s_playMode = PlayMode::kTopView;
        Game::stateStatics.s_frameTime = 100;
        Game::stateStatics.hudInstances = om()->newObjectArray(kClass_ASpriteInstance, 34);
        GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
        GameOverlay::overlayStatics.currentRoom = nullptr;
        g_sounds.clear();
        Game::menuStatics.soundEffectsOn = 1;
        RecordedSound::install([](int32_t s) { g_sounds.push_back(s); });
        player = object(1, ObjectType::kPlayer,
                        {{PlayerField::kHealth, 10 << 14}, {PlayerField::kHealthMax, 10 << 14}}, 60, kX, kY);
        Game::objects.s_player = player;
        CObject::statics.s_playerState = PlayerState::kStand;
        CObject::statics.s_playerStateParam = 0;
        CObject::statics.s_inputDirection = CObject::statics.s_moveDirection = kDirRight;
    }

    // Moves the frame clock on by ms.
    void step(uint32_t ms) {
        clock.advance(ms);
        GameTimers::updateGameTime();
    }
    // A 32 x 32 box standing on the player's anchor: left = x - 16, bottom = y.
    static void standingBox() {
        cs().s_boxOffsetX = 16;
        cs().s_boxOffsetY = 32;
        cs().s_boxWidth = cs().s_boxHeight = 32;
    }
    // A free level grid of columns x rows cells, current.
    static void grid(int32_t columns, int32_t rowCount) {
        ObjectArray* g = om()->newObjectArray(kClass_ShortArray, columns);
        Game::grids.s_levelGrid = g;
        for (int32_t c = 0; c < columns; ++c) g->elements()[c] = om()->newShortArray(rowCount);
        Game::grids.s_currentGrid = g;
    }

    CObject* player = nullptr;
};

}  // namespace mrc::test
