// What the world's painting tests start from: the state, level view and tile statics fresh, no
// sprite-painter effects, and the resources made as start-up makes them (the sprite slots, the
// HUD instances and the 800 x 480 background buffer).
#pragma once

#include "framework/tiles/game_tiles.h"
#include "game/flow/game.h"
#include "game/flow/state_statics.h"
#include "game/world/level_view_statics.h"

namespace mrc::test {

inline void startWorldPaint() {
    Game::stateStatics = Game::StateStatics{};
    Game::levelView = LevelViewStatics{};
    Game::levelView.s_viewWidth = Game::kScreenWidth;
    Game::levelView.s_viewHeight = Game::kScreenHeight;
    GameTiles::tileStatics = GameTiles::TileStatics{};
    GameBase::statics.paintEffectFlags = 0;
    GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
    Game::initResources();
}

}  // namespace mrc::test
