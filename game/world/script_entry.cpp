// Around the event-script interpreter: a script started by number, the rest of a scripted scene
// skipped with the back key, and the player's scripted walk along its route.
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/world/event_script_ops.h"
#include "host/core/log.h"
#include "runtime/core/arrays.h"

namespace {

constexpr int32_t kBackKey = 0x80000;
constexpr int32_t kWalkSpeed = 280;  // of the velocity, per second

void stand(CObject* player) { Game::setPlayerState(PlayerState::kStand, CObject::statics.s_playerStateParam, player); }

int32_t cellOf(int32_t fixed) { return (fixed >> kFixed) / kCell; }

void step(CObject* player) {
    const int64_t ms = Game::stateStatics.s_frameTime;
    ASpriteInstance* at = player->m_sprite;
    at->x += static_cast<int32_t>(player->param(PlayerField::kVelocityX) * ms * kWalkSpeed / 1000);
    if (Game::stateStatics.s_playMode == PlayMode::kTopView)
        at->y += static_cast<int32_t>(player->param(PlayerField::kVelocityY) * ms * kWalkSpeed / 1000);
}

}  // namespace

bool Game::startEventScriptAt(int32_t n) {
    if (!isEventScript(n)) return true;
    makeScriptCurrent(n);
    return interpretEventScript();
}

bool Game::skipEventScript() {
    using namespace event_scripts;
    LayoutStatics& l = layouts;
    const PaintStatics& p = paintStatics;
    if (p.s_letterbox < 1 || (inputStatics.s_keysPressed & kBackKey) == 0 || p.s_scriptSkipAllowed == 0) return false;
    l.s_scriptSkipping = true;
    bool ended = false;
    // A wait that does not end under a skip (a real-time one, which never ends under a manual
    // clock) is stepped only so often; the script then waits at it as usual.
    int32_t steps = 0, script = -1, pos = -1;
    for (;;) {
        if (l.s_scriptIndex != script || l.s_scriptPos != pos) steps = 0;
        script = l.s_scriptIndex;
        pos = l.s_scriptPos;
        const int32_t op = opcodeAt(pos);
        ended = stepEventScript();
        if (ended || op == kBarsOut || op == kTimedOverlay) break;
        if (++steps == kSkipStepLimit && l.s_scriptIndex == script && l.s_scriptPos == pos) {
            mrc_log("event script %d: the skip stopped at the command at %d (opcode %d), which does not end "
                    "while skipping",
                    script, pos, op);
            break;
        }
    }
    l.s_scriptSkipping = false;
    return ended;
}

bool Game::walkPlayerAlongRoute(CObject* player) {
    if (isNull(player) || isNull(player->m_sprite)) return true;
    ASpriteInstance* at = player->m_sprite;
    if (stateStatics.s_playMode == PlayMode::kSideView) {
        if (player->param(PlayerField::kRoute) / kCell == cellOf(at->x)) {
            stand(player);
            return true;
        }
        step(player);
        return false;
    }
    const int32_t route = player->param(PlayerField::kRoute);
    if (route < 0) {
        stand(player);
        return true;
    }
    if (cellOf(at->x) == getPathPointX(route) / kCell && cellOf(at->y) == getPathPointY(route) / kCell) {
        if (advancePathPoint(route)) {
            clearByteAt(route);
            player->setParam(PlayerField::kRoute, -1);
            stand(player);
            return true;
        }
        CObject::Statics& s = CObject::statics;
        // Facing the point the walk now heads for: one further on would give a turn's diagonal
        // code, which no facing animation has, while the player still walks straight.
        const int32_t facing = directionToPathPoint(at->x >> kFixed, at->y >> kFixed, route, 0);
        if (facing != 0 && facing != s.s_inputDirection) {
            s.s_inputDirection = s.s_moveDirection = facing;
            CObject::selectAnimation(at, -1);
        }
    }
    player->moveTowards(getPathPointX(route) << kFixed, getPathPointY(route) << kFixed, PlayerField::kVelocityX,
                        PlayerField::kVelocityY, 0);
    step(player);
    return false;
}
