// The player grabbing a type-5 object beside him, holding it (a popup, the screen filter, the
// chain timer paused), swinging it up and letting it go. The player's state machine calls these
// on entering and leaving its states. Game thread only.
#include <cstdint>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/support/object_checks.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"

namespace {

// The bit in s_playerFlags that enables grabbing at all.
constexpr int32_t kGrabAbility = 0x100;
constexpr int32_t kReach = 32;          // pixels added to every side of the player's box
constexpr int32_t kHoldRecordField = 29;  // packed: the held object's aux record, -1 none
constexpr int32_t kHoldingRowField = 12;  // packed: the aux record used while holding
constexpr int32_t kCarriedAnim = 9, kPlaceMode = 11, kPlaceValue = 9;  // aux record fields
// Set when a hold starts and cleared when it ends.
constexpr int32_t kFilterBit = 128;
// The saved counter that is increased on every hold.
constexpr int32_t kHoldCounter = 4;
constexpr int32_t kPopupWaiting = 4;
// A full swing is 100 in fixed point; updateTimedMode caps s_swingLevel here.
constexpr int32_t kSwingFull = 100 << kFixed;
// The event sent to the held object when the player lets go.
constexpr int32_t kReleaseEvent = 10;

ShortArray* auxRecord(int32_t row) {
    auto* r = static_cast<ShortArray*>(JArray::getRef(Game::levelData.s_promptHeaders, row));
    // The runtime's null is turned into nullptr for callers.
    return isNull(r) ? nullptr : r;
}

// Read signed: -1 marks an object that cannot be grabbed.
int32_t holdRecord(CObject* o) { return Game::getPackedSigned(o->param(CObject::PARAM_KIND), kHoldRecordField); }

// The object's grab box (play mode 2 uses the second record) meets the window.
bool grabBoxMeets(CObject* o, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The kind's box records; index 1 is used in side view and index 0 otherwise.
    auto* records =
        static_cast<ObjectArray*>(JArray::getRef(Game::motionTables.s_kindBoxes, o->param(CObject::PARAM_KIND)));
    auto* b = static_cast<ShortArray*>(
        JArray::getRef(records, Game::stateStatics.s_playMode == PlayMode::kSideView ? 1 : 0));
    if (isNull(b)) return false;
    // The box starts at sprite + b[0] across and sprite + b[1] + b[3] / 2 down, with width b[2]
    // and height b[3]. Example: sprite (100, 50) and b = {-8, -16, 16, 20} give x 92..108 and y
    // 44..64.
    const int32_t x = (o->m_sprite->x >> kFixed) + JArray::getShort(b, 0);
    const int32_t y = (o->m_sprite->y >> kFixed) + JArray::getShort(b, 1) + JArray::getShort(b, 3) / 2;
    const int32_t boxRight = x + JArray::getShort(b, 2), boxBottom = y + JArray::getShort(b, 3);
    // Inclusive overlap test, so boxes that only touch the window still count.
    return boxRight >= left && x <= right && boxBottom >= top && y <= bottom;
}

}  // namespace

int32_t CObject::tryGrabObject(CObject* player, ObjectArray* list, int32_t count) {
    // Returns 0 without the grab ability or with an empty list.
    if ((Game::objects.s_playerFlags & kGrabAbility) == 0 || count < 1) return 0;
    if (isNull(player) || isNull(player->m_sprite)) {
        reportNullPointer();
        return 0;
    }
    const Statics& s = statics;
    // The player's box grown by kReach on every side. Example: x 100, offset 8, width 16 gives
    // left 60 and right 140.
    const int32_t left = (player->m_sprite->x >> kFixed) - s.s_boxOffsetX - kReach;
    const int32_t right = left + s.s_boxWidth + 2 * kReach;
    const int32_t top = (player->m_sprite->y >> kFixed) - s.s_boxOffsetY - kReach;
    const int32_t bottom = top + s.s_boxHeight + 2 * kReach;
    // The first object in list order that passes every check is grabbed; distance is not compared.
    for (int32_t i = 0; i < count; ++i) {
        CObject* o = objectAtOrRaise(list, i);
        // Only free-moving actors with a hold record (not -1) that the player faces and whose grab
        // box meets the window qualify.
        if (o == nullptr || isNull(o->m_sprite) || o->m_type != ObjectType::kActor || !o->isFreeToMove() ||
            holdRecord(o) < 0 || !isFacing(player, o) || !grabBoxMeets(o, left, top, right, bottom))
            continue;
        Game::resetAllObjects();
        // State 2 with substate 0 puts the grabbed object into its held state.
        o->setParam(PARAM_STATE, 2);
        o->setParam(PARAM_SUBSTATE, 0);
        // enterHoldState, leaveHoldState and updateInMode4 all read the held object from this
        // shared pointer.
        statics.s_effectObject = o;
        Game::markObjectFootprint(o, 1);
        // The held object goes one whole pixel to the right of the player's pixel x, while the
        // player's y, fraction included, is copied as is.
        o->m_sprite->x = ((player->m_sprite->x >> kFixed) + 1) << kFixed;
        o->m_sprite->y = player->m_sprite->y;
        o->setParam(PARAM_FACING, statics.s_inputDirection);
        // The carried animation is field 9 of the object's hold record.
        setAnimForDirection(o, JArray::getShort(auxRecord(holdRecord(o)), kCarriedAnim));
        Game::resetPlayerSpeed();
        return 1;
    }
    return 0;
}

void Game::enterHoldState(CObject* player) {
    // Depends on tryGrabObject having set s_effectObject first.
    CObject* held = CObject::statics.s_effectObject;
    if (isNull(held) || isNull(player)) {
        reportNullPointer();
        return;
    }
    incSavedCounter(kHoldCounter);
    player->clearKindRows();
    resetAllObjects();
    CObject::statics.s_effectIndex = 0;
    // The combo timer is restarted only if it is set.
    if (isTimerSet(CObject::statics.s_comboTimer)) restartTimer(CObject::statics.s_comboTimer);

    // The index is kept in s_popupIndex so leaveHoldState can remove this popup.
    const int32_t popup = openPopup();
    CObject::statics.s_popupIndex = popup;
    setPopupStyle(1);
    setPopupArg1(1);
    setPopupArg2(1);
    activatePopup();
    // Open, but not the current one.
    if (popup >= 0) JArray::setInt(static_cast<IntArray*>(JArray::getRef(layouts.s_popups, popup)), 0, kPopupWaiting);

    // Starts the player's hold substate at 0. updateInMode4 waits on 4, and updateTimedMode moves
    // it to 1.
    CObject::statics.s_playerStateParam = 0;
    // The holding row comes from packed short field 12 of the held kind. Its mode and value place
    // the held object relative to the player.
    ShortArray* a = auxRecord(getPackedShort(held->param(CObject::PARAM_KIND), kHoldingRowField));
    CObject::positionRelativeTo(player, held, JArray::getShort(a, kPlaceMode), JArray::getShort(a, kPlaceValue));
    runOnActiveObjects(player);

    Game::resetPlayerSpeed();
    // Starts the screen filter that leaveHoldState fades out by clearing kFilterBit.
    startScreenFilter(0, 100, 0);
    setFlags(kFilterBit);  // the paint effects' bit and the overlay's
    setParamForType(held->m_params, 1, held->m_type);
    // The chain timer is paused for the whole hold; leaveHoldState resumes it.
    pauseTimer(hudStatics.s_chainTimerC);
}

void Game::leaveHoldState() {
    CObject* held = CObject::statics.s_effectObject;
    if (isNull(held)) {
        reportNullPointer();
        return;
    }
    // Each release uses up one of the held object's grabs.
    held->setParam(ActorField::kGrabsLeft, held->param(ActorField::kGrabsLeft) - 1);
    // The popup opened in enterHoldState is removed, and the index is marked -1 for none.
    removePopup(CObject::statics.s_popupIndex);
    CObject::statics.s_popupIndex = -1;
    updateAllObjectsB();
    clearFlag(kFilterBit);  // the filter fades out, then lets go of the bits
    setParamForType(held->m_params, 1, held->m_type);
    // Clearing the shared pointer ends the hold for updateInMode4 and any later enterHoldState.
    CObject::statics.s_effectObject = nullptr;
    resumeTimer(hudStatics.s_chainTimerC);
}

void CObject::updateInMode4(CObject* player) {
    if (isNull(player) || isNull(player->m_sprite)) {
        reportNullPointer();
        return;
    }
    // In substate 4 with the animation finished, the player stays on the last frame and the
    // release waits.
    if (statics.s_playerStateParam == 4 && player->m_sprite->isAnimEnded()) {
        ASpriteInstance::jumpToLastFrame(player->m_sprite);
        return;
    }
    if (CObject* held = statics.s_effectObject; !isNull(held)) {
        // Sends the release event and state-0 animation to the held object, if there is one,
        // before clearing the pointer.
        onEvent(kReleaseEvent, held);
        selectAnimByState(held, 0);
    }
    Game::updateAllObjectsB();
    statics.s_effectObject = nullptr;
}

void Game::updateTimedMode(CObject* player) {
    if (isNull(player)) {
        reportNullPointer();
        return;
    }
    // The swing rate is 600 units per second in side view and 300 otherwise, in fixed point and in
    // 64 bits so the multiply cannot overflow.
    const int64_t rate = (stateStatics.s_playMode == PlayMode::kSideView ? 600 : 300) * (int64_t{1} << kFixed);
    int32_t& swing = CObject::statics.s_swingLevel;
    // Example: side view with a 50 ms frame adds 600 * 50 / 1000 = 30 units. The swing goes 30,
    // 60, 90, 120, so it is full on the fourth frame.
    swing += static_cast<int32_t>(rate * stateStatics.s_frameTime / 1000);
    if ((swing >> kFixed) < 100) return;
    // The overshoot is dropped, leaving the swing at exactly 100.
    swing = kSwingFull;
    if (stateStatics.s_playMode == PlayMode::kTopView)
        CObject::statics.s_stepSpeed = 0x320000;  // 200 pixels per second
    else
        initCameraFromObject(player);
    // Substate 1 marks the swing as finished.
    CObject::statics.s_playerStateParam = 1;
    CObject::selectAnimation(player->m_sprite, -1);
}
