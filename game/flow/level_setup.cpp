// Level set-up routines the event scripts and loading steps call: the event-script tables (the
// id slot tables among them) and timer, the script objects' loads, the switches of objects of types 1 and 15 with their per-frame
// cycle, the placement and button forms, and the return from a dialogue to play.
#include "framework/core/game_timers.h"
#include "framework/core/world_units.h"
#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/object_checks.h"
#include "game/support/timer_slots.h"
#include "game/world/camera_statics.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"

namespace {

// Index of the string constant that restartScriptTimer writes as debug text at the top-left
// corner.
constexpr int32_t kScriptTimerText = 450;
// Length of the long array allocated for s_scriptTimers in allocScriptTables.
constexpr int32_t kScriptWaits = 10;
// The prop cycle field does two jobs: for every switched object, a zero here means no timer cycle,
// and for type-1 objects it also holds the cycle state.
constexpr int32_t kStateField1 = PropField::kCycle;
// A door switches and keeps the cycle's timer at a prop's places.
constexpr int32_t kSwitch = PropField::kOn, kTimer = PropField::kTimer;
// Overlay game state in which a state-2 object may move to state 3, and then only while the
// sub-state is 0.
constexpr int32_t kGameplayState = 7;
// returnToPlay leaves a camera in kCameraLocked mode alone. Any other mode has its position saved
// and is set to kCameraHold.
constexpr int32_t kCameraLocked = 99, kCameraHold = 4;

// params[j] = value; switching (j 8) an object whose params[11] is set starts or stops its timer,
// with its state at `stateField`.
void scriptSetParam(CObject* o, int32_t j, int32_t value, int32_t stateField) {
    IntArray* p = o->m_params;
    JArray::setInt(p, j, value);
    // The timer logic runs only when the switch field is written on an object whose cycle field is
    // nonzero. Any other write just stores the value.
    if (j != kSwitch || JArray::getInt(p, kStateField1) == 0) return;
    // The state goes to 1 whether the object is switched on or off. updateCycleAndTimer does
    // nothing for state 1.
    JArray::setInt(p, stateField, 1);
    if (value == 1) {
        // A timer index of -1 means no timer is held, so a new one is allocated. Otherwise the
        // held timer restarts, so switching on twice reuses one timer.
        if (JArray::getInt(p, kTimer) == -1) JArray::setInt(p, kTimer, Game::timerAlloc());
        else Game::restartTimer(JArray::getInt(p, kTimer));
    } else {
        // Switching off hands back the timer at params[kTimer].
        releaseTimer(o, kTimer);
    }
}

}  // namespace

void Game::allocScriptTables(IntArray* header) {
    LayoutStatics& l = layouts;
    // Header entry 4 sizes the script byte buffer, and entry 0 gives the script count for both the
    // offsets and the command counts.
    l.s_scriptBytes = mrc::newByteArray(JArray::getInt(header, 4));
    l.s_scriptOffsets = mrc::newIntArray(JArray::getInt(header, 0));
    l.s_scriptCommandCounts = mrc::newByteArray(JArray::getInt(header, 0));
    l.s_scriptTimers = mrc::newLongArray(kScriptWaits);
    // The script index and the call depth both start at -1, before any script or call.
    l.s_scriptIndex = -1;
    levelData.s_scriptCallDepth = -1;
    // Header entry 5 is the id count for the id slot tables.
    allocIdSlotTables(JArray::getInt(header, 5));
    // Once the sizes are read, header entries 0 to 5 are cleared, so later readers of the header
    // see zeros there.
    for (int32_t i = 0; i < 6; ++i) JArray::setInt(header, i, 0);
    // -1 is the no-timer value, as for the objects' kTimer fields.
    l.s_scriptTimer = -1;
}

void Game::restartScriptTimer() {
    LayoutStatics& l = layouts;
    restartOrAllocTimer(l.s_scriptTimer);
    // The notice goes to the main graphics at (0, 0).
    debugText(stateStatics.graphics, false,
              mrc::stringConstant(kScriptTimerText), 0, 0);
}

int32_t Game::addScriptObjectLoads(ByteArray* ids, int32_t nextSlot, ObjectArray* selectors, ObjectArray* objects) {
    // Only area objects whose kind field is 0 run their script. Each runScript returns the next
    // free slot, which feeds the next call, so slots are handed out in list order. A null list
    // returns nextSlot unchanged.
    for (int32_t i = 0; !isNull(objects) && i < objects->length; ++i)
        if (CObject* o = objectAtOrRaise(objects, i);
            o != nullptr && o->m_type == ObjectType::kArea && o->param(AreaField::kKind) == 0)
            nextSlot = CObject::runScript(ids, nullptr, nextSlot, selectors, o);
    return nextSlot;
}

// Every object of the list collects. (An object-mode filter once stood where the flags are: the
// level plan passes its load flags there, and the objects of every mode collect.)
int32_t CObject::runScriptList(ByteArray* ids, ByteArray* flags, int32_t nextSlot, ObjectArray* selectors,
                               ObjectArray* objects) {
    // Null entries are skipped. Every other object runs with the caller's flags, and the slot
    // counter is threaded through as in addScriptObjectLoads.
    for (int32_t i = 0; !isNull(objects) && i < objects->length; ++i)
        if (CObject* o = objectAtOrRaise(objects, i); o != nullptr)
            nextSlot = runScript(ids, flags, nextSlot, selectors, o);
    return nextSlot;
}

void Game::scriptSetType1ObjectParam(int32_t n, int32_t j, int32_t value) {
    // A null entry at n changes nothing.
    if (CObject* o = objectAtOrRaise(objects.s_type1Objects, n)) scriptSetParam(o, j, value, kStateField1);
}

// The type-15 state field is params[9]; the switch still tests params[11], as the level data expects.
void Game::scriptSetType15ObjectParam(int32_t n, int32_t j, int32_t value) {
    // Only a door at index n is changed. Other types in the type-15 list are ignored.
    if (CObject* o = objectAtOrRaise(objects.s_type15Objects, n); o != nullptr && o->m_type == ObjectType::kDoor)
        scriptSetParam(o, j, value, DoorField::kState);
}

void CObject::updateCycleAndTimer(ObjectType type, IntArray* params) {
    // Null params does nothing.
    if (isNull(params)) return;
    const bool door = type == ObjectType::kDoor;
    // A door that is not switchable moves its glint every frame, whether or not it is switched on.
    if (door && JArray::getInt(params, DoorField::kSwitchable) == 0) {
        // The step is frame time × 5 / 1000 whole units, in fixed point. For example, a frame time
        // of 200 moves the glint 1 unit.
        const int32_t step = static_cast<int32_t>(Game::stateStatics.s_frameTime * (5 << kFixed) / 1000);
        int32_t v = JArray::getInt(params, DoorField::kGlintX) + step;
        // Once past kGlintRange whole units, the glint wraps back to -20 units and sweeps again.
        if (v > JArray::getInt(params, DoorField::kGlintRange) << kFixed) v = -20 << kFixed;
        JArray::setInt(params, DoorField::kGlintX, v);
    }
    // From here on, the code runs only while the switch field is 1.
    if (JArray::getInt(params, kSwitch) != 1) return;
    const int32_t field = door ? DoorField::kState : PropField::kCycle;
    // Doors keep their state in kState and their period in kPeriod, and other objects use kCycle
    // and kCycleSeconds. The period is multiplied by 1000 for isTimerElapsed, so 3 becomes 3000.
    const int32_t period = JArray::getInt(params, door ? DoorField::kPeriod : PropField::kCycleSeconds) * 1000;
    switch (JArray::getInt(params, field)) {
        case 3:
            // State 3 waits out the period, then drops back to 1 and releases the timer.
            if (Game::isTimerElapsed(JArray::getInt(params, kTimer), period)) {
                JArray::setInt(params, field, 1);
                releaseTimer(params, kTimer);
            }
            break;
        case 2:
            // State 2 advances only in gameplay state 7 with sub-state 0. Any other state or
            // sub-state holds it at 2. On entering state 3 it gets a new or restarted timer, as in
            // scriptSetParam.
            if (GameOverlay::overlayStatics.s_gameState == kGameplayState &&
                GameOverlay::overlayStatics.s_gameSubState == 0) {
                JArray::setInt(params, field, 3);
                if (JArray::getInt(params, kTimer) == -1) JArray::setInt(params, kTimer, Game::timerAlloc());
                else Game::restartTimer(JArray::getInt(params, kTimer));
            }
            break;
        default: break;
    }
}

void Game::activatePopupById(int32_t id) {
    // The popup target must be set before activatePopup runs.
    setPopupTargetById(id);
    activatePopup();
}

int32_t Game::placeObjectPlain(int32_t x, int32_t y, int32_t type, CObject* record) {
    // Slot -1 and all extra values 0.
    return placeNewObject(x, y, type, record, -1, 0, 0, 0, 0, 0, 0);
}

int32_t Game::placeObjectInSlot(int32_t x, int32_t y, int32_t type, CObject* record, int32_t slot) {
    return placeNewObject(x, y, type, record, slot, 0, 0, 0, 0, 0, 0);
}

int32_t Game::placeObjectWithValue(int32_t x, int32_t y, int32_t type, CObject* record, int32_t slot, int32_t v) {
    // v is passed twice: shifted into fixed point as the sixth argument and plain as the ninth.
    // For example, v = 3 gives 3 << kFixed and 3.
    return placeNewObject(x, y, type, record, slot, v << kFixed, 0, 0, v, 0, 0);
}

void Game::drawButtonLabel(Graphics* g, int32_t layout, int32_t element, int32_t a, int32_t b, int32_t c) {
    // a and b become the text group and text id, and c the text flags. Font and palette -1 fall
    // back to the element's own.
    drawButton(g, layout, element, -1, 0, 0, a, b, 0, 0, -1, c);
}

void Game::drawButtonAt(Graphics* g, int32_t layout, int32_t element, int32_t v0, int32_t v1, int32_t v2, int32_t v3,
                        int32_t v4, int32_t v5, int32_t v6) {
    // v2 and v3 are the text group and id, v4 and v5 shift the position, and v6 is the palette.
    // Flags -1 are drawn as 0 by drawButton.
    drawButton(g, layout, element, -1, v0, v1, v2, v3, v4, v5, v6, -1);
}

void Game::drawButtonFull(Graphics* g, int32_t layout, int32_t element, int32_t v0, int32_t v1, int32_t v2, int32_t v3,
                          int32_t v4, int32_t v5, int32_t v6, int32_t v7) {
    // Same as drawButtonAt, except v7 supplies the text flags.
    drawButton(g, layout, element, -1, v0, v1, v2, v3, v4, v5, v6, v7);
}

void Game::returnToPlay() {
    stateStatics.s_playMode = PlayMode::kSideView;
    // The player's move direction is cleared, so no walk carries over from before the dialogue.
    CObject::statics.s_moveDirection = 0;
    CameraStatics& c = camera;
    // A locked camera keeps its mode and position. Otherwise the current camera position is saved
    // and the hold mode starts from step 0.
    if (c.s_cameraMode != kCameraLocked) {
        c.s_savedCameraX = mathStatics.s_cameraX;
        c.s_savedCameraY = mathStatics.s_cameraY;
        c.s_cameraMode = kCameraHold;
        c.s_cameraModeStep = 0;
    }
    setSubstate(0);
}

namespace {

constexpr int32_t kTooManyIdSlotsText = 453;
// An id count of 64 or more prints a warning, but the tables are still allocated at full size.
constexpr int32_t kIdSlotLimit = 64;
// Stored as int16_t this becomes -1, so every id starts with no script.
constexpr int32_t kNoScript = 0xFFFF;

}  // namespace

void Game::allocIdSlotTables(int32_t ids) {
    LayoutStatics& t = layouts;
    // A negative id count is clamped to 0, which gives empty tables.
    t.s_eventScriptOfId = mrc::newShortArray(std::max(ids, 0));
    t.s_eventSaveFlags = mrc::newByteArray(std::max(ids, 0));
    if (!isNull(t.s_eventScriptOfId))
        std::fill_n(t.s_eventScriptOfId->elements(), t.s_eventScriptOfId->length, static_cast<int16_t>(kNoScript));
    if (ids >= kIdSlotLimit) {
        String* text = mrc::stringConstantOrNull(kTooManyIdSlotsText);
        String* n = String::valueOfInt(ids);
        // If the text constant is missing, only the number is printed. With 70 ids, the text is
        // followed by "70".
        debugText(stateStatics.graphics, false, !isNull(text) && !isNull(n) ? text->concat(n) : n, 0, 0);
    }
}
