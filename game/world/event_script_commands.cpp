// The event-script commands: what each immediate command does, what a blocking command starts and
// when it is done, and the small operations on objects, the interaction tables, the screen bars and
// the options that the commands call.
#include <algorithm>
#include <string>

#include "framework/core/game_math.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/prompt_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/object_checks.h"
#include "game/world/camera_statics.h"
#include "game/world/event_script_ops.h"
#include "game/world/world_operation_statics.h"
#include "host/core/log.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"

namespace {

// Bar heights and their per-step change: letterboxInStep adds 7 per wait step and stops at 240 or
// 58, so from 0 the band takes 9 steps (8×7 = 56, then capped to 58) and the tall bars 35 steps
// (34×7 = 238, then capped to 240).
constexpr int32_t kTallBars = 240, kBandBars = 58, kBarStep = 7;
// Camera modes this code reads or writes: 99 makes switchScreenMode leave the camera alone, and a
// blocking 173 is done once the mode is 1 or 4.
constexpr int32_t kCameraLocked = 99, kCameraHold = 4, kCameraFollow = 1;
// Set when opcode 144 starts the screen filter; turning it off only clears this flag.
constexpr int32_t kFilterFlag = 128;
// Upper cap on an interaction group's count; setInteractionCount turns a requested 14 into 10.
constexpr int32_t kGroupEntries = 10;
// Opcode 138 selects an item only if its bit is in the first mask (items 0 to 9) and not in the
// second (items 7, 8, 9). So only items 0 to 6 are selected: item 3 is, item 8 is not.
constexpr int32_t kItemBits = 1023, kKeyItemBits = 0x380;

// An object counts only when the pointer is non-null and isNull also rejects it.
bool present(CObject* o) { return o != nullptr && !isNull(o); }

// Every setPlayerState of the commands keeps the current state parameter.
void setPlayerState(int32_t state) {
    // The current state parameter is passed back unchanged, so only the state itself moves.
    Game::setPlayerState(state, CObject::statics.s_playerStateParam, Game::objects.s_player);
}

// Opcodes 110 and 170: an animation on a level entry, the player's through its pair table.
void setEntryAnim(int32_t kind, int32_t index, int32_t anim, int32_t loops) {
    // A missing entry makes the command do nothing. A non-player entry whose sprite is null is
    // skipped as well.
    CObject* e = Game::getEntryByType(kind, index);
    if (!present(e)) return;
    if (e->m_type != ObjectType::kPlayer) {
        if (!isNull(e->m_sprite)) e->m_sprite->setAnimLoop(anim, loops);
    } else {
        CObject::setPlayerAnimFromPair(e, anim, loops);
    }
}

// Opcode 144: what 0 the option bit, 1 the screen filter, 2 the camera's hold.
void switchScreenMode(int32_t what, int32_t on) {
    // Any other value of what is ignored.
    if (what == 0) {
        Game::setOptionBit(0, on);
    } else if (what == 1) {
        if (on == 1) {
            // The filter start and the flag go together. Turning it off clears the flag but makes
            // no call to stop the filter.
            Game::startScreenFilter(0, 100, 0);
            Game::setFlags(kFilterFlag);
        } else {
            Game::clearFlag(kFilterFlag);
        }
    } else if (what == 2) {
        CameraStatics& c = Game::camera;
        // A locked camera is neither held nor released by this command.
        if (c.s_cameraMode == kCameraLocked) return;
        if (on == 1) {
            // The position at the moment of holding is saved before the mode switches to hold.
            c.s_savedCameraX = GameMath::mathStatics.s_cameraX;
            c.s_savedCameraY = GameMath::mathStatics.s_cameraY;
            c.s_cameraMode = kCameraHold;
        } else {
            c.s_cameraMode = kCameraFollow;
        }
    }
}

// Opcode 117 while skipping: the group's cinematics run to their end within the command.
void runCinematicGroupToEnd(int32_t group) {
    // n counts cinematic updates. Past the skip step limit the group is left unfinished, a log
    // line is written and the script goes on.
    for (int32_t n = 0; !Game::isCinematicGroupDone(group); ++n) {
        if (n == event_scripts::kSkipStepLimit) {
            mrc_log("event script %d: cinematic group %d did not end within %d steps of a skip",
                    Game::layouts.s_scriptIndex, group, n);
            return;
        }
        Game::updateCinematics();
    }
}

// Opcode 171: the dialogue menu; operands below 0 take the script object's own values. Its flag
// (operand 5) is kept as the prompt's second value for as long as the prompt is open.
void openDialogue(int32_t pos) {
    using event_scripts::operand;
    // The player's animation target is set from the raw operands 2 and 6, before operand 2 may be
    // replaced below.
    Game::setPlayerAnimTarget(operand(pos, 2), operand(pos, 6));
    int32_t a = operand(pos, 1), b = operand(pos, 2);
    CObject* s = Game::objects.s_selectedObject;
    // A negative operand takes the selected object's parameter 3 or 4. With no selected object it
    // stays negative.
    if (a < 0 && present(s)) a = s->param(3);
    if (b < 0 && present(s)) b = s->param(4);
    // Only an operand of exactly 1 sets the value; any other value clears it.
    Game::prompts.s_promptValueB = operand(pos, 5) == 1 ? 1 : 0;
    Game::openMenu(Game::stateStatics.fonts, 0, 1, operand(pos, 0), a, 0, b);
}

// Opcode 175: the framed notice, its font back in its first palette first.
void openNotice(int32_t pos) {
    using event_scripts::operand;
    ASprite* font = Game::spriteIn(Game::stateStatics.fonts, 0);
    // The palette is reset only when the font sprite exists and has at least one palette.
    if (font != nullptr && font->paletteCount > 0) font->setPalette(0);
    Game::openMenuSimple(0, operand(pos, 0), operand(pos, 1), operand(pos, 2) == 1, operand(pos, 3) == 1);
}

// Reads byte i of row g of a per-group byte table.
int32_t groupByte(ObjectArray* table, int32_t g, int32_t i) {
    return JArray::getByte(static_cast<JArray*>(JArray::getRef(table, g)), i);
}
void setGroupByte(ObjectArray* table, int32_t g, int32_t i, int32_t v) {
    // When row g is absent, the write is dropped.
    if (auto* row = mrc::elementOrNull<ByteArray>(table, g)) JArray::setByte(row, i, v);
}

}  // namespace

namespace event_scripts {

// A command is laid out as an opcode byte, an operand count byte, then the operands.
int32_t opcodeAt(int32_t pos) { return scriptByte(pos); }
int32_t operandCount(int32_t pos) { return scriptByte(pos + 1); }
int32_t operand(int32_t pos, int32_t k) {
    // Operand k starts 2 + 2k bytes past the opcode. The sum is taken in 64 bits so a large
    // position cannot wrap.
    const int64_t at = int64_t(pos) + 2 + 2 * int64_t(k);
    // Two bytes, low one first, are read as a signed 16-bit value: bytes 0xFE, 0xFF give -2.
    return static_cast<int16_t>(scriptByte(at) | scriptByte(at + 1) << 8);
}

// Names the level's scripts entry in data-fault reports.
std::string scriptsEntry() {
    return mrc::entryWithPart(Game::levelRecordsEntry(), "scripts", Game::levelScriptsEntry());
}

int32_t scriptByte(int64_t at) {
    ByteArray* b = Game::layouts.s_scriptBytes;
    const int32_t length = isNull(b) ? 0 : b->length;
    // Both negative and past-the-end positions fall through to the report and read as 0.
    if (at >= 0 && at < length) return b->elements()[at] & 0xFF;
    // A command reading more operands than it holds, at the scripts' end.
    mrc::reportDataFault("Game::interpretEventScript", scriptsEntry(),
                         "a command reads past the %d bytes of the scripts: read as 0", length);
    return 0;
}

// The two header bytes must fit first, then all 2×count operand bytes. Example: with 10 bytes, pos
// 4 and 3 operands, 6 ≤ 10 but 12 > 10, so the script is ended.
bool commandFits(int32_t script, int32_t pos) {
    ByteArray* b = Game::layouts.s_scriptBytes;
    const int32_t length = isNull(b) ? 0 : b->length;
    if (pos >= 0 && int64_t(pos) + 2 <= length && int64_t(pos) + 2 + 2 * operandCount(pos) <= length) return true;
    mrc::reportDataFault("Game::interpretEventScript", scriptsEntry(),
                         "event script %d's command at byte %d runs past the %d bytes of the scripts: the script "
                         "is ended",
                         script, pos, length);
    return false;
}

// Runs one non-waiting command. The result tells the interpreter whether to go to the next
// command, whether a jump already set the script, or whether to return or keep the sub-state.
After runImmediate(int32_t op, int32_t pos, bool skip) {
    // Operands are read only when a case asks for them, each read going through scriptByte's
    // bounds check.
    auto o = [pos](int32_t k) { return operand(pos, k); };
    GameObjectStatics& l = Game::objects;
    switch (op) {
        case 110: setEntryAnim(o(0), o(1), o(2), o(3)); break;
        case 111: Game::placePlayerBeside(o(0), o(1)); break;
        case 112: Game::scriptSetObjectParam6(o(0), o(1), o(2)); break;
        case 113: Game::scriptSetListedObjectValue(o(0), o(1)); break;
        case 114: Game::scriptSetObjectParam(o(0), o(1)); break;
        case 115: Game::scriptSetType1ObjectParam(o(0), o(1), o(2)); break;
        case 116: Game::scriptAddToParam(o(0), o(1), o(2)); break;
        case 117:
            Game::startCinematicGroup(o(0));
            if (skip) runCinematicGroupToEnd(o(0));
            break;
        case 118:  // o7 has no place among the placing's values
            // Operand 8 counts only when it is exactly 1.
            Game::scriptPlaceObject(o(0), o(1), o(2), o(3), o(4), o(5), o(6), o(8) == 1);
            break;
        case 119: Game::moveCameraToEntry(o(0), o(1), o(2)); break;
        case 121:
            // Both compare commands go through scriptCompareAndJump. 121 picks the kind-1 entry
            // given by operand 6, while 122 always uses entry 0 of kind 0.
            return Game::scriptCompareAndJump(1, o(6), o(0), o(1), o(2), o(3), o(4)) ? After::kJumped : After::kNext;
        case 122:
            return Game::scriptCompareAndJump(0, 0, o(0), o(1), o(2), o(3), o(4)) ? After::kJumped : After::kNext;
        case 123: Game::setPlayerParam(o(0), o(1)); break;
        case 124:
            // The lookup runs first, but the restart needs both a non-negative index and a present
            // object.
            if (CObject* r = objectAtOrNull(l.s_layerObjects, o(0)); o(0) >= 0 && present(r))
                r->scriptRestartMovement(o(1), o(2));
            break;
        case 125: Game::scriptSetType15ObjectParam(o(0), o(1), o(2)); break;
        case 126:
            // Clears the flag that scriptSetObjectParam6 sets to 1.
            if (present(l.s_selectedObject)) l.s_selectedObject->setParam(8, 0);
            break;
        case 127: Game::stopCinematicGroup(o(0)); break;
        case 128: Game::playEventSoundUnlessSkipped(o(0), o(1), skip); break;
        case 129: Game::addToPlayerParam(o(0), o(1)); break;
        case 130: {
            // The panel count is 0 when there is no player.
            const int32_t a = present(l.s_player) ? l.s_player->param(PlayerField::kPanelCount) : 0;
            Game::openTextPanel(o(0), a, 0, o(1), o(2), o(3));
            break;
        }
        case 131: Game::hudStatics.s_targetSignFrame = o(0); break;
        case 132: {
            // All three operands are taken before the popup is opened and filled.
            const int32_t a = o(0), b = o(1), c = o(2);
            Game::openPopup();
            Game::setPopupArg1(a);
            Game::setPopupArg2(b);
            Game::setPopupArg3(c);
            break;
        }
        case 133:
            Game::setPopupTargetById(o(0));
            Game::activatePopup();
            break;
        case 134:
            // Only popup indices 0 to 9 are removed; any other current value is ignored.
            if (const int32_t p = Game::layouts.s_currentPopup; p >= 0 && p <= 9) Game::removePopup(p);
            break;
        case 135: Game::setInteractionCount(0, o(0)); break;
        case 136: Game::setInteractionEntry(0, o(0), o(1), o(2), o(3), o(4)); break;
        case 137:
            Game::updateInteractionRange(0);
            Game::resetInteractionSlots();
            break;
        case 138: {
            const int32_t item = o(0);
            // Key flags are set for any item value; only selection is gated by the masks.
            Game::setKeyFlags(item);
            if (item >= 0 && item < 31 && ((1 << item) & kItemBits) != 0 && ((1 << item) & kKeyItemBits) == 0)
                Game::selectItem(l.s_player, item, l.s_currentItem, true);
            break;
        }
        case 139: Game::removeSelectableItem(o(0)); break;
        case 140:
            if (present(l.s_player)) {
                // The amount is shifted into fixed point. Health below 1 afterwards sends the
                // player to the dying state.
                CObject::addToGauge(l.s_player, o(0), o(1) << kFixed);
                if (l.s_player->param(PlayerField::kHealth) < 1) setPlayerState(PlayerState::kDying);
            }
            break;
        case 141:
            // The first flag passed is true unless the game is in mode one.
            Game::syncSaveData(!Game::isModeOne(), false);
            Game::openCounterPanel();
            break;
        case 142:
            if (CObject* r = objectAtOrNull(l.s_layerObjects, o(0)); present(r)) r->triggerKind51Hit();
            break;
        case 143:
            if (CObject* r = objectAtOrNull(l.s_layerObjects, o(0)); present(r)) CObject::applyScriptHit(r, o(1));
            break;
        case 144: switchScreenMode(o(0), o(1)); break;
        case 145: Game::targetObjectOfList(o(0), o(1)); break;
        case 146: Game::setListedObjectLink(o(0), o(1), o(2)); break;
        case 147:
            // A negative group operand means the event goes to one object; otherwise the group is
            // signalled.
            if (o(2) < 0) Game::playObjectEvent(o(0), o(1));
            else Game::signalGroup(o(2), o(1));
            break;
        case 148: Game::scriptSelectFocusEntry(o(0), o(1), o(2)); break;
        case 149:
            // The player is stood up before either the summary or menu 12 opens. The interpreter
            // is told to return.
            setPlayerState(PlayerState::kStand);
            if (o(0) == 0) Game::enterLevelSummary();
            else Game::setMenu(12, 1, -1);
            return After::kReturn;
        case 150:
            if (CObject* t = objectAtOrNull(l.s_type20Objects, o(0)); present(t)) t->startPath(o(1));
            break;
        case 151:
            if (CObject* t = objectAtOrNull(l.s_type62Objects, o(0)); present(t)) t->setParam5(o(1));
            break;
        case 152: setPlayerState(PlayerState::kOneShot); break;
        case 153: setPlayerState(o(0)); break;
        case 156: Game::scriptSetCameraZoneValue(o(0), o(1)); break;
        case 157:
            // Stepping a script object is left out while skipping.
            if (CObject* t = objectAtOrNull(l.s_scriptObjects, o(0)); !skip && present(t)) CObject::advanceStep(t);
            break;
        case 158:
            if (CObject* t = objectAtOrNull(l.s_scriptObjects, o(0)); present(t)) t->setParam23To1();
            break;
        case 159: Game::scriptSetLinkedObjectParam(o(0), o(1), o(2)); break;
        case 160:
            // While skipping, menu 10 never opens and the command counts as done.
            if (skip) break;
            Game::setMenu(10, 1, -1);
            Game::openOptionList();
            return After::kKeepSubState;
        case 161: Game::targetObjectOfSecondList(o(0), o(1)); break;
        case 162: setPlayerState(PlayerState::kDying); break;
        default: break;  // 154, 155, 163, 164 and the object opcodes: counted only
    }
    return After::kNext;
}

// Sets up a waiting command. blockingDone is then asked at each wait step until it reports the
// command finished.
void startBlocking(int32_t op, int32_t pos, bool skip) {
    auto o = [pos](int32_t k) { return operand(pos, k); };
    switch (op) {
        // Operand 3 equal to 1 plays the animation with 0 loops; anything else passes -1.
        case 170: setEntryAnim(o(0), o(1), o(2), o(3) == 1 ? 0 : -1); break;
        case 171:
            if (!skip) openDialogue(pos);
            break;
        case 172: Game::startCinematicGroup(o(0)); break;
        case 173: Game::moveCameraToEntry(o(0), o(1), o(2)); break;
        case 174:
            if (!skip) Game::addToCounter(o(0), o(1));
            break;
        case 175: openNotice(pos); break;
        case 176: Game::setupLetterbox(o(0), o(1), o(2)); break;
        case kQuestion:
            if (skip) break;
            // The prompt reads its answers' ids 6 and 8 bytes past the position it is given: from
            // the operands' start, those are o3 and o4 (from the opcode's, o2 would be the
            // question's own text).
            Game::openMenuLayout(Game::stateStatics.fonts, 0, 1, o(1), o(2), 0, o(0), pos + 2);
            Game::worldOperations.s_animTarget = Game::objects.s_player;
            break;
        case 180:
            if (!skip) Game::restartScriptTimer();
            break;
        case 182:
            if (!skip) Game::startOverlaySequence();
            break;
        // This runs when skipping too, with the skip flag handed on to the move.
        case 184: Game::scriptMoveObjectToRangePoint(Game::objects.s_player, skip, o(0)); break;
        default: break;  // 177, 179, 181, 183 and beyond 184 start nothing
    }
}

bool blockingDone(int32_t op, int32_t pos, bool skip) {
    auto o = [pos](int32_t k) { return operand(pos, k); };
    switch (op) {
        // Under skip, most waits end at once without checking their condition.
        case 170: return skip || Game::isEntryAnimFinished(o(0), o(1));
        case 171: return Game::waitForConfirm(skip);
        case 172:
            // While skipping, the cinematics are advanced one update per wait step instead of all
            // at once as in opcode 117.
            if (skip) Game::updateCinematics();
            return Game::isCinematicGroupDone(o(0));
        case 173: {
            // When skipping, the camera is pushed one update per wait step. The wait ends when the
            // mode reaches follow or hold.
            if (skip) Game::updateCamera();
            const int32_t mode = Game::camera.s_cameraMode;
            return mode == kCameraFollow || mode == kCameraHold;
        }
        case 174: return skip || Game::stepGaugeRefill();
        case 175: return skip || Game::updateProgressFade();
        // The bar animations ignore skip, so they always run their 7-per-step course.
        case 176: return Game::letterboxInStep();
        case kBarsOut: return Game::letterboxOutStep();
        case kQuestion: return skip || Game::updateTimedEffectSequence();
        case 180: return skip || Game::timerDone(o(0));
        // Never done unless skipping.
        case 181: return skip;
        // The timer check and the timed overlay also ignore skip.
        case 182: return Game::checkTimerExpired();
        case kTimedOverlay: return Game::runTimedOverlay();
        case 184: return skip || Game::walkPlayerAlongRoute(Game::objects.s_player);
        default: return true;  // 179 and beyond 184: done at the first wait step
    }
}

}  // namespace event_scripts

// ---- the operations the commands call ----

bool Game::scriptCompareAndJump(int32_t kind, int32_t index, int32_t paramIndex, int32_t op, int32_t value,
                                int32_t mode, int32_t target) {
    // A missing entry never jumps.
    CObject* e = getEntryByType(kind, index);
    if (!present(e)) return false;
    const int32_t v = e->param(paramIndex);
    bool holds = false;
    // Any other operator never holds.
    switch (op) {
        case 0: holds = v == value; break;
        case 1: holds = v != value; break;
        case 2: holds = v < value; break;
        case 3: holds = v > value; break;
        default: break;
    }
    // Mode 0 jumps when the test holds and mode 1 when it fails; other modes never jump. Example:
    // v = 5, op 2, value 7 holds, so mode 0 jumps and mode 1 does not.
    const bool jump = (mode == 0 && holds) || (mode == 1 && !holds);
    // Even a test that calls for a jump is dropped when the target is negative.
    if (!jump || target < 0) return false;
    makeScriptCurrent(target);
    return true;
}

void Game::scriptSetObjectParam6(int32_t kind, int32_t index, int32_t value) {
    CObject* e = getEntryByType(kind, index);
    if (!present(e)) return;
    e->setParam(6, value);
    // Marks the entry with parameter 8 set to 1, which opcode 126 clears on the selected object.
    e->setParam(8, 1);
}

void Game::scriptSetListedObjectValue(int32_t i, int32_t value) {
    CObject* o = objectAtOrNull(objects.s_scriptObjects, i);
    if (!present(o)) return;
    // Only the three trigger types take a new script; others are left as they are.
    switch (o->m_type) {
        case ObjectType::kTouchTrigger: o->setParam(TouchTriggerField::kScript, value); break;
        case ObjectType::kTimerTrigger: o->setParam(TimerTriggerField::kScript, value); break;
        case ObjectType::kConditionTrigger: o->setParam(ConditionTriggerField::kScript, value); break;
        default: break;
    }
}

void Game::scriptAddToParam(int32_t i, int32_t j, int32_t delta) {
    if (CObject* o = objectAtOrNull(objects.s_type1Objects, i); present(o)) o->setParam(j, o->param(j) + delta);
}

void Game::setPlayerParam(int32_t i, int32_t value) {
    CObject* p = objects.s_player;
    if (!present(p)) return;
    p->setParam(i, value);
    // Changing parameter 1 reapplies the sprite so the player's look follows it.
    if (i == 1) applySpriteToObject(p);
}

void Game::addToPlayerParam(int32_t i, int32_t delta) {
    if (CObject* p = objects.s_player; present(p)) p->setParam(i, p->param(i) + delta);
}

void Game::scriptSetLinkedObjectParam(int32_t i, int32_t j, int32_t value) {
    CObject* o = objectAtOrNull(objects.s_attachedObjects, i);
    if (!present(o) || j < 0) return;
    o->setParam(j, value);
    CObject::Statics& s = CObject::statics;
    // Only clearing parameter 11 of the held object affects holding.
    if (j != 11 || value != 0 || o != s.s_heldObject) return;
    // While grabbing in sub-states 4 to 7, the held reference is simply dropped. In any other
    // state the player's pending release is cancelled.
    if (s.s_playerState == PlayerState::kGrab && s.s_playerStateParam >= 4 && s.s_playerStateParam <= 7)
        s.s_heldObject = nullptr;
    else CObject::cancelPendingRelease(objects.s_player);
}

void Game::setInteractionCount(int32_t g, int32_t n) {
    // No lower bound is applied here, only the cap of 10.
    JArray::setByte(operations.s_interactionCounts, g, std::min(n, kGroupEntries));
}

void Game::setInteractionEntry(int32_t g, int32_t i, int32_t limit, int32_t value, int32_t weight, int32_t extra) {
    ObjectOperationStatics& t = operations;
    setGroupByte(t.s_interactionCapacity, g, i, limit);
    // Setting an entry always empties its current load.
    setGroupByte(t.s_interactionLoad, g, i, 0);
    if (auto* row = mrc::elementOrNull<ShortArray>(t.s_areaShorts, g)) JArray::setShort(row, i, value);
    setGroupByte(t.s_areaBytesA, g, i, weight);
    setGroupByte(t.s_areaBytesB, g, i, extra);
}

void Game::updateInteractionRange(int32_t g) {
    ObjectOperationStatics& t = operations;
    const int32_t n = JArray::getByte(t.s_interactionCounts, g);
    int32_t s = 0;
    // Sums the group's weights, masking each to 0 to 255.
    for (int32_t i = 0; i < n; ++i) s += groupByte(t.s_areaBytesA, g, i) & 0xFF;
    auto* radius = mrc::elementOrNull<IntArray>(t.s_areaRadius, g);
    if (radius == nullptr) return;
    // Stores the summed weight squared and plain: weights 3 and 4 give 49 at index 1 and 7 at
    // index 2.
    JArray::setInt(radius, 1, s * s);
    JArray::setInt(radius, 2, s);
}

void Game::resetInteractionSlots() {
    ObjectOperationStatics& t = operations;
    // The scratch bytes go to -1, the slot count to 0 and each listed actor's ring entry to -1,
    // together freeing every interaction slot.
    if (!isNull(t.s_areaScratch)) std::fill_n(t.s_areaScratch->elements(), t.s_areaScratch->length, int8_t(-1));
    t.s_slotCount = 0;
    ObjectArray* list = objects.s_type5Objects;
    for (int32_t i = 0; !isNull(list) && i < list->length; ++i)
        if (CObject* o = objectAtOrNull(list, i); present(o)) o->setParam(ActorField::kRingEntry, -1);
}

void Game::setupLetterbox(int32_t tall, int32_t instant, int32_t skippable) {
    PaintStatics& p = paintStatics;
    p.s_letterboxActive = 1;
    p.s_letterboxTall = tall == 1;
    p.s_scriptSkipAllowed = skippable != 0;
    // An instant letterbox jumps straight to full height. Otherwise the bars grow through
    // letterboxInStep.
    if (instant == 1) p.s_letterbox = p.s_letterboxTall ? kTallBars : kBandBars;
}

bool Game::letterboxInStep() {
    PaintStatics& p = paintStatics;
    const int32_t target = p.s_letterboxTall ? kTallBars : kBandBars;
    // Capped so the equality test below can be met exactly.
    p.s_letterbox = std::min(p.s_letterbox + kBarStep, target);
    return p.s_letterbox == target;
}

bool Game::letterboxOutStep() {
    PaintStatics& p = paintStatics;
    p.s_letterbox -= kBarStep;
    // From 58, eight steps leave 2; the ninth goes negative, is clamped to 0 and deactivates the
    // letterbox.
    if (p.s_letterbox > 0) return false;
    p.s_letterbox = 0;
    p.s_letterboxActive = 0;
    return true;
}

void Game::setOptionBit(int32_t bit, int32_t on) {
    int32_t& flags = camera.s_cameraFlags;
    if (on == 1) {
        flags |= 1 << bit;
        // Only turning bit 0 on refreshes the backlight; clearing it makes no such call.
        if (bit == 0) refreshBacklight();
    } else {
        flags &= ~(1 << bit);
    }
}
