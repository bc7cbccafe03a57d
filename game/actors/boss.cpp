// The boss character (object type 80), fought in phases: it leaps between ledges, walks to its range
// from the view, charges or stomps, grabs the player (who mashes the up key to break free), smashes
// the ground and ends in a timed finishing sequence. Phases change only through setPhase80
// (boss_phases.cpp). Positions are fixed point (14 fraction bits) unless named pixels. Game thread
// only.
#include <algorithm>

#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/boss.h"
#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/support/frame_state.h"
#include "game/support/ledges.h"
#include "game/support/object_checks.h"
#include "game/support/pixel_rects.h"
#include "game/support/statics_access.h"
#include "runtime/core/runtime_access.h"

using namespace boss;

namespace {

constexpr int32_t kRiseSpeed = 3276800;  // 200 pixels per second
constexpr int32_t kApproachRange = 6553600;  // 400 pixels
constexpr int32_t kApproachBand = 163840;  // 10 pixels
constexpr int32_t kAttackPeriod = 3000, kGrabPeriod = 3000, kFinishPeriod = 7000;
constexpr int32_t kChargeWeight = 90, kStompWeight = 10;
constexpr int32_t kStompReach = 13107200;  // 800 pixels
constexpr int32_t kGrabDamage = 50;
constexpr int32_t kReleaseCount = 15;
constexpr int32_t kDebrisEmitter = 5, kDebrisTopAnim = 210, kDebrisAnim = 300;
constexpr int32_t kWaitOpcode = 181;
constexpr int32_t kStruggleKeyCapacity = 16;
constexpr int32_t kFinishBit = 1;

bool inStates(int32_t mask, int32_t state) { return state >= 0 && state < 31 && ((mask >> state) & 1) != 0; }

// One of the boss's own animations, by its offset from the base.
void show(CObject* o, int32_t offset) { o->setAnim(o->param(BossField::kAnimBase) + offset); }

// The boss's linked part shows part animation n.
void partAnim(CObject* o, int32_t n) { o->placeLinkedAnim(o->param(BossField::kFacing), n, 6); }

// The landing after a missed grab or a struggle run out: the landing animation of the ground or of
// a part (the data model's sets; the grab's "facing" reads the same field), its part animation,
// sound 7.
void land(CObject* o) {
    show(o, onPart(o) ? 68 : 36);
    partAnim(o, 38);
    Game::requestEffectSound(kSmashSound);
}

// Frame box i of the instance at its position; false without one.
bool frameBox(ASpriteInstance* instance, int32_t i, PixelRect& out) {
    IntArray* r = Game::getSpriteRect(instance, i, true);
    if (isNull(r)) return false;
    out = {JArray::getInt(r, 0) + (instance->x >> kFixed), JArray::getInt(r, 1) + (instance->y >> kFixed),
           JArray::getInt(r, 2), JArray::getInt(r, 3)};
    return true;
}

}  // namespace

// The game keys pressed this frame join the list the struggle and the finish count (the flag list
// of the level set-up; nothing else fills it).
void CObject::noteStruggleKeys() {
    LevelSetupStatics& l = Game::levelSetup;
    const int32_t keys = GameInput::inputStatics.s_keysPressed;
    if (keys == 0) return;
    if (isNull(l.s_eventFlagList))
        l.s_eventFlagList = mrc::newIntArray(kStruggleKeyCapacity);
    if (isNull(l.s_eventFlagList) || l.s_eventFlagCount >= l.s_eventFlagList->length) return;
    JArray::setInt(l.s_eventFlagList, l.s_eventFlagCount++, keys);
}

void CObject::updateKind80() {
    const int32_t phase = param(BossField::kPhase);
    if (phase == 6 || phase == 10) noteStruggleKeys();
    switch (phase) {
        case 1:
        case 11: bossLeap(); break;
        case 2:
        case 8: bossApproach(kApproachRange); break;
        case 3: bossRecover(); break;
        case 4: bossSmash(); break;
        case 5: bossGrab(); break;
        case 6: bossStruggle(); break;
        case 7: bossStomp(); break;
        case 9: bossPreFinish(); break;
        case 10: bossFinish(); break;
        default: break;
    }
    updateStretchFrame(this);
}

// ---- leaps ----

void CObject::bossLeap() {
    if (isNull(m_sprite)) return;
    const int32_t t = frameTime();
    const int32_t ground = param(BossField::kGroundY) << kFixed;
    if (param(BossField::kPhase) == 11) {
        m_sprite->y -= static_cast<int32_t>(static_cast<int64_t>(kRiseSpeed) * t / 1000);
        if (m_sprite->y <= ground) {
            m_sprite->y = ground;
            setParam(BossField::kPhase, 1);
        }
        return;
    }
    const int32_t oldX = m_sprite->x;
    m_sprite->x = oldX + param(BossField::kLeapSpeed) * t;
    // The arc dips below the ground line by (w - d) d 120 / w^2 pixels (kept as the game has it).
    const int64_t d = Game::abs(param(BossField::kLeapStartX) - (oldX >> kFixed));
    const int64_t w = param(BossField::kLeapWidth);
    const int64_t dip = w == 0 ? 0 : (w - d) * d * 120 / (w * w);
    m_sprite->y = static_cast<int32_t>((param(BossField::kGroundY) + dip) << kFixed);
    const int64_t target = static_cast<int64_t>(param(BossField::kLeapTargetX)) << kFixed;
    if ((target - oldX) * (target - m_sprite->x) > 0) return;
    m_sprite->x = static_cast<int32_t>(target);
    m_sprite->y = ground;
    const int32_t landing = param(BossField::kLandingPhase);
    if ((landing == 4 || landing == 5) && barePartAt(m_sprite->x >> kFixed)) setPhase80(7);
    else setPhase80(landing);
}

// A platform part (type 81, filed among the templates) spans x and its frame has no hit boxes.
bool CObject::barePartAt(int32_t x) {
    ObjectArray* list = Game::objects.s_templates;
    for (int32_t i = 0; !isNull(list) && i < list->length; ++i) {
        CObject* part = objectAtOrNull(list, i);
        if (placed(part) && part->m_type == ObjectType::kPlatformPart && spansX(part, x) && isFrameEmpty(part))
            return true;
    }
    return false;
}

// ---- approach and attack choice ----

void CObject::bossApproach(int32_t range) {
    if (isNull(m_sprite)) return;
    if (param(BossField::kPhase) == 8) {
        CObject* p = player();
        if (!placed(p)) return;
        const int32_t a = param(BossField::kPatrolA), b = param(BossField::kPatrolB);
        const int32_t middle = static_cast<int32_t>((static_cast<int64_t>(a) + b) / 2);
        const int32_t px = p->m_sprite->x, x = m_sprite->x;
        if (px > middle && x < middle) {
            leapToXDefault(b >> kFixed, 500, 2);
            return;
        }
        if (px < middle && x > middle) {
            leapToXDefault(a >> kFixed, 500, 2);
            return;
        }
        bossChooseAttack();
        return;
    }
    const int32_t wanted = getParamRange(Game::mathStatics.s_cameraX + range);
    const int32_t step = static_cast<int32_t>(static_cast<int64_t>(range) * frameTime() / 1000);
    const int32_t x = m_sprite->x;
    const int32_t base = param(BossField::kAnimBase);
    // Walk, turn and idle by the direction of motion (walking toward the player is walking in) and
    // by the ground or part the boss stands on.
    const int32_t idle = onPart(this) ? 44 : 0, walk = onPart(this) ? 44 : 14, turn = onPart(this) ? 48 : 16;
    if (x < wanted - kApproachBand || x > wanted + kApproachBand) {
        const bool right = x < wanted;
        m_sprite->x = right ? std::min(x + step, wanted - kApproachBand) : std::max(x - step, wanted + kApproachBand);
        CObject* p = player();
        const bool towardPlayer = placed(p) && (right ? p->m_sprite->x > x : p->m_sprite->x < x);
        guardedRestart(m_sprite, base + (towardPlayer ? walk : turn));
    } else if (m_sprite->anim != base + idle && m_sprite->isAnimEnded()) {
        guardedRestart(m_sprite, base + idle);
    }
    bossChooseAttack();
}

void CObject::bossChooseAttack() {
    CObject* p = player();
    if (!placed(p)) return;
    setParam(BossField::kPlayerColumn, static_cast<int16_t>((p->m_sprite->x >> kFixed) / kCell));
    if (Game::isTimerSet(param(BossField::kAimTimer))) Game::restartTimer(param(BossField::kAimTimer));
    if (!Game::isTimerSet(param(BossField::kAttackTimer)) ||
        !Game::isTimerElapsed(param(BossField::kAttackTimer), kAttackPeriod))
        return;
    const int32_t ground = param(BossField::kGroundY);
    const int32_t py = p->m_sprite->y >> kFixed, y = m_sprite->y >> kFixed;
    const int32_t state = playerState();
    const bool charge = (param(BossField::kAttackMask) & 1) != 0 && inStates(kChargeStates, state) &&
                        py >= ground - 5 && ground <= y + 5;
    const int32_t kind = statics.s_itemSequence;
    const bool stomp = (param(BossField::kAttackMask) & 2) != 0 && kind != 7 && kind != 8 &&
                       (isEdgeClear(p, kDirDown, true) || state == PlayerState::kHang);
    const int32_t total = (charge ? kChargeWeight : 0) + (stomp ? kStompWeight : 0);
    if (total <= 0) return;
    const int32_t r = GameMath::random() % total;
    if (charge && kChargeWeight >= r) leapToX(p->m_sprite->x >> kFixed, 500, 5, -1);
    else if (stomp) setPhase80(7);
}

// ---- the grab and the struggle ----

void CObject::bossGrab() {
    if (!animEnded(this)) return;
    CObject* p = player();
    PixelRect box{};
    bool contact = false;
    if (placed(p) && frameBox(m_sprite, 0, box)) {
        IntArray* c = getCollisionRect(p);
        contact = GameMath::rectsOverlap(box.x, box.y, box.w, box.h, JArray::getInt(c, 0), JArray::getInt(c, 1),
                                         JArray::getInt(c, 2), JArray::getInt(c, 3));
    }
    if (!contact || !inStates(kChargeStates, playerState())) {
        land(this);
        setPhase80(3);
        return;
    }
    statics.s_grabActive = 1;
    setParam(BossField::kStruggleMessage, Game::openPopup());
    Game::setPopupStyle(1);
    Game::setPopupArg1(1);
    Game::setPopupArg2(1);
    Game::setRecordValue(kGrabPeriod);  // the time bar of the grab
    Game::setPopupItemMaskA(kDirUp);
    Game::levelSetup.s_eventFlagCount = 0;
    setParam(BossField::kStruggleCount, 0);
    setParam(BossField::kStruggleTimer, Game::timerAlloc());
    Game::activatePopup();
    Game::resetAllObjects();
    setAnim(param(BossField::kAnimBase) + 28);
    partAnim(this, 30);
    setPhase80(6);
    if (playerState() == PlayerState::kSpecial) clearInteraction(p);
    Game::setPlayerState(PlayerState::kStand, 0, p);
    // A player standing on the ground (ledge or solid rock) is already in its box there: the move
    // down to a free box would read the ground under its feet as in the way and push it through.
    if (!standsOnGround(p))
        p->tryMove(statics.s_boxOffsetX, statics.s_boxOffsetY, statics.s_boxWidth, statics.s_boxHeight,
                   statics.s_playerCollisionMask);
    Game::setPlayerState(PlayerState::kScriptedAnim, 0, p);
    selectAnimation(p->m_sprite, statics.s_inputDirection == kDirRight ? 102 : 101);
}

void CObject::bossStruggle() {
    // Counts the up presses into params[19], clears the list and shows the prompt's style.
    consumeEventFlags(kDirUp);
    CObject* p = player();
    if (param(BossField::kStruggleCount) >= kReleaseCount) {
        if (placed(p)) Game::setPlayerState(PlayerState::kStand, 0, p);
        show(this, onPart(this) ? 64 : 32);
        partAnim(this, 34);
        setPhase80(3);
        return;
    }
    const int32_t timer = param(BossField::kStruggleTimer);
    if (!Game::isTimerSet(timer) || Game::getTimerElapsed(timer) < kGrabPeriod) return;
    if (placed(p)) {
        const int32_t x = m_sprite->x, y = m_sprite->y;
        m_sprite->x = p->m_sprite->x;
        m_sprite->y = p->m_sprite->y;
        Game::setPlayerState(PlayerState::kStand, 0, p);
        damagePlayer(p, this, kGrabDamage, statics.s_inputDirection, 0, 2);
        m_sprite->x = x;
        m_sprite->y = y;
    }
    land(this);
    setPhase80(3);
}

// ---- smash, stomp, recovery ----

void CObject::bossSmash() {
    if (!animEnded(this)) return;
    CObject* source = objectAtOrNull(Game::objects.s_attachedObjects, param(BossField::kBodyPart));
    if (placed(source)) {
        IntArray* r = Game::instanceRectTemp(source->m_sprite);
        const int32_t x = JArray::getInt(r, 0), y = JArray::getInt(r, 1);
        const int32_t w = JArray::getInt(r, 2) - x, h = JArray::getInt(r, 3) - y;
        auto& f = Game::flowStatics;
        hitListInRect(f.s_hitListA, f.s_hitListACount, x, y, w, h, this);
        hitListInRect(f.s_type0List, f.s_type0Count, x, y, w, h, this);
    }
    Game::requestEffectSound(kSmashSound);
    Game::refreshBacklight();  // at most one flash a second, while switched on
    if (placed(source)) dropDebris(source);
    ByteArray* code = Game::layouts.s_scriptBytes;
    const int32_t pos = Game::layouts.s_scriptPos;
    if (Game::layouts.s_scriptIndex >= 0 && !isNull(code) && pos >= 0 && pos < code->length &&
        (code->elements()[pos] & 0xFF) == kWaitOpcode)
        Game::setSubstate(0);
    if (param(BossField::kDeferredScript) >= 0) {
        Game::fireTriggerScriptDeferred(param(BossField::kDeferredScript));
        setParam(BossField::kDeferredScript, -1);
    }
    show(this, 20);
    partAnim(this, 22);
    setPhase80(3);
}

// One debris emitter (kind 5) at each module of the source's last frame: the topmost module's with
// animation 210, the others' with 300 (the emitter's animation goes where placeNewObject takes its
// angle, as the frame items' objects do).
void CObject::dropDebris(CObject* source) {
    ASpriteInstance* i = source->m_sprite;
    ASprite* s = i->sprite;
    if (isNull(s)) return;
    const int32_t frame = i->getCurrentAnimLastFrame();
    if (frame < 0) return;
    const int32_t count = s->getFModuleCount(frame);
    const int32_t first = JArray::getShort(s->frameFirstModule, frame);
    int32_t top = 0;
    for (int32_t m = 1; m < count; ++m)
        if (JArray::getShort(s->fmOffsetY, first + m) < JArray::getShort(s->fmOffsetY, first + top)) top = m;
    const int32_t x = i->x >> kFixed, y = i->y >> kFixed;
    for (int32_t m = 0; m < count; ++m) {
        const int32_t mx = x + JArray::getShort(s->fmOffsetX, first + m);
        const int32_t my = y + JArray::getShort(s->fmOffsetY, first + m);
        Game::placeNewObject(mx << kFixed, my << kFixed, kDebrisEmitter, nullptr,
                             m == top ? kDebrisTopAnim : kDebrisAnim, 0, 0, 0, 0, 0, 0);
    }
}

void CObject::bossStomp() {
    if (!animEnded(this)) return;
    setPhase80(3);
    CObject* p = player();
    // The camera target's point: the camera plus the target's offset, which the camera target's
    // hand-over keeps (the only writer of that offset).
    const int64_t view = static_cast<int64_t>(Game::mathStatics.s_cameraX) + Game::interaction.s_cameraTargetOffsetX;
    if (placed(p) && m_sprite->x - view <= kStompReach && inStates(kStompStates, playerState())) {
        // The knock-down is a hang (state 10): only at a ledge's real edge, never inside solid floor.
        if (playerState() == PlayerState::kHang) Game::settlePlayerOnGround(p);
        else if (isEdgeClear(p, kDirDown, true) && ledgeOpenBeside(p)) Game::setPlayerState(PlayerState::kHang, 0, p);
    }
    if (param(BossField::kDeferredScript) >= 0) {
        if (!anyPartInMode(3)) Game::fireTriggerScriptDeferred(param(BossField::kDeferredScript));
        setParam(BossField::kDeferredScript, -1);
    }
    statics.s_bossFlags &= ~kFinishBit;
}

bool CObject::anyPartInMode(int32_t mode) {
    ObjectArray* list = Game::objects.s_templates;
    for (int32_t i = 0; !isNull(list) && i < list->length; ++i)
        if (CObject* part = objectAtOrNull(list, i);
            !isNull(part) && part->m_type == ObjectType::kPlatformPart && part->param(PlatformPartField::kMode) == mode)
            return true;
    return false;
}

void CObject::bossRecover() {
    if (!animEnded(this)) return;
    leapToXDefault((Game::mathStatics.s_cameraX >> kFixed) + 400, 500, 2);
    resetLinkedTarget();
}

void CObject::bossPreFinish() {
    if (animEnded(this)) setPhase80(10);
}

// ---- the finishing sequence ----

void CObject::bossFinish() {
    const int32_t step = statics.s_finishStep;
    const bool dialogue = playerState() == PlayerState::kDevice;
    switch (step) {
        case 1:
            if (!dialogue) bossFinishFailed();
            resetLinkedPosition();
            return;
        case 2:
        case 3:
            if (!dialogue) break;
            finishKeySteps(step == 2 ? kDirRight : kDirLeft);
            break;
        case 4:
            if (!dialogue) break;
            if (finishLastSteps()) {
                resetLinkedPosition();
                return;
            }
            break;
        case 6:
            if (!isNull(m_sprite) && m_sprite->isAnimEnded()) {
                statics.s_bossFlags &= ~kFinishBit;
                setAnim76();
                statics.s_finishStep = 0;
            }
            resetLinkedPosition();
            return;
        default: resetLinkedPosition(); return;
    }
    if (!dialogue) {
        bossFinishFailed();
    } else {
        const int32_t timer = param(BossField::kStruggleTimer);
        if (Game::isTimerSet(timer) && Game::getTimerElapsed(timer) >= kFinishPeriod) bossFinishFailed();
    }
    resetLinkedPosition();
}

// The finish's steps 2 and 3: five key steps toward the side take the animation back by one,
// until it reaches 88 or 93; then the last step's prompt, animation and control mode.
void CObject::finishKeySteps(int32_t direction) {
    if (isNull(m_sprite)) return;
    const int32_t anim = m_sprite->anim;
    if (anim != 88 && anim != 93) {
        consumeEventFlags(direction);
        if (param(BossField::kStruggleCount) >= 5) {
            setParam(BossField::kStruggleCount, 0);
            setAnim(anim - 1);
        }
        return;
    }
    Game::setPopupItemMaskA(kDirDown);
    setAnim(79);
    Game::setControlMode(4);
    Game::restartTimer(param(BossField::kStruggleTimer));
    setParam(BossField::kStruggleCount, 0);
    ASprite* s = m_sprite->sprite;
    if (!isNull(s)) placeLinkedFrame4(this, s->getAnimFrameId(80, 0), m_sprite->x, m_sprite->y);
}

// The finish's step 4: two down steps advance the frame by one; at the last frame but one the end animation,
// which ends the step (true): the finish's time limit no longer applies to it.
bool CObject::finishLastSteps() {
    if (isNull(m_sprite) || isNull(m_sprite->sprite)) return false;
    const int32_t frames = m_sprite->sprite->getAnimLength(m_sprite->anim);
    if (m_sprite->aframe >= frames - 2) {
        m_sprite->setAnimLoop(81, 0);  // no loop
        Game::setControlMode(5);
        releaseSlot(this);
        return true;
    }
    consumeEventFlags(kDirDown);
    if (param(BossField::kStruggleCount) >= 2) {
        setParam(BossField::kStruggleCount, 0);
        m_sprite->aframe = std::min(m_sprite->aframe + 1, frames - 1);
    }
    return false;
}

void CObject::bossFinishFailed() {
    if (!isNull(m_sprite)) m_sprite->setAnim(85);
    Game::setControlMode(6);
    statics.s_bossFlags |= kFinishBit;
    Game::refreshBacklight();
    if (CObject* p = player(); placed(p)) {
        Game::setPlayerState(PlayerState::kStand, 0, p);
        damagePlayer(p, this, getProperty(this, 0), statics.s_inputDirection, 0, 2);
    }
    releaseSlot(this);
}

// ---- set-up ----

void CObject::resetForLevelStart() {
    setPhase80(0);
    setParam(BossField::kDeferredScript, -1);
    setParam(BossField::kAttackTimer, Game::timerAlloc());
    setParam(BossField::kAimTimer, Game::timerAlloc());
    setParam(BossField::kAttackMask, 3);
    setParam(BossField::kCurrentPart, -1);
    restartInstance(m_sprite, 1);
    setParam(BossField::kPaintedAbove, 0);
    for (int32_t link : {BossField::kBodyPart, BossField::kEdgePart, BossField::kFinishPart}) {
        CObject* part = objectAtOrNull(Game::objects.s_attachedObjects, param(link));
        if (!placed(part)) continue;
        part->m_sprite->x = kHiddenPosition;
        part->m_sprite->y = kHiddenPosition;
    }
}
