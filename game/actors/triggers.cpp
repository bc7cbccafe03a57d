// Trigger records: invisible level objects whose record watches the player or the world and
// starts event scripts (touch areas, timers, exits, counters, conditions, interaction zones,
// enter/leave areas and pressure plates). Element 0 of every record is its switch (1 live); area
// records keep in element 1 whether the player was inside last frame. Game thread only.
#include "framework/core/directions.h"
#include "framework/core/game_input.h"
#include "framework/core/game_math.h"
#include "framework/core/game_overlay.h"
#include "framework/core/game_timers.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/actors/trigger_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/frame_state.h"
#include "game/support/object_checks.h"
#include "game/support/pixel_rects.h"
#include "game/support/statics_access.h"
#include "game/world/camera_statics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"

namespace {

// Half the side of the square around the player that touch, exit and enter/leave records test, so
// the square is 32 by 32 pixels and centred on the player.
constexpr int32_t kTouchHalf = 16;
// A read zone leaves camera mode 99 alone. Otherwise, while the camera is off its target, the zone
// switches it to mode 3 at step 0.
constexpr int32_t kCameraLocked = 99, kCameraReturn = 3;
// A blinking touch record flips its blink phase once at least this many milliseconds have passed
// on its blink timer.
constexpr int32_t kBlinkMs = 120;
// The hint icon is HUD instance 5. The other three values are the animations a read zone or talk
// zone puts on it.
constexpr int32_t kHintInstance = 5, kReadHint = 24, kSideHint = 25, kTalkHint = 27;
// The key masks each zone reads: up for a top-view read zone, and down for a top-view talk zone.
constexpr int32_t kReadKeys = kDirUp, kTalkKeysSide = 0x382, kTalkKeysTop = kDirDown;
// The screen rectangle a side-view zone tests against its camera rectangle starts at the camera
// position in pixels and has this size.
constexpr int32_t kScreenW = 800, kScreenH = 480;
// The string constants traced when a count record has neither a needed count nor an object index.
constexpr int32_t kNothingToCountA = 163, kNothingToCountB = 162;

// Reads outside the record give 0, so a short record counts as switched off, not inside, and with
// unlimited uses.
int32_t get(IntArray* r, int32_t i) { return i >= 0 && i < r->length ? JArray::getInt(r, i) : 0; }
// Writes outside the record are dropped.
void set(IntArray* r, int32_t i, int32_t v) {
    if (i >= 0 && i < r->length) JArray::setInt(r, i, v);
}
void disable(IntArray* r) { set(r, CObject::PARAM_ENABLED, 0); }

int32_t subState() { return Game::overlayStatics.s_gameSubState; }

// The 32 x 32 square around the player; none without a placed player.
bool touchBox(PixelRect& box) {
    CObject* p = player();
    if (isNull(p) || isNull(p->m_sprite)) return false;
    // The sprite position is fixed point and is shifted to pixels. For example, a player at pixel
    // (100, 200) gives the box (84, 184, 32, 32).
    box = {(p->m_sprite->x >> kFixed) - kTouchHalf, (p->m_sprite->y >> kFixed) - kTouchHalf, 2 * kTouchHalf,
           2 * kTouchHalf};
    return true;
}

bool touches(int32_t x, int32_t y, int32_t w, int32_t h) {
    PixelRect box{};
    return touchBox(box) && overlaps(box, {x, y, w, h});
}

// An area record's edge: whether the player came in (or went out) this frame; element 1 updated.
struct Crossing {
    bool entered, left;
};
// This updates element 1 before returning. For example, with element 1 at 0 and inside true it
// gives entered; with element 1 at 1 and inside false it gives left; an unchanged state gives
// neither.
Crossing cross(IntArray* record, bool inside) {
    const bool was = get(record, TriggerField::kWasInside) != 0;
    set(record, TriggerField::kWasInside, inside ? 1 : 0);
    return {inside && !was, was && !inside};
}

// Uses left > 0 count down; the last use switches the record off (0 = unlimited).
void spendUse(IntArray* record, int32_t usesAt) {
    // A count of 0 or below never changes. With 3 uses left it becomes 2; with 1 it becomes 0 and
    // the record is switched off.
    const int32_t uses = get(record, usesAt);
    if (uses <= 0) return;
    set(record, usesAt, uses - 1);
    if (uses == 1) disable(record);
}

void setPlayerStateZero() { Game::setPlayerStateKeepParam(PlayerState::kStand, player()); }

ASpriteInstance* hintIcon() { return mrc::elementOrNull<ASpriteInstance>(Game::stateStatics.hudInstances, kHintInstance); }

void showHint(int32_t anim) {
    if (ASpriteInstance* i = hintIcon()) i->setAnim(anim);
}
void animateHint() {
    if (ASpriteInstance* i = hintIcon()) i->updateAnim();
}
// Keeps the hint icon on `anim`: animated while it shows it, else started on it.
void keepHint(int32_t anim) {
    ASpriteInstance* i = hintIcon();
    if (i == nullptr) return;
    if (i->anim == anim) i->updateAnim();
    else i->setAnim(anim);
}

// The player leaves what it was doing and stands, then the zone's popup opens.
void openZonePopup(int32_t kind, int32_t x, int32_t y, int32_t y2, IntArray* record) {
    // The attack is finished before the player is set to stand, and both happen before the popup
    // opens.
    CObject::finishPlayerAttack(player(), Game::flowStatics.s_hitListA, Game::flowStatics.s_hitListACount);
    setPlayerStateZero();
    Game::showPopup(kind, x, y, y2, record);
}

// Climbing, in a timed prompt, in the air or stunned, the player opens no zone's popup.
bool busyForPopups() {
    switch (cs().s_playerState) {
        case PlayerState::kClimb:
        case PlayerState::kTimedPrompt:
        case PlayerState::kAirborne:
        case PlayerState::kStunned: return true;
        default: return false;
    }
}

void traceConstant(int32_t n) {
    Game::debugText(Game::stateStatics.graphics, false,
                    mrc::stringConstant(n), 0, 0);
}

// Whether a count record over `list` (element `watched` of its objects) fires; traces
// `nothingText` when it has nothing to count.
bool countReached(IntArray* record, ObjectArray* list, int32_t watched, int32_t nothingText) {
    using F = CountTriggerField;
    const int32_t index = get(record, F::kWatched), value = get(record, F::kPoint), needed = get(record, F::kNeeded);
    const int32_t length = isNull(list) ? 0 : list->length;
    // With a needed count above 0, every object in the list whose watched element equals the point
    // value is counted. For example, needed 3 and three matches fires; the index is then ignored.
    if (needed > 0) {
        int32_t count = 0;
        for (int32_t i = 0; i < length; ++i) {
            auto* o = objectAtOrRaise(list, i);
            if (!isNull(o) && o->param(watched) == value) ++count;
        }
        return count >= needed;
    }
    // With no needed count and a negative index, the record never fires and traces its text on
    // every call.
    if (index < 0) {
        traceConstant(nothingText);
        return false;
    }
    // An index past the end of the list gives no object, so the record does not fire.
    auto* o = objectAtOrNull(list, index);
    return o != nullptr && o->param(watched) == value;
}

}  // namespace

void CObject::updateTrigger(ObjectType type, IntArray* params, int32_t x, int32_t y, int32_t id) {
    // Only records whose switch is exactly 1 run, and a null record does nothing.
    if (isNull(params) || get(params, PARAM_ENABLED) != 1) return;
    switch (type) {
    case ObjectType::kTouchTrigger: updateTouchTrigger(params, x, y); break;
    case ObjectType::kTimerTrigger: updateTimerTrigger(params); break;
    case ObjectType::kExit: updateExitTrigger(params, x, y); break;
    case ObjectType::kMoverCountTrigger: updateCountTrigger(params); break;
    case ObjectType::kConditionTrigger: updateConditionTrigger(params); break;
    case ObjectType::kInteractZone: updateInteractZone(params, x, y); break;
    // Each record runs the routine that reads what its placement builds: a squad's grown record
    // and its members, a checkpoint's companion.
    case ObjectType::kAmbushSquad: Game::checkTriggerZone(params, x, y, this); break;
    case ObjectType::kCheckpoint: Game::checkpointReached(params, x, y); break;
    case ObjectType::kEnterLeaveTrigger: updateEnterLeaveTrigger(params, x, y); break;
    case ObjectType::kSquadTrigger: updateIdTrigger(params, id); break;
    case ObjectType::kPlateGroup: updatePlateTrigger(params); break;
    case ObjectType::kFollowerCountTrigger: updateCountTriggerB(params); break;
    default: break;
    }
}

void CObject::updateTouchTrigger(IntArray* record, int32_t x, int32_t y) {
    using F = TouchTriggerField;
    const Crossing c = cross(record, ::touches(x, y, get(record, F::kWidth), get(record, F::kHeight)));
    // The script fires only on the frame of entry and only when none is pending. Element 1 is
    // already set to inside, so an entry blocked this way fires only after the player leaves and
    // comes back.
    if (Game::playerStatics.s_pendingScript < 0 && c.entered) {
        // An airborne player keeps the script until it lands.
        Game::fireTriggerScriptDeferred(get(record, F::kScript));
        spendUse(record, F::kUses);
    }
    // Checking the switch again means a record that used its last use this frame stops blinking at
    // once.
    if (get(record, PARAM_ENABLED) == 1 && get(record, F::kBlinks) == 1 &&
        Game::getTimerElapsed(get(record, F::kBlinkTimer)) >= kBlinkMs) {
        Game::restartTimer(get(record, F::kBlinkTimer));
        set(record, F::kBlinkPhase, get(record, F::kBlinkPhase) == 0 ? 1 : 0);
    }
}

void CObject::updateTimerTrigger(IntArray* record) {
    // This flag is set on every call, even while the record waits for its sub-state or timer.
    Game::triggers.s_timerTriggerSeen = 1;
    using F = TimerTriggerField;
    if (subState() != 0 || Game::getTimerElapsed(get(record, F::kTimer)) < get(record, F::kPeriodMs)) return;
    // The record is switched off and the timers are reset before its script starts. A negative
    // script fires nothing.
    disable(record);
    initTimers();
    const int32_t script = get(record, F::kScript);
    if (script >= 0) Game::fireTriggerScript(script);
}

void CObject::updateExitTrigger(IntArray* record, int32_t x, int32_t y) {
    using F = ExitField;
    // The exit rectangle sits at the placement position moved by the record's offset.
    const Crossing c = cross(record, ::touches(x + get(record, F::kOffsetX), y + get(record, F::kOffsetY),
                                               get(record, F::kWidth), get(record, F::kHeight)));
    if (!c.entered) return;
    TriggerStatics& t = Game::triggers;
    const int32_t option = get(record, F::kOption), script = get(record, F::kScript);
    // The destination and entry point are stored on entry whichever path follows. A negative
    // option leaves the previous exit option in place.
    Game::saves.s_nextLevel = get(record, F::kDestination);
    t.s_exitEntryPoint = get(record, F::kEntryPoint);
    if (option >= 0) t.s_exitOption = option;
    if (script >= 0) {
        // The bonus flag is set only when both exit counters are positive. The action is 1 without
        // an option and 2 with one.
        if (t.s_exitCounterA > 0 && t.s_exitCounterB > 0) t.s_exitBonus = 1;
        Game::startScriptWithAction(script, option < 0 ? 1 : 2);
        return;
    }
    // Without a script the player stands, then the full-screen text opens when there is an option,
    // or the level summary when there is none.
    setPlayerStateZero();
    if (option >= 0) Game::enterFullScreenText();
    else Game::enterLevelSummary();
}

void CObject::updateCountTrigger(IntArray* record) {
    if (!countReached(record, Game::objects.s_layerObjects, TileLayerField::kPoint, kNothingToCountA)) return;
    Game::fireTriggerScript(get(record, CountTriggerField::kScript));
    disable(record);
}

void CObject::updateCountTriggerB(IntArray* record) {
    // Unlike updateCountTrigger, this switches the record off before firing its script.
    if (!countReached(record, Game::objects.s_type20Objects, SpikesField::kPoint, kNothingToCountB)) return;
    disable(record);
    Game::fireTriggerScript(get(record, CountTriggerField::kScript));
}

void CObject::updateConditionTrigger(IntArray* record) {
    using F = ConditionTriggerField;
    // Nothing happens while the sub-state is non-zero.
    if (subState() != 0) return;
    const int32_t script = get(record, F::kScript);
    // An untested record fires at once. A tested one fires only when the comparison holds. Neither
    // is switched off here, so it fires again on each frame it qualifies.
    if (get(record, F::kTested) == 1 &&
        !Game::scriptCompareAndJump(0, -1, get(record, F::kParam), get(record, F::kCompare), get(record, F::kValue), 0,
                                    script))
        return;
    Game::fireTriggerScript(script);
}

void CObject::updateInteractZone(IntArray* record, int32_t x, int32_t y) {
    using F = InteractZoneField;
    CObject* p = player();
    bool inside = false;
    if (!isNull(p) && !isNull(p->m_sprite)) {
        const Statics& s = cs();
        const int32_t left = (p->m_sprite->x >> kFixed) - s.s_boxOffsetX,
                      top = (p->m_sprite->y >> kFixed) - s.s_boxOffsetY;
        // The player's box, its offset and size taken from the statics, must lie wholly inside the
        // zone.
        inside = top >= y && top + s.s_boxHeight <= y + get(record, F::kHeight) && left >= x &&
                 left + s.s_boxWidth <= x + get(record, F::kWidth);
    }
    // This is read before cross rewrites element 1, so it is true whenever the player was outside
    // last frame, including the frame of entry.
    const bool firstFrame = get(record, F::kWasInside) == 0;
    cross(record, inside);
    // Kind 0 is a read zone and any other kind is a talk zone.
    if (get(record, F::kKind) == 0) updateReadZone(record, x, y, firstFrame, inside);
    else updateTalkZone(record, x, y, firstFrame, inside);
    // In side view the camera tracking is set up whenever the screen overlaps the record's camera
    // rectangle, whether or not the player is inside.
    if (playMode() != PlayMode::kSideView) return;
    const GameMath::MathStatics& m = GameMath::mathStatics;
    const PixelRect screen{m.s_cameraX >> kFixed, m.s_cameraY >> kFixed, kScreenW, kScreenH};
    const PixelRect shown{get(record, F::kCameraX), get(record, F::kCameraY), get(record, F::kCameraWidth),
                          get(record, F::kCameraHeight)};
    if (overlaps(screen, shown))
        Game::setUpViewTracking(get(record, F::kKind), get(record, F::kCameraArg), shown.x, shown.y, shown.w, shown.h);
}

void CObject::updateReadZone(IntArray* record, int32_t x, int32_t y, bool entered, bool inside) {
    if (playMode() == PlayMode::kTopView) {
        if (!inside) return;
        if (entered) showHint(kReadHint);
        CameraStatics& c = Game::camera;
        if (!Game::isCameraOnTarget() && c.s_cameraMode != kCameraLocked) {
            c.s_cameraMode = kCameraReturn;
            c.s_cameraModeStep = 0;
            return;
        }
        // The camera's pan is its look-ahead offset.
        if (c.s_lookAheadX != 0 || c.s_lookAheadY != 0 || entered) return;
        animateHint();
        if ((Game::inputStatics.s_keysPressed & kReadKeys) != 0 && !busyForPopups()) openZonePopup(1, x, y, y, record);
        return;
    }
    if (playMode() != PlayMode::kSideView) return;
    using F = InteractZoneField;
    const int32_t height = get(record, F::kHeight);
    // Side view tests the 32-pixel touch box instead of the inside flag.
    PixelRect box{};
    if (!touchBox(box)) return;
    // A touch box that overlaps the column made of the camera x and width and the zone's y and
    // height opens popup 3 on every frame it overlaps.
    if (overlaps(box, {get(record, F::kCameraX), y, get(record, F::kCameraWidth), height})) {
        Game::showPopup(3, x, y, y + height, record);
        return;
    }
    // The hint rectangle takes its left and top edges, not its right and bottom ones.
    const int32_t hx = x + get(record, F::kHintX), hy = y + get(record, F::kHintY);
    // This is a half-open test on the box's top-left corner. For example, with hx 100 and a width
    // of 40, box.x from 100 to 139 counts.
    const bool inHint = box.x >= hx && box.x < hx + get(record, F::kHintWidth) && box.y >= hy &&
                        box.y < hy + get(record, F::kHintHeight);
    set(record, F::kInHint, inHint ? 1 : 0);
    if (inHint) keepHint(kSideHint);
}

void CObject::updateTalkZone(IntArray* record, int32_t x, int32_t y, bool entered, bool inside) {
    const int32_t mode = playMode();
    // Talk zones act only while the player is inside, in top view or side view. Side view also
    // waits for sub-state 0.
    if (!inside || (mode != PlayMode::kTopView && mode != PlayMode::kSideView) ||
        (mode == PlayMode::kSideView && subState() != 0))
        return;
    const bool side = mode == PlayMode::kSideView;
    // Side view shows the talk hint and top view shows the side hint, started on entry and kept
    // animating after that.
    const int32_t hint = side ? kTalkHint : kSideHint;
    if (entered) showHint(hint);
    else keepHint(hint);
    const int32_t keys = Game::inputStatics.s_keysPressed & (side ? kTalkKeysSide : kTalkKeysTop);
    if (keys == 0) return;
    // In side view any matching key opens popup 3 unless the player is hanging. In top view it
    // opens popup 1 unless the player is busy.
    if (side && cs().s_playerState != PlayerState::kHang)
        openZonePopup(3, x, y, y + get(record, InteractZoneField::kHeight), record);
    else if (!side && !busyForPopups()) openZonePopup(1, x, y, y, record);
}

void CObject::updateEnterLeaveTrigger(IntArray* record, int32_t x, int32_t y) {
    using F = EnterLeaveTriggerField;
    const Crossing c = cross(record, ::touches(x, y, get(record, F::kWidth), get(record, F::kHeight)));
    // Entering fires the enter script and leaving fires the leave script. Each crossing spends one
    // use, so 2 uses give one entry and one exit.
    if (!c.entered && !c.left) return;
    Game::fireTriggerScript(get(record, c.entered ? F::kEnterScript : F::kLeaveScript));
    spendUse(record, F::kUses);
}

void CObject::updateIdTrigger(IntArray* record, int32_t id) {
    // This fires once, when no disabled mark is set and the id check passes, and then switches the
    // record off.
    if (get(record, SquadTriggerField::kDisabled) != 0 || !Game::triggerObjectsById(id)) return;
    Game::fireTriggerScript(get(record, SquadTriggerField::kScript));
    disable(record);
}

void CObject::updatePlateTrigger(IntArray* record) {
    using F = PlateGroupField;
    const Statics& s = cs();
    // While the player grabs with parameter 7 or 5, the pressed state is frozen, but the count is
    // still cleared.
    const bool frozen =
        s.s_playerState == PlayerState::kGrab && (s.s_playerStateParam == 7 || s.s_playerStateParam == 5);
    if (!frozen) {
        const bool pressed = get(record, F::kPressed) != 0;
        // Scripts fire only on a change: the on script when the count first reaches the threshold,
        // and the off script when it drops below it. A negative script is skipped.
        const bool loaded = get(record, F::kCount) >= get(record, F::kThreshold);
        if (pressed && !loaded) {
            if (get(record, F::kOffScript) >= 0) Game::fireTriggerScript(get(record, F::kOffScript));
            set(record, F::kPressed, 0);
        } else if (!pressed && loaded) {
            if (get(record, F::kOnScript) >= 0) Game::fireTriggerScript(get(record, F::kOnScript));
            // A one-shot plate is switched off after its on script but is still marked pressed.
            // The count is zeroed at the end of every call, so it holds only what was added since
            // the last one.
            if (get(record, F::kOneShot) == 1) disable(record);
            set(record, F::kPressed, 1);
        }
    }
    set(record, F::kCount, 0);
}
