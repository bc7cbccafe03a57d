// The encounter characters of types 81 and 83-88 and the AI modes: the platform part that lets the
// boss land (81), the scripted character made of 19 movers (83), the part controller that cycles
// through its command rows (84), the animated part's one-shot routines (85), the circling flyer
// (86) and the slot flyer (88). Game thread only.
//
// The waypoint slots are the segment statics that the waypoint run fills: the slot table is
// s_slotTriples (a row of three pattern codes per row number), the row s_segmentIndex, the start and
// alternate points s_segmentStart and s_segmentEnd. The straight pattern's points (s_slotMid,
// s_slotEnd) and the circles' base angle (s_slotAngle) are s_segmentFrom, s_segmentTo and
// s_segmentAngle: aimBetweenPoints fills them from the start and alternate points where a waypoint
// run starts (startWaypointRun) and where the flyer re-plans (replan).
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/boss.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/object_checks.h"
#include "game/support/pixel_rects.h"
#include "game/support/string_constants.h"
#include "game/support/timer_slots.h"
#include "host/core/log.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"

namespace {

// One degree in fixed point. The circle patterns pass 360, 540, 900 or 1080 of them, plus or minus
// 90 or 270 from the base angle.
constexpr int32_t kDegree = 1 << kFixed;
// Constant-table indices of the two text pieces the controller shows when its row is empty or
// commandLinkedParts refuses a command.
constexpr int32_t kRefusedTextA = 147, kRefusedTextB = 148;
// loadCommandRows reads at most this many rows, and the controller picks row 3 - stage among them.
constexpr int32_t kMaxCommandRows = 4;
// kReplanState makes circleBySlot re-plan on that frame. kScriptedState is set on the first listed
// flyer when the chase hands over to the script.
constexpr int32_t kReplanState = 5, kScriptedState = 6;
// Milliseconds the chase timer must run before the flyer goes back to a waypoint run.
constexpr int32_t kChasePeriod = 2000;

// Returns null for a missing table or an index out of range, and every caller in this file checks
// for it.
JArray* pathPoint(int32_t n) {
    ObjectArray* points = Game::tables.s_rangeEntries;
    if (isNull(points) || n < 0 || n >= points->length) return nullptr;
    return static_cast<JArray*>(JArray::getRef(points, n));
}

// Returns 0 without an instance or sprite resource, which makes the scripted character's step stop
// or wrap.
int32_t frameCount(ASpriteInstance* i, int32_t anim) {
    return isNull(i) || isNull(i->sprite) ? 0 : i->sprite->getAnimLength(anim);
}

// The player's collision box from the statics, pixels.
bool playerBox(PixelRect& out) {
    // With no placed player this returns false, and both hurt routines then do nothing.
    CObject* p = Game::objects.s_player;
    if (!placed(p)) return false;
    const CObject::Statics& s = CObject::statics;
    // The offsets reach from the box's corner to the player's position, as every other box test has them.
    out = {(p->m_sprite->x >> kFixed) - s.s_boxOffsetX, (p->m_sprite->y >> kFixed) - s.s_boxOffsetY, s.s_boxWidth,
           s.s_boxHeight};
    return true;
}

}  // namespace

// ---- AI modes ----

void Game::setObjectAiMode(CObject* o, int32_t mode) {
    // The mode is stored before its entry action runs. Modes above 3 are only stored.
    if (isNull(o)) return;
    o->setParam(CirclingFlyerField::kAiMode, mode);
    switch (mode) {
        case 0: o->restartAnim(); break;
        case 1: CObject::startWaypointRun(o); break;
        case 2: o->enterLinkedMode(); break;
        case 3: o->runReplanScript(); break;
        default: break;
    }
}

// The re-plan script is element 17 (the one the data model and the re-plan use).
void CObject::runReplanScript() {
    // Script numbers below 1 are not run.
    if (param(CirclingFlyerField::kReplanScript) >= 1)
        Game::runEventScript(param(CirclingFlyerField::kReplanScript), true);
}

void CObject::resetAiMode() {
    setParam(CirclingFlyerField::kAiMode, 0);
    restartAnim();
}

// ---- hurting the player ----

void CObject::hurtPlayerByFrame() {
    // Each of the current frame's boxes is moved to world pixels and tested on its own. Two boxes
    // overlapping the player call damagePlayer twice in one frame.
    PixelRect player{};
    if (isNull(m_sprite) || !playerBox(player)) return;
    const int32_t count = frameItemCount(m_sprite);
    for (int32_t i = 0; i < count; ++i) {
        IntArray* r = Game::getSpriteRect(m_sprite, i, true);
        if (isNull(r)) continue;
        const PixelRect box{JArray::getInt(r, 0) + (m_sprite->x >> kFixed),
                            JArray::getInt(r, 1) + (m_sprite->y >> kFixed), JArray::getInt(r, 2),
                            JArray::getInt(r, 3)};
        if (overlaps(box, player))
            damagePlayer(Game::objects.s_player, this, getProperty(this, 0), statics.s_inputDirection, 0, 0);
    }
}

void CObject::hurtPlayerByModules() {
    PixelRect player{};
    if (isNull(m_sprite) || isNull(m_sprite->sprite) || !playerBox(player)) return;
    ASprite* s = m_sprite->sprite;
    // A negative anim means aframe already holds a frame id. A negative frame id hurts nobody.
    const int32_t frame = m_sprite->anim >= 0 ? s->getAnimFrameId(m_sprite->anim, m_sprite->aframe) : m_sprite->aframe;
    if (frame < 0) return;
    const int32_t count = s->getFModuleCount(frame);
    // A frame's modules sit consecutively from frameFirstModule, and each module's offset and size
    // make one box. The module index byte is masked to 0-255.
    const int32_t first = JArray::getShort(s->frameFirstModule, frame);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t module = JArray::getByte(s->fmModule, first + i) & 0xFF;
        const PixelRect box{(m_sprite->x >> kFixed) + JArray::getShort(s->fmOffsetX, first + i),
                            (m_sprite->y >> kFixed) + JArray::getShort(s->fmOffsetY, first + i),
                            JArray::getShort(s->moduleWidth, module), JArray::getShort(s->moduleHeight, module)};
        if (overlaps(box, player))
            damagePlayer(Game::objects.s_player, this, getProperty(this, 0), statics.s_inputDirection, 0, 0);
    }
}

// ---- type 81: the platform part ----

void CObject::updatePlatformPart() {
    // Mode 3 (set by applyValue, left by notify when the player steps off) is the player's device:
    // the player on its slab works it (updateControlledMode) until the confirm key lets go.
    switch (param(PlatformPartField::kMode)) {
        // Mode 1 follows the boss. Mode 2, set once the slide finishes, and any other unlisted
        // mode do nothing here.
        case 1: followBoss(); break;
        case 3: updateControlledMode(); break;
        default: break;
    }
}

// The drop needs three things together: the part's first box touches or overlaps the boss's linked
// rect, the boss's origin is below the box's top, and the box reaches past the rect on the part's
// side (its right end for side 0, its left end for side 1).
void CObject::followBoss() {
    CObject* boss = objectAtOrNull(Game::objects.s_templates, param(PlatformPartField::kBoss));
    if (placed(boss) && !isNull(m_sprite) && frameItemCount(m_sprite) > 0) {
        IntArray* b = getLinkedRect(boss);
        IntArray* r = Game::getSpriteRect(m_sprite, 0, true);
        if (!isNull(b) && !isNull(r)) {
            const int32_t left = JArray::getInt(b, 0), top = JArray::getInt(b, 1), right = JArray::getInt(b, 2),
                          bottom = JArray::getInt(b, 3);
            const int32_t bx = JArray::getInt(r, 0) + (m_sprite->x >> kFixed);
            const int32_t by = JArray::getInt(r, 1) + (m_sprite->y >> kFixed);
            const int32_t bw = JArray::getInt(r, 2), bh = JArray::getInt(r, 3);
            const bool overlap = left <= bx + bw && bx <= right && top <= by + bh && by <= bottom;
            const bool below = (boss->m_sprite->y >> kFixed) > by;
            const bool inside = param(PlatformPartField::kSide) == 0 ? bx + bw > right : bx < left;
            if (overlap && below && inside) {
                dropPlatform(boss, this);
                if (CObject* slab = objectAtOrNull(Game::objects.s_type15Objects, param(PlatformPartField::kSlab));
                    !isNull(slab))
                    slab->setParam(DoorField::kSwitchedOn, 0);
            }
        }
    }
    // The slide toward the range base runs every frame in mode 1, whether or not the platform
    // dropped.
    const bool changed = moveTowardsRangeBase(false, param(PlatformPartField::kSlideMs));
    // The frame at the share of the way its platform has covered between its two points.
    CObject* platform = objectAtOrNull(Game::objects.s_type15Objects, param(PlatformPartField::kSlab));
    JArray* own = pathPoint(param(PlatformPartField::kOwnPoint));
    JArray* base = isNull(own) ? nullptr : pathPoint(JArray::getShort(own, 2));
    if (placed(platform) && !isNull(base) && !isNull(m_sprite) && !isNull(m_sprite->sprite)) {
        // Example: own point x 100, base x 300 and slab at 250 give total 200, remaining 150 and
        // percent 25. Points at the same x give percent 0 rather than a division by zero.
        const int32_t total = Game::abs(JArray::getShort(own, 0) - JArray::getShort(base, 0));
        const int32_t remaining = Game::abs(JArray::getShort(own, 0) - (platform->m_sprite->x >> kFixed));
        const int32_t percent = total < 1 ? 0 : 100 * (total - remaining) / total;
        m_sprite->aframe = m_sprite->sprite->getAnimFrame(m_sprite->anim, percent);
    }
    // Mode 2 stops followBoss from running on later frames.
    if (changed) {
        setParam(PlatformPartField::kMode, 2);
        setAnimFacing1();
    }
}

// The part's index among the templates is found by id, and stays -1 if it is not there.
void CObject::dropPlatform(CObject* boss, CObject* part) {
    if (!placed(boss) || isNull(part)) return;
    ObjectArray* templates = Game::objects.s_templates;
    int32_t index = -1;
    for (int32_t i = 0; !isNull(templates) && i < templates->length && index < 0; ++i)
        if (CObject* o = objectAtOrNull(templates, i); !isNull(o) && o->m_id == part->m_id) index = i;
    ObjectArray* attached = Game::objects.s_attachedObjects;
    const int32_t current = boss->param(BossField::kCurrentPart);
    const int32_t y = boss->m_sprite->y;
    // A boss already standing on a different part takes the finish branch. A boss on no part, or
    // on this same part, lands on it.
    if (current >= 0 && current != index) {
        // From one part onto the other: the finish.
        boss->m_sprite->x = Game::getShortAt(boss->param(BossField::kFinishPoint), 0) << kFixed;
        // Phase 9 is one of the two phases in which scriptBossCommand ignores every command.
        boss->setPhase80(9);
        boss->placeLinked(0, 72, boss->param(BossField::kPatrolA), y, part->param(PlatformPartField::kSide));
        if (CObject* first = objectAtOrNull(attached, boss->param(BossField::kFinishPart)); placed(first)) {
            first->setAnim(73);
            first->m_sprite->x = boss->param(BossField::kPatrolB);
            first->m_sprite->y = y;
        }
        // A side 0 part makes the items from the body part, side 1 from the finish part.
        const int32_t source = part->param(PlatformPartField::kSide) == 0 ? boss->param(BossField::kBodyPart)
                                                                          : boss->param(BossField::kFinishPart);
        CObject* items = objectAtOrNull(attached, source);
        if (placed(items)) createAtFrameItems(items);
        return;
    }
    // Landing records the part and enters phase 2. It then recomputes the patrol bounds from every
    // placed part: rect element 2 for side 0 and element 0 for side 1, in fixed point. Each inner
    // bound lies kPartInset (35 pixels) lower for side 0 and higher for side 1.
    boss->setParam(BossField::kCurrentPart, index);
    boss->setPhase80(2);
    for (int32_t i = 0; !isNull(templates) && i < templates->length; ++i) {
        CObject* o = objectAtOrNull(templates, i);
        if (!placed(o) || o->m_type != ObjectType::kPlatformPart) continue;
        IntArray* r = Game::instanceRectTemp(o->m_sprite);
        if (o->param(PlatformPartField::kSide) == 0) {
            boss->setParam(BossField::kPatrolA, JArray::getInt(r, 2) << kFixed);
            boss->setParam(BossField::kPatrolInnerA, boss->param(BossField::kPatrolA) - boss::kPartInset);
        } else {
            boss->setParam(BossField::kPatrolB, JArray::getInt(r, 0) << kFixed);
            boss->setParam(BossField::kPatrolInnerB, boss->param(BossField::kPatrolB) + boss::kPartInset);
        }
    }
    const int32_t side = part->param(PlatformPartField::kSide);
    // The linked object is placed at the patrol value of the side landed on.
    boss->placeLinked(0, 72, boss->param(side == 0 ? BossField::kPatrolA : BossField::kPatrolB), y, side);
    if (CObject* linked = objectAtOrNull(attached, boss->param(BossField::kEdgePart)); placed(linked))
        createAtFrameItems(linked);
    boss->resetLinkedTarget();
}

// ---- type 83: the scripted character ----

void CObject::updateScriptedCharacter() {
    // The movers are ready when each one found is in mode 1 or has a point whose fifth short is 0.
    // The loop stops at the first that is not, and a missing mover does not count against them.
    bool ready = true;
    for (int32_t i = 0; i < Game::kChildCount && ready; ++i) {
        CObject* mover = objectAtOrNull(Game::objects.s_layerObjects, param(ScriptedCharacterField::kMovers + i));
        if (isNull(mover)) continue;
        JArray* point = pathPoint(mover->param(TileLayerField::kPoint));
        ready = mover->param(TileLayerField::kMode) == 1 || (!isNull(point) && JArray::getShort(point, 4) == 0);
    }
    if (ready) stepMovers(false);
    // A pending animation is taken when the current one has a single frame, when the step is 1, or
    // when a non-looping animation stands on its last frame.
    if (param(ScriptedCharacterField::kPendingAnim) < 0 || isNull(m_sprite)) return;
    const int32_t frames = frameCount(m_sprite, m_sprite->anim), step = param(ScriptedCharacterField::kStep);
    if (frames == 1 || step == 1 || (param(ScriptedCharacterField::kLoop) == 0 && step == frames - 1)) {
        resetScriptedObject(param(ScriptedCharacterField::kPendingAnim), param(ScriptedCharacterField::kPendingLoop));
        setParam(ScriptedCharacterField::kPendingAnim, -1);
    }
}

void CObject::stepMovers(bool reset) {
    if (isNull(m_sprite)) return;
    const int32_t step = param(ScriptedCharacterField::kStep);
    int32_t next = step + 1;
    // At the last frame a looping animation wraps to step 0. A non-looping one returns here and
    // changes nothing.
    if (next >= frameCount(m_sprite, m_sprite->anim)) {
        if (param(ScriptedCharacterField::kLoop) == 0) return;
        next = 0;
    }
    // Each mover by index, its params re-read after every step: a step moves other objects.
    for (int32_t i = 0; i < Game::kChildCount; ++i) {
        CObject* mover = objectAtOrNull(Game::objects.s_layerObjects, param(ScriptedCharacterField::kMovers + i));
        if (!placed(mover)) continue;
        const int32_t first = mover->param(TileLayerField::kStartPoint);
        // Both the current and next points of the mover's block get the next point's index as
        // their third short. Example: start 40 and step 2 set points 42 and 43 to 43.
        if (JArray* p = pathPoint(first + step); !isNull(p)) JArray::setShort(p, 2, first + next);
        if (JArray* p = pathPoint(first + next); !isNull(p)) JArray::setShort(p, 2, first + next);
        // On a reset the movement script is re-run and the mover is moved by the pixel difference
        // it made, carrying its riders.
        if (reset) {
            const int32_t x = mover->m_sprite->x, y = mover->m_sprite->y;
            updateMovementScript(mover);
            mover->moveMover((mover->m_sprite->x - x) >> kFixed, (mover->m_sprite->y - y) >> kFixed,
                             mover->param(TileLayerField::kRiders));
        }
        mover->moverForward();
    }
    setParam(ScriptedCharacterField::kStep, next);
}

// Example: first point 100 and animations 0 and 1 with 3 and 5 frames put animation 2 at 100 +
// 19*3 + 19*5 = 252. Mover i then starts at 252 + i * frames.
void CObject::resetScriptedObject(int32_t anim, int32_t loop) {
    // Per animation, 19 consecutive blocks (one per mover) of as many points as it has frames.
    int32_t base = param(ScriptedCharacterField::kFirstPoint);
    for (int32_t a = 0; a < anim; ++a) base += Game::kChildCount * frameCount(m_sprite, a);
    const int32_t frames = frameCount(m_sprite, anim);
    for (int32_t i = 0; i < Game::kChildCount; ++i) {
        CObject* mover = objectAtOrNull(Game::objects.s_layerObjects, param(ScriptedCharacterField::kMovers + i));
        if (isNull(mover)) continue;
        mover->setParam(TileLayerField::kStartPoint, base + i * frames);
        mover->setParam(TileLayerField::kKeepsMoving, 0);
    }
    // The loop is forced to 1 for the first step, so even a one-frame or non-looping animation
    // gets its reset step. The requested loop is stored only after that step.
    setParam(ScriptedCharacterField::kLoop, 1);
    setParam(ScriptedCharacterField::kStep, 0);
    restartInstance(m_sprite, anim);
    stepMovers(true);
    setParam(ScriptedCharacterField::kLoop, loop);
}

void CObject::setUpScriptedCharacter() {
    // The part paths are built first because the reset reads and writes the path points.
    buildPartPaths();
    resetScriptedObject(isNull(m_sprite) ? 0 : m_sprite->anim, 1);
    setParam(ScriptedCharacterField::kPendingAnim, -1);
    statics.s_encounterState = 4;
    statics.s_encounterStep = 4;
}

// ---- type 84: the part controller ----

void CObject::updatePartController() {
    // The health check follows the step, so health reaching 0 during a step switches to state 2 on
    // the same frame, and the death routine starts the next frame.
    if (param(PartControllerField::kState) == 1) partControllerStep();
    else if (param(PartControllerField::kState) == 2) partControllerDie();
    if (param(PartControllerField::kState) == 1 && param(PartControllerField::kHealth) <= 0) {
        statics.s_encounterState = 3;
        statics.s_encounterStep = 0;
        setParam(PartControllerField::kState, 2);
        setAnim58();
    }
}

void CObject::partControllerStep() {
    // The player is hurt on every state-1 frame, including while a command animation plays.
    hurtPlayerByModules();
    const int32_t sub = param(PartControllerField::kSubState);
    // Sub-states 1 to 4 wait for their animation to end, then go back to idle animation 2 and
    // restart the command clock.
    if (sub >= 1 && sub <= 4 && animEnded(this)) {
        setParam(PartControllerField::kSubState, 0);
        setAnim(2);
        Game::restartTimer(param(PartControllerField::kCommandTimer));
    }
    if (param(PartControllerField::kSubState) != 0) return;
    // The frame that allocates the timer issues no command.
    if (!Game::isTimerSet(param(PartControllerField::kCommandTimer))) {
        // The command clock starts with the first idle frame.
        setParam(PartControllerField::kCommandTimer, Game::timerAlloc());
        return;
    }
    if (!Game::isTimerElapsed(param(PartControllerField::kCommandTimer), param(PartControllerField::kPeriod))) return;
    // The rows are found by the controller's index among the part controllers. Stage 0 uses row 3
    // and stage 3 row 0, and an index with no row counts as an empty row.
    auto* rows = mrc::elementOrNull<ObjectArray>(statics.s_commandTable,
                                                 Game::findObjectIndexById(ObjectType::kPartController, m_id));
    auto* row = mrc::elementOrNull<IntArray>(rows, 3 - param(PartControllerField::kStage));
    const int32_t length = isNull(row) ? 0 : row->length;
    if (length == 0) {
        // An empty row: no command (the next index would be taken modulo 0).
        Game::debugText(Game::stateStatics.graphics, false,
                        constantOrEmpty(kRefusedTextA)->concat(constantOrEmpty(kRefusedTextB)), 0, 0);
        return;
    }
    // The index survives a stage change while the new row may be shorter.
    const int32_t index = ((param(PartControllerField::kNextCommand) % length) + length) % length;
    const int32_t command = JArray::getInt(row, index);
    setParam(PartControllerField::kNextCommand, (index + 1) % length);
    // The index has already advanced, so a refused command is skipped next time and its number is
    // shown between the two texts.
    if (commandLinkedParts(command) == 0)
        Game::debugText(
            Game::stateStatics.graphics, false,
            constantOrEmpty(kRefusedTextA)->concat(String::valueOfInt(command))->concat(constantOrEmpty(kRefusedTextB)),
            0, 0);
}

// Nothing in the level data names where the command rows come from; they come with the controller's
// own record, after the elements it is driven by (6 and 11-20): element 21 is the number of rows (at
// most four, row 3 - stage), then each row as its length and its commands. The table keeps the rows
// by the controller's place among the template objects, so each controller of a level has its own.
// Run by the level placement once the controller is placed.
void CObject::loadCommandRows(int32_t place) {
    // A place outside the templates loads nothing.
    ObjectArray* templates = Game::objects.s_templates;
    const int32_t places = isNull(templates) ? 0 : templates->length;
    if (place < 0 || place >= places) return;
    Statics& s = statics;
    // A table whose length does not match the template count is replaced by a new one, so rows
    // already kept in the old table are no longer reached.
    if (isNull(s.s_commandTable) || s.s_commandTable->length != places)
        s.s_commandTable = mrc::newObjectArray(mrc::kClass_ObjectArray, places);
    const int32_t end = isNull(m_params) ? 0 : m_params->length;
    int32_t at = PartControllerField::kCommandRows;
    // A record that ends before element 21 counts as zero rows. A negative count reads no rows,
    // and a count above four reads only the first four.
    const int32_t count = at < end ? param(at++) : 0;
    if (count < 0 || count > kMaxCommandRows)
        mrc_log("part controller %d: %d command rows, only 0-%d are read", m_id, count, kMaxCommandRows);
    ObjectArray* rows = mrc::newObjectArray(mrc::kClass_IntArray, kMaxCommandRows);
    JArray::setRef(s.s_commandTable, place, rows);  // reachable while its rows are made
    for (int32_t r = 0; r < count && r < kMaxCommandRows; ++r) {
        const int32_t length = at < end ? param(at++) : -1;
        // Example: a record that ends at 30, with a row starting at 28 and length 5, reaches 33 >
        // 30. That row and all later ones stay null.
        if (length < 0 || at + length > end) {
            mrc_log("part controller %d: command row %d runs past its record; it and the rows after it stay empty",
                    m_id, r);
            return;
        }
        IntArray* row = mrc::newIntArray(length);
        JArray::setRef(rows, r, row);
        for (int32_t i = 0; i < length; ++i) JArray::setInt(row, i, param(at++));
    }
}

void CObject::partControllerDie() {
    // The death script waits for the death animation to end.
    if (animEnded(this)) Game::runEventScript(param(PartControllerField::kDeathScript), true);
}

// ---- type 85: the animated part ----

void CObject::updateAnimatedPart() {
    switch (param(AnimatedPartField::kState)) {
        case 2: partIntro(); break;
        case 3: lastFrameA(); break;
        case 5: partStrike(); break;
        case 6: partStrikeB(); break;
        case 7: lastFrameB(); break;
        case 8: lastFrameC(); break;
        case 10: onStateAnim(); break;
        default: break;
    }
}

// Sub-state 0 waits for the intro animation, then switches to variant 16. Sub-state 1 hurts the
// player until that animation ends and then goes back to state 1. Any other sub-state does
// nothing.
void CObject::partIntro() {
    if (param(AnimatedPartField::kSubState) == 0) {
        if (!animEnded(this)) return;
        setParam(AnimatedPartField::kSubState, 1);
        setAnimVariant(16);
        return;
    }
    if (param(AnimatedPartField::kSubState) != 1) return;
    hurtPlayerByModules();
    if (animEnded(this)) setAnimFromState(1);
}

// The player is hurt until the strike animation ends. The part then takes variant 21 and goes back
// to state 1.
void CObject::partStrikeB() {
    hurtPlayerByModules();
    if (!animEnded(this)) return;
    setParam(AnimatedPartField::kSubState, 1);
    setAnimVariant(21);
    setAnimFromState(1);
}

// Once the strike animation ends, action 9 is applied to the type-0 list before the part takes
// variant 18 and goes back to state 1.
void CObject::partStrike() {
    if (!animEnded(this)) return;
    actOnList(this, Game::flowStatics.s_type0List, 9, 0, Game::flowStatics.s_type0Count);
    setParam(AnimatedPartField::kSubState, 1);
    setAnimVariant(18);
    setAnimFromState(1);
}

// ---- types 86 and 88: the flyers ----

void CObject::updateCirclingFlyer() {
    // The launch sequence updates every frame whatever the mode, including modes 0 and 3.
    switch (param(CirclingFlyerField::kAiMode)) {
        case 1: circleBySlot(); break;
        case 2: timedChase(); break;
        default: break;
    }
    updateLaunchSequence(this);
}

void CObject::updateSlotFlyer() {
    if (param(SlotFlyerField::kFlying) == 1) circleBySlotB();
}

void CObject::circleBySlot() {
    // A re-plan runs before the pattern so this frame already flies from the newly set segment
    // points.
    if (param(CirclingFlyerField::kAiState) == kReplanState) replan();
    flySlotPattern(param(CirclingFlyerField::kSlot));
}

void CObject::circleBySlotB() { flySlotPattern(param(SlotFlyerField::kSlot)); }

// One frame of the slot's pattern; the player is hurt by the frame's boxes whatever the pattern.
void CObject::flySlotPattern(int32_t slot) {
    const SegmentStatics& g = segments;
    // The pattern code comes from the s_segmentIndex row of the slot table. A missing row or a
    // slot out of range gives 0, which moves nothing but still tests the frame's boxes against the
    // player.
    auto* row = mrc::elementOrNull<IntArray>(statics.s_slotTriples, g.s_segmentIndex);
    const int32_t code = isNull(row) || slot < 0 || slot >= row->length ? 0 : JArray::getInt(row, slot);
    const int32_t base = g.s_segmentAngle;
    const int32_t sx = g.s_segmentStart[0], sy = g.s_segmentStart[1];
    const int32_t ax = g.s_segmentEnd[0], ay = g.s_segmentEnd[1];
    switch (code) {
        // Codes 1 to 3 pass the start point and a direction of 1, and codes 6 to 8 pass the
        // alternate point and -1, each with its own angle amount and offsets.
        case 1: moveBySpeed(this, 360 * kDegree, 1, base + 90 * kDegree, 0, -70, sx, sy); break;
        case 2: moveBySpeed(this, 540 * kDegree, 1, base + 270 * kDegree, 0, -70, sx, sy); break;
        case 3: moveBySpeed(this, 1080 * kDegree, 1, base + 270 * kDegree, 0, -140, sx, sy); break;
        case 4:
            // Code 4 steps toward s_segmentTo at the flyer's run speeds.
            moveStep(this, param(CirclingFlyerField::kRunX), param(CirclingFlyerField::kRunY), g.s_segmentTo[0],
                     g.s_segmentTo[1]);
            break;
        case 5:
            // Code 5 moves only a slot flyer, toward s_slotReturn. A circling flyer on code 5
            // stays where it is.
            if (m_type == ObjectType::kSlotFlyer)
                moveStep(this, param(SlotFlyerField::kSpeedX), param(SlotFlyerField::kSpeedY), g.s_slotReturn[0],
                         g.s_slotReturn[1]);
            break;
        case 6: moveBySpeed(this, 360 * kDegree, -1, base - 90 * kDegree, 70, 0, ax, ay); break;
        case 7: moveBySpeed(this, 540 * kDegree, -1, base - 90 * kDegree, 70, 0, ax, ay); break;
        case 8: moveBySpeed(this, 900 * kDegree, -1, base - 90 * kDegree, 140, 0, ax, ay); break;
        default: break;
    }
    hurtPlayerByFrame();
}

void CObject::replan() {
    ObjectArray* table = Game::objects.s_templates;
    int32_t replanning = 0;
    // Listed flyers in the re-plan state are counted. kNotReplanning equal to 1 means all but one
    // of the listed flyers are re-planning, and only then are the script and a random action run.
    for (int32_t i = 0; i < CirclingFlyerField::kListedCount; ++i)
        if (CObject* o = objectAtOrNull(table, param(CirclingFlyerField::kListed + i));
            !isNull(o) && o->param(CirclingFlyerField::kAiState) == kReplanState)
            ++replanning;
    setParam(CirclingFlyerField::kNotReplanning, CirclingFlyerField::kListedCount - replanning);
    if (param(CirclingFlyerField::kNotReplanning) == 1) {
        runReplanScript();
        chooseRandomAction();
    }
    setParam(CirclingFlyerField::kArrived, 0);
    setParam(CirclingFlyerField::kSlot, 0);
    SegmentStatics& g = segments;
    // The row resets to 0. The start point becomes this flyer's position, and the alternate point
    // becomes the first listed flyer's position one pixel lower, before aimBetweenPoints fills the
    // straight points and base angle from them.
    g.s_segmentIndex = 0;
    if (!isNull(m_sprite)) {
        g.s_segmentStart[0] = m_sprite->x >> kFixed;
        g.s_segmentStart[1] = m_sprite->y >> kFixed;
    }
    if (CObject* first = objectAtOrNull(table, param(CirclingFlyerField::kListed)); placed(first)) {
        g.s_segmentEnd[0] = first->m_sprite->x >> kFixed;
        g.s_segmentEnd[1] = (first->m_sprite->y >> kFixed) + 1;
    }
    aimBetweenPoints();
    updateSlots(this, 1);
    setParam(CirclingFlyerField::kAiState, 2);
    setAnim14Or16();
    for (int32_t i = 0; i < CirclingFlyerField::kListedCount; ++i) {
        CObject* o = objectAtOrNull(table, param(CirclingFlyerField::kListed + i));
        if (isNull(o)) continue;
        // Each listed flyer is sent toward s_slotReturn, with the slot flyer's speed field ids as
        // its speed fields, and then has its slots updated.
        o->moveTowards(g.s_slotReturn[0] << kFixed, g.s_slotReturn[1] << kFixed, SlotFlyerField::kSpeedX,
                       SlotFlyerField::kSpeedY, 0);
        updateSlots(o, 0);
    }
}

void CObject::timedChase() {
    const int32_t timer = param(CirclingFlyerField::kChaseTimer);
    // While launched, the timer keeps restarting, so the chase period counts only from the end of
    // the launch.
    if (param(CirclingFlyerField::kLaunched) > 0) {
        if (Game::isTimerSet(timer)) Game::restartTimer(timer);
        return;
    }
    // When all but one listed flyer is re-planning, the chase hands over to the re-plan script in
    // mode 3 and frees its timer.
    if (param(CirclingFlyerField::kNotReplanning) == 1) {
        releaseTimer(this, CirclingFlyerField::kChaseTimer);
        setParam(CirclingFlyerField::kAiMode, 3);
        runReplanScript();
        if (CObject* o = objectAtOrNull(Game::objects.s_templates, param(CirclingFlyerField::kListed)); !isNull(o))
            o->setParam(CirclingFlyerField::kAiState, kScriptedState);
        return;
    }
    // An unset timer, or less than kChasePeriod elapsed, keeps the chase going. After that the
    // flyer enters mode 1 the same way setObjectAiMode(this, 1) would.
    if (!Game::isTimerSet(timer) || Game::getTimerElapsed(timer) < kChasePeriod) return;
    releaseTimer(this, CirclingFlyerField::kChaseTimer);
    setParam(CirclingFlyerField::kAiMode, 1);
    startWaypointRun(this);
}
