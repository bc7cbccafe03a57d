// The boss's (type 80) phase changes with their entry and exit actions, its timed leaps (to an x, to
// a path point, beside an obstacle in view, toward the player) and the event-script commands that
// drive it and the other template objects (opcodes 165-169 and 181). Game thread only.
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/boss.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/object_checks.h"
#include "game/support/timer_slots.h"
#include "game/world/camera_statics.h"
#include "host/core/log.h"

using namespace boss;

namespace {

// The view's width in cells. leapToXAvoiding multiplies it by kCell and subtracts the obstacle's
// width to find the room right of the obstacle.
constexpr int32_t kViewColumns = 25;
// The camera flag that setPhase80 clears when the boss leaves phase 7, the phase whose entry calls
// startShake.
constexpr int32_t kShakeBit = 1;
// The leap animations on the floor and on a part (see onPart). The two stand animations are what
// leapToXAvoiding restarts before it measures the boss's box.
constexpr int32_t kWalkAnim = 16, kPartWalkAnim = 48, kStandAnim = 0, kPartStandAnim = 44;

// The view's left edge, fixed point: the camera plus its shake.
int32_t viewLeft() { return Game::mathStatics.s_cameraX + Game::camera.s_cameraShakeX; }

// The first short of path point n's entry in s_rangeEntries, used as its x in pixels by both leaps
// and the immediate placement.
int32_t pathPointX(int32_t n) {
    return JArray::getShort(static_cast<JArray*>(JArray::getRef(Game::tables.s_rangeEntries, n)), 0);
}

// The speed that covers dx pixels in `duration` ms, fixed point per millisecond.
int32_t leapSpeed(int32_t dx, int32_t duration) {
    // Shifting before dividing keeps the fractional part, and the 64-bit intermediate stops the
    // shift from overflowing. The division truncates toward zero, so a short distance over a long
    // duration can come out as 0, which leapToXAvoiding treats as no leap.
    return static_cast<int32_t>((static_cast<int64_t>(dx) << kFixed) / duration);
}

}  // namespace

// ---- phase changes ----

void CObject::setPhase80(int32_t m) {
    // Exit actions for the phase being left run before the new number is stored, so they still see
    // the old phase. Phases 1, 2, 8 and 11 put the sprite back on kGroundY, 6 ends the grab, and 7
    // stops the camera shake.
    switch (param(BossField::kPhase)) {
        case 1:
        case 2:
        case 8:
        case 11:
            if (!isNull(m_sprite)) m_sprite->y = param(BossField::kGroundY) << kFixed;
            break;
        case 6: leaveGrab(); break;
        case 7: Game::camera.s_cameraFlags &= ~kShakeBit; break;
        default: break;
    }
    if (host::traceStates() && param(BossField::kPhase) != m)
        mrc_log("object %d phase %d -> %d at frame %lld", m_id, param(BossField::kPhase), m,
                static_cast<long long>(Game::stateStatics.frameNumber));
    // Setting the same phase again still runs both its exit and its entry actions. Only the trace
    // skips it.
    setParam(BossField::kPhase, m);
    // Entry actions for the new phase. A phase without a case here, such as 3, 6 or 11, is only
    // stored.
    switch (m) {
        case 1: trackHeight(this); break;
        case 2:
        case 8: updatePosition(this); break;
        case 4: faceLeftAnim(); break;
        case 5: faceRightAnim(); break;
        case 7: startShake(); break;
        case 9: linkedCheck(this); break;
        case 10: setAnim76(); break;
        default: break;
    }
}

// Called when phase 6 is left. The player is put back to standing only if still in the scripted
// animation, so a player already moved to another state is left as is.
void CObject::leaveGrab() {
    Game::updateAllObjectsB();
    statics.s_grabActive = 0;
    releaseTimer(this, BossField::kStruggleTimer);
    Game::removePopup(param(BossField::kStruggleMessage));
    CObject* p = Game::objects.s_player;
    if (placed(p) && statics.s_playerState == PlayerState::kScriptedAnim)
        Game::setPlayerState(PlayerState::kStand, 0, p);
}

// ---- leaps ----

void CObject::leapToX(int32_t x, int32_t duration, int32_t landingPhase, int32_t side) {
    // Without a sprite nothing is measured or moved, and the phase stays as it was.
    if (isNull(m_sprite)) return;
    const int32_t cx = clampToLimits(x << kFixed) >> kFixed;
    // d is the target's pixel distance from the view's left edge, less one, and it sets the
    // facing. When d is 0, the boss faces 1 if the player is at or right of it, else 0 (also 0
    // with no placed player). Example: view left at 200 px and target 201 gives d = 0.
    const int32_t d = cx - (viewLeft() >> kFixed) - 1;
    int32_t facing = d > 0 ? 1 : 0;
    if (d == 0) {
        CObject* p = Game::objects.s_player;
        facing = placed(p) && m_sprite->x <= p->m_sprite->x ? 1 : 0;
    }
    setParam18(facing, side);
    // The animation is restarted here because the box below is taken from its first frame.
    const int32_t anim = onPart(this) ? kPartWalkAnim : kWalkAnim;
    restartInstance(m_sprite, anim);
    // The first frame's box centred on cx.
    int32_t left = 0, width = 0;
    // Without a sprite resource, left and width stay 0 and the origin target is cx itself.
    if (ASprite* s = m_sprite->sprite; !isNull(s)) {
        IntArray* r = Game::getFrameRectTemp(s, s->getAnimFrameId(anim, 0), 0, 0, m_sprite->flags);
        left = JArray::getInt(r, 0);
        width = JArray::getInt(r, 2) - left;
    }
    // Example: a first-frame box from 10 to 50 (width 40) with cx = 300 gives an origin target of
    // 300 - (10 + 20) = 270.
    setParam(BossField::kLeapTargetX, cx - (left + width / 2));
    setParam(BossField::kLandingPhase, landingPhase);
    // A zero or negative duration never enters phase 1. The landing phase's entry action runs at
    // once.
    if (duration <= 0) {
        // No time to cover the distance in: on the target at once, as a leap without speed lands.
        m_sprite->x = param(BossField::kLeapTargetX) << kFixed;
        setPhase80(landingPhase);
        return;
    }
    // The speed runs from the origin's current pixel x to the target, and its sign picks the
    // animation offset: 1 for rightward or zero speed, 0 for leftward.
    setParam(BossField::kLeapSpeed, leapSpeed(param(BossField::kLeapTargetX) - (m_sprite->x >> kFixed), duration));
    setAnimOffset(param(BossField::kLeapSpeed) >= 0 ? 1 : 0, 14);
    setPhase80(1);
}

// The kind is stored before leaping so it is already set when a zero duration lands at once.
// Path-point leaps always land in phase 4, whose entry calls faceLeftAnim.
void CObject::leapToPoint(int32_t point, int32_t duration, int32_t kind, int32_t side) {
    setParam(BossField::kDeferredScript, kind);
    leapToX(pathPointX(point), duration, 4, side);
}

// The kind is stored even with no placed player, in which case no leap starts and the phase is
// unchanged. The leap takes 500 ms and lands in phase 7, which starts the shake.
void CObject::leapToPlayer(int32_t kind) {
    setParam(BossField::kDeferredScript, kind);
    CObject* p = Game::objects.s_player;
    if (placed(p)) leapToXAvoiding(p->m_sprite->x >> kFixed, 500, 7);
}

// Unlike leapToX, the box is not centred on the target, and the facing changes only when an
// obstacle is found.
void CObject::leapToXAvoiding(int32_t x, int32_t duration, int32_t landingPhase) {
    if (isNull(m_sprite)) return;
    int32_t tx = getParamRange(x << kFixed) >> kFixed;
    restartInstance(m_sprite, onPart(this) ? kPartStandAnim : kStandAnim);
    // Box 1 of the stand frame, moved to world pixels, is tested against the frame objects for
    // something in the way.
    if (IntArray* r = Game::getSpriteRect(m_sprite, 1, true); !isNull(r)) {
        CObject* o = Game::findFrameObjectOverlappingRect(JArray::getInt(r, 0) + (m_sprite->x >> kFixed),
                                                          JArray::getInt(r, 1) + (m_sprite->y >> kFixed),
                                                          JArray::getInt(r, 2), JArray::getInt(r, 3));
        if (placed(o)) {
            // Beside the obstacle, on the side with more room in the 800-pixel view.
            const int32_t left = viewLeft() >> kFixed;
            // g1 is the room left of the obstacle and g2 the room right of it. The target is the
            // middle of the larger gap. Example: g1 = 500 and g2 = 200 give side 1 and tx = left +
            // 250, while g1 = 100 and g2 = 500 give tx = left - 250 + kScreenWidth.
            const int32_t g1 = (o->m_sprite->x >> kFixed) - left;
            const int32_t g2 = (kViewColumns - o->getLayerWidth() / kCell) * kCell - g1;
            const int32_t side = g1 > g2 ? 1 : 0;
            tx = g1 > g2 ? left + g1 / 2 : left - g2 / 2 + Game::kScreenWidth;
            setParam18(side, -1);
        }
    }
    const int32_t x0 = m_sprite->x >> kFixed;
    // The speed is 0 both with no time and when truncation rounds a short distance down. Only the
    // no-time case moves the sprite onto the target.
    const int32_t speed = duration > 0 ? leapSpeed(tx - x0, duration) : 0;
    if (speed == 0) {
        // Too short to leap (or no time): the landing at once, on the target when there was no time.
        if (duration <= 0) m_sprite->x = tx << kFixed;
        setPhase80(landingPhase);
        return;
    }
    setParam(BossField::kLeapTargetX, tx);
    setParam(BossField::kLeapSpeed, speed);
    setParam(BossField::kLandingPhase, landingPhase);
    setAnimOffset(speed >= 0 ? 1 : 0, 14);
    setPhase80(1);
}

// ---- script commands ----

void CObject::scriptBossCommand(int32_t script, int32_t command, int32_t p, bool immediate) {
    (void)script;
    // In phases 9 and 10 every command is ignored, as are commands outside 0-3.
    const int32_t phase = param(BossField::kPhase);
    if (phase == 9 || phase == 10 || command > 3 || command < 0) return;
    ByteArray* code = Game::layouts.s_scriptBytes;
    // Operands are little-endian shorts at byte offsets from p. Offsets 0 and 2 (the command and
    // the target) were already read by scriptApplyTemplateOpcode.
    auto operand = [&](int32_t k) { return Game::readShortLE(code, p + k); };
    switch (command) {
        case 0:
            resetLinkedTarget();
            setPhase80(operand(4));
            return;
        case 3: setParam26FromCode(operand(4)); return;
        default: break;
    }
    // Commands 1 and 2 read a path point, duration, kind and side at offsets 4 to 10.
    const int32_t point = operand(4), duration = operand(6), kind = operand(8), side = operand(10);
    // An immediate command places the boss on the point in phase 2 with no leap, and ignores the
    // duration, kind and side.
    if (immediate) {
        resetLinkedTarget();
        if (!isNull(m_sprite)) m_sprite->x = pathPointX(point) << kFixed;
        setPhase80(2);
        return;
    }
    // An operand 12 of 1 forces the leap whatever the phase or the parts.
    if (operand(12) == 1) {
        resetLinkedTarget();
        leapToPoint(point, duration, kind, side);
        return;
    }
    // Otherwise phases 4 to 7 drop the command before resetLinkedTarget runs.
    if (phase >= 4 && phase <= 7) return;
    resetLinkedTarget();
    // A part (type 81, filed among the templates) over the point whose frame has no boxes: the boss
    // leaps at the player instead.
    ObjectArray* list = Game::objects.s_templates;
    for (int32_t i = 0; !isNull(list) && i < list->length; ++i) {
        CObject* part = objectAtOrNull(list, i);
        if (!isNull(part) && part->m_type == ObjectType::kPlatformPart && spansPathPointX(part, point) &&
            isFrameEmpty(part)) {
            leapToPlayer(kind);
            return;
        }
    }
    // Command 2 leaps with kind -1 in place of the operand.
    leapToPoint(point, duration, command == 2 ? -1 : kind, side);
}

void Game::scriptApplyTemplateOpcode(int32_t script, int32_t opcode, int32_t p, bool immediate) {
    if (!CObject::isObjectScriptOpcode(opcode)) return;
    ByteArray* code = layouts.s_scriptBytes;
    const int32_t command = readShortLE(code, p);
    // The target is the template at the index in operand 2. A missing object ends the opcode with
    // nothing done.
    CObject* target = objectAtOrNull(objects.s_templates, readShortLE(code, p + 2));
    if (isNull(target)) return;
    switch (opcode) {
        case 165:
        // Opcodes 165 and 181 both reach the boss command handler.
        case 181: target->scriptBossCommand(script, command, p, immediate); break;
        case 166: CObject::applyScriptWord(target, code, command, p); break;
        case 167: CObject::handleEvent(target, code, command, p); break;
        case 168: target->activate(script, command, p); break;
        case 169: target->onScriptOpcode169(script, command); break;
        default: break;
    }
}
