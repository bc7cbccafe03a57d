// The small helpers the player's attack files share: the player's sub-state, the standing
// transition and reads of the level's short records. Game thread only.
#pragma once

#include <cstdint>

#include "framework/core/game_input.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_movement.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/object_checks.h"
#include "runtime/core/arrays.h"

namespace player_attacks {

using namespace player_movement;

inline constexpr int32_t kPopupTime = 4;         // popup record: the time value in ms
inline int32_t sub() { return cs().s_playerStateParam; }
inline void setSub(int32_t v) { cs().s_playerStateParam = v; }
inline void stand(CObject* player) { Game::setPlayerState(PlayerState::kStand, 0, player); }
inline ObjectArray* hitList() { return Game::flowStatics.s_hitListA; }
inline int32_t hitCount() { return Game::flowStatics.s_hitListACount; }
inline JArray* row(ObjectArray* table, int32_t i) { return mrc::elementOrNull<JArray>(table, i); }

inline int32_t at(JArray* record, int32_t i) {
    return !isNull(record) && i >= 0 && i < record->length ? JArray::getShort(record, i) : 0;
}

}  // namespace player_attacks
