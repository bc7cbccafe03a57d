// Operations the level, script and behaviour code share on the game's state: the HUD counters that
// refills fill, the palette a homing pickup gives its emitter, the action records that grow an
// object's parameters, the animation target of the script prompts, and small steps on instances.
#include <cstdlib>
#include <vector>

#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "framework/core/game_input.h"
#include "framework/core/qxlib.h"
#include "game/actors/player_statics.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/prompt_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/support/cell_masks.h"
#include "game/support/object_checks.h"
#include "game/world/level_data_statics.h"
#include "game/world/world_operation_statics.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/construct.h"

namespace {

// The action record's first byte is compared with these character codes; any other byte leaves the
// record unread and the object gets only the fixed fields.
constexpr int32_t kMoverRecord = '3', kPlatformRecord = '4';
// Every call grows the parameters by 17 fixed fields ahead of the record's values; a mover record
// gets 3 more after them.
constexpr int32_t kActionFields = 17, kMoverFields = 3;
constexpr int32_t kTargetInstance = 6, kTargetAnim = 3;
// Five whole units in fixed point, added to or taken from an instance's y per call.
constexpr int32_t kScrollStep = 5 << kFixed;
constexpr int32_t kOverlaySprite = 24;
constexpr int32_t kFadeStep = 20;  // pixels of the box per logic step
constexpr int32_t kMarkerInstance = 2;
// Prompt flags of the framed box (PromptStatics::s_promptFlags).
constexpr int32_t kBoxPaged = 2, kBoxOpenAtOnce = 4, kBoxRevealRestart = 8;
constexpr int32_t kShade = 0x6F000000;
constexpr int32_t kFadeColours[] = {0x6FA7E89C, 0x6F9CD5E8};
// The literal is built unsigned and cast because it lies above the int32_t range.
constexpr int32_t kFadeOtherColour = static_cast<int32_t>(0x6FFFFFFFu);
// The bit of an effect's paint flags that makes it count for the all-triggered flag.
constexpr int32_t kWatchedFlag = 16;

// Null when the HUD instances hold no ASpriteInstance at element 6.
ASpriteInstance* targetInstance() {
    return mrc::elementOrNull<ASpriteInstance>(Game::stateStatics.hudInstances, kTargetInstance);
}

// Half-open ranges: x from 0 to one less than the screen width, and likewise for y.
bool onScreen(int32_t x, int32_t y) { return x >= 0 && x < Game::kScreenWidth && y >= 0 && y < Game::kScreenHeight; }

}  // namespace

// ---- counters ----

void Game::addToCounter(int32_t n, int32_t v) {
    // A refill is dropped while a script object is busy and for a gauge index outside the HUD's
    // gauges.
    if (!isScriptObjectFree() || n < 0 || n >= HudStatics::kGauges) return;
    HudStatics& h = hudStatics;
    // The pending amount grows by the magnitude while the rate keeps the sign; a later call
    // replaces the rate but adds to what is pending, so v = -500 adds 500 fixed units and sets a
    // rate of -500/1000 fixed units per millisecond.
    h.s_refillPending[n] += std::abs(v) << kFixed;
    h.s_refillRate[n] = (v << kFixed) / 1000;  // per millisecond of the frame
}

// ---- a homing pickup's emitter palette ----

void Game::startObjectSound(Graphics*, ASpriteInstance*, IntArray* record) {
    // Only a live record sets the palette entry, using its emitter slot and its item as the value.
    if (JArray::getInt(record, HomingPickupField::kLive) == 1)
        setEntryValue(JArray::getInt(record, HomingPickupField::kEmitterSlot),
                      JArray::getInt(record, HomingPickupField::kItem));
}

// ---- action records ----

int32_t CObject::parseActionData(CObject* o, int32_t kind, ByteArray* data, int32_t offset) {
    // Without an object nothing is read and the offset comes back unchanged.
    if (isNull(o)) return offset;
    // The record is read whole before the allocation, which may move the data.
    int32_t code = 0;
    std::vector<int32_t> values;
    // A record needs at least its code byte and its count byte.
    if (!isNull(data) && offset >= 0 && offset + 1 < data->length) {
        const int32_t c = JArray::getByte(data, offset);
        if (c == kMoverRecord || c == kPlatformRecord) {
            // Masked so the count reads as 0 to 255.
            const int32_t n = JArray::getByte(data, offset + 1) & 0xFF;
            // The record is the code, the count, then count little-endian 16-bit values; for
            // example three values need eight bytes from the offset.
            if (offset + 2 + 2 * n > data->length) {
                mrc::reportDataFault("CObject::parseActionData", mrc::currentDataEntry(),
                                     "record of %d values at %d runs past %d bytes", n, offset, data->length);
            } else {
                code = c;
                for (int32_t i = 0; i < n; ++i) {
                    const int32_t at = offset + 2 + 2 * i;
                    // The low byte is masked and the high byte shifted as signed, and the int16_t
                    // cast yields a signed value: bytes 0xFE then 0xFF give -2.
                    values.push_back(static_cast<int16_t>((JArray::getByte(data, at) & 0xFF) |
                                                          (JArray::getByte(data, at + 1) << 8)));
                }
            }
        }
    }
    const auto n = static_cast<int32_t>(values.size());
    const int32_t old = isNull(o->m_params) ? 0 : o->m_params->length;
    // Even when no record was read, code stays 0 and the 17 fixed fields are still added.
    IntArray* grown = mrc::newIntArray(old + kActionFields + n + (code == kMoverRecord ? kMoverFields : 0));
    if (isNull(grown)) return offset;
    for (int32_t i = 0; i < old; ++i) grown->elements()[i] = o->m_params->elements()[i];
    // The record's values follow the old parameters and the fixed fields, starting at old + 17.
    for (int32_t i = 0; i < n; ++i) grown->elements()[old + kActionFields + i] = values[static_cast<std::size_t>(i)];
    // Swapped in before the setParam calls so those calls write into the grown array.
    o->m_params = grown;
    o->setParam(TileLayerField::kRiders, kind);
    o->setParam(TileLayerField::kState, 0);
    o->setParam(TileLayerField::kWaitTimer, -1);
    o->setParam(TileLayerField::kArrived, 0);
    o->setParam(TileLayerField::kKind, code);
    if (code == kMoverRecord) o->setParam(TileLayerField::kCrumbleTimer, -1);
    // A truncated or unknown record returns the offset unchanged, so the caller reads nothing past
    // it.
    return code == 0 ? offset : offset + 2 + 2 * n;
}

void CObject::setLinkState(CObject* o, int32_t mode, int32_t value) {
    if (isNull(o)) return;
    const int32_t entry = o->param(EmitterField::kSlot);
    // Mode 0 clears the slot's entry and sets the on field to value; mode 1 stops the emitter and
    // turns it off; any other mode leaves the on field as it is.
    if (mode == 0) {
        if (entry >= 0) Game::clearEntry(entry);
        o->setParam(EmitterField::kOn, value);
    } else if (mode == 1) {
        if (entry >= 0) Game::stopEmitter(entry);
        o->setParam(EmitterField::kOn, 0);
    }
    // The slot is dropped to -1 in every mode, so a later call touches no entry.
    o->setParam(EmitterField::kSlot, -1);
}

// ---- the animation target of the prompts ----

void Game::setPlayerAnimTarget(int32_t id, int32_t index) {
    CObject* target = nullptr;
    const GameObjectStatics& l = objects;
    // Lookup order: id -1 takes the selected object, a non-negative index takes that type-1 object
    // whatever the id, then the player if its target id matches, then the first type-1 object
    // whose speaker id matches.
    if (id == -1) {
        target = l.s_selectedObject;
    } else if (index >= 0) {
        target = objectAtOrNull(l.s_type1Objects, index);
    } else if (!isNull(l.s_player) && l.s_player->param(PlayerField::kAnimTargetId) == id) {
        target = l.s_player;
    } else {
        const int32_t n = isNull(l.s_type1Objects) ? 0 : l.s_type1Objects->length;
        for (int32_t i = 0; i < n && isNull(target); ++i) {
            CObject* o = objectAtOrNull(l.s_type1Objects, i);
            if (!isNull(o) && o->param(PropField::kSpeakerId) == id) target = o;
        }
    }
    // No match leaves the target null, which setPlayerAnimState then reads as no prompt waiting.
    worldOperations.s_animTarget = isNull(target) ? nullptr : target;
    // Animation 3 is started only when a target was found; otherwise the instance keeps what it
    // plays.
    if (ASpriteInstance* instance = targetInstance(); !isNull(target) && instance != nullptr)
        instance->setAnim(kTargetAnim);
}

void Game::setPlayerAnimState() {
    ASpriteInstance* instance = targetInstance();
    if (isNull(worldOperations.s_animTarget) || instance == nullptr) return;
    // Called per frame: animation 3 is restarted if something else replaced it, and only advanced
    // otherwise.
    if (instance->anim != kTargetAnim) instance->setAnim(kTargetAnim);
    else instance->updateAnim();
}

// ---- instances and counters ----

void Game::scrollRight(ASpriteInstance* instance) {
    // Only in the top view; moves the instance's y by five whole units.
    if (!isNull(instance) && stateStatics.s_playMode == PlayMode::kTopView) instance->y += kScrollStep;
}

void Game::scrollLeft(ASpriteInstance* instance) {
    if (!isNull(instance) && stateStatics.s_playMode == PlayMode::kTopView) instance->y -= kScrollStep;
}

// Post-increment: each call returns the current value and advances it, so the first call returns
// the starting value.
int32_t Game::nextSerial() { return worldOperations.s_serial++; }

// ---- the framed box's fade ----

// The box grows to the text's extent, holds until a tap on the screen, then shrinks away. Its
// phase, height and full height are the framed box's (the prompt state, s_promptBoxHeight and the
// dialog extent), which the box's painter reads.
bool Game::updateProgressFade() {
    // Phase 0 grows the box, phase 1 holds it, phase 2 shrinks it.
    int32_t& phase = layouts.s_promptState;
    PromptStatics& p = prompts;
    int32_t& value = p.s_promptBoxHeight;
    // Scaled by the logic steps of this frame, so a frame of three steps moves the box 60 pixels.
    const int32_t step = kFadeStep * ASpriteInstance::statics.logicStepsThisFrame;
    if (phase == 0) {
        value += step;
        // Clamped to the dialog extent before holding, so the painter never sees a box taller than
        // the text.
        if (value >= stateStatics.dialogExtent) {
            value = stateStatics.dialogExtent;
            phase = 1;
        }
    } else if (phase == 1) {
        if (ASpriteInstance* marker = mrc::elementOrNull<ASpriteInstance>(stateStatics.hudInstances, kMarkerInstance))
            marker->updateAnim();
        const GameInput::Statics& in = inputStatics;
        // Only a pointer press inside the screen counts.
        if (onScreen(in.pointerPressX, in.pointerPressY)) {
            // With the paged flag, a press closes the box only once an earlier on-screen frame has
            // armed it, as the line below does.
            if (p.s_promptPressed && ((p.s_promptFlags & kBoxPaged) == 0 || p.s_promptArmed)) {
                // The open-at-once flag returns at once with the keys reset, skipping the shrink
                // phase.
                if ((p.s_promptFlags & kBoxOpenAtOnce) != 0) {
                    resetKeys(1);
                    return true;
                }
                phase = 2;
            }
            // Each on-screen frame without a press counts a press frame and asks for the reveal to
            // restart.
            if (!p.s_promptPressed) {
                ++p.s_promptPressFrames;
                p.s_promptFlags |= kBoxRevealRestart;
            }
            if ((p.s_promptFlags & kBoxPaged) != 0) p.s_promptArmed = true;
        }
    } else if (phase == 2) {
        value -= step;
        // Clamped at 0; returning true here or on open-at-once is the only sign that the box has
        // closed.
        if (value <= 0) {
            value = 0;
            return true;
        }
    }
    return false;
}

void Game::paintFadeOverlay(Graphics* g) {
    CObject* player = objects.s_player;
    if (noGraphics(g) || isNull(player) || isNull(player->m_sprite)) return;
    // A shade over the whole screen first, then the two boxes in the phase's colour.
    fillOverlay(kShade);
    drawOverlayRect(g, 0, 0, kScreenWidth, kScreenHeight);
    const int32_t mode = hudStatics.s_overlayAnimPhase;
    // Phases 0 and 1 pick their colour; any other value takes the third, which also keeps the
    // index inside the two-element array.
    fillOverlay(mode == 0 || mode == 1 ? kFadeColours[mode] : kFadeOtherColour);
    // The player's place on the screen: the boxes hang from the screen's top down to it.
    const int32_t x = player->m_sprite->getX() - (mathStatics.s_cameraX >> kFixed);
    const int32_t y = player->m_sprite->getY() - (mathStatics.s_cameraY >> kFixed);
    const int32_t* box = worldOperations.s_fadeBox;
    // Both boxes share this height and centre on the player's x; with box {40, 10, 80, 4} and y
    // 100, h is 106 and the boxes start at x - 20 and x - 40.
    const int32_t h = y + box[1] - box[3];
    drawOverlayRect(g, x - box[0] / 2, 0, box[0], h);
    drawOverlayRect(g, x - box[2] / 2, 0, box[2], h);
}

// ---- the ambient overlay animations ----

void Game::createOverlayAnims() {
    GameObjectStatics& g = objects;
    // The variant gets no overlay animations, and updateOverlayAnims skips it too.
    if (g.s_variantFlag) return;
    ObjectArray* pair = mrc::newObjectArray(mrc::kClass_ASpriteInstance, 2);
    if (isNull(pair)) return;
    g.s_randomParticles = pair;  // held before the next allocation
    for (int32_t k = 0; k < 2; ++k) {
        auto* i = mrc::newConstructed<ASpriteInstance>(spriteSlot(kOverlaySprite), 0, 0,
                                                       static_cast<ASpriteInstance*>(nullptr));
        // A failed allocation leaves the later elements null, which updateOverlayAnims skips.
        if (isNull(i)) return;
        // Anim -1 marks an idle instance.
        i->anim = -1;
        g.s_randomParticles->elements()[k] = i;
    }
    // With a count of 0 the update does nothing until other code starts an instance and raises the
    // count.
    g.s_randomParticleCount = 0;
}

void Game::updateOverlayAnims() {
    GameObjectStatics& g = objects;
    ObjectArray* pair = g.s_randomParticles;
    if (g.s_variantFlag || g.s_randomParticleCount == 0 || isNull(pair)) return;
    for (int32_t k = 0; k < 2 && k < pair->length; ++k) {
        auto* i = static_cast<ASpriteInstance*>(pair->elements()[k]);
        if (isNull(i) || i->anim < 0) continue;
        i->updateAnim();
        // The count drops once per instance whose animation has ended, and the instance goes idle.
        if (!i->isAnimEnded()) continue;  // an ended one is pinned to its last frame
        i->anim = -1;
        --g.s_randomParticleCount;
    }
}

// ---- level flags ----

void Game::checkAllTriggered() {
    ObjectArray* watched = objects.s_effectPool;
    const int32_t n = isNull(watched) ? 0 : watched->length;
    for (int32_t k = 0; k < n; ++k) {
        auto* o = static_cast<CObject*>(watched->elements()[k]);
        // Fewer than seven parameters means the effect fields are not there to read.
        if (isNull(o) || isNull(o->m_params) || o->m_params->length < 7) continue;
        // Active, with a negative start timer and the watched bit; the first such effect sets the
        // flag, and nothing here ever clears it.
        if (o->param(EffectField::kActive) == 1 && o->param(EffectField::kStartTimer) < 0 &&
            (o->param(EffectField::kPaintFlags) & kWatchedFlag) != 0) {
            worldOperations.s_alertSeen = 1;
            return;
        }
    }
}

void Game::setKeyFlags(int32_t bit) {
    int32_t& flags = objects.s_playerFlags;
    // Bits 7 to 9 map to 0x400, 0x800 and 0x1000 (bit 8 gives 0x800), bits 0 to 6 set themselves,
    // and other values set nothing.
    if (bit >= 7 && bit <= 9) flags |= 0x400 << (bit - 7);
    else if (bit >= 0 && bit <= 6) flags |= 1 << bit;
    // Bit 1 also sets 0x2000.
    if (bit == 1) flags |= 0x2000;
}

// ---- the player and the block it moves ----

void Game::placeMovedObjectBesidePlayer(CObject* player, int32_t a, int32_t c, int32_t w, int32_t h, int32_t state,
                                        int32_t dir) {
    // State 5 pushes and state 7 pulls; for any other state the block stays put.
    constexpr int32_t kPushing = 5, kPulling = 7;
    CObject* block = CObject::statics.s_grabbedBlock;
    if (isNull(block) || isNull(block->m_sprite) || isNull(player) || isNull(player->m_sprite)) return;
    // When pulling, the direction flips so the block is placed on the side the player faces away
    // from.
    if (state == kPulling) dir = CObject::oppositeDirectionOrSame(dir);
    else if (state != kPushing) return;
    // The player's box is (x - a, y - c, w, h); the block's size is its columns and rows of cells.
    const int32_t x = player->m_sprite->x >> kFixed, y = player->m_sprite->y >> kFixed;
    switch (dir) {
        // The block's left edge goes to the player box's right edge: with x 100, a 8 and w 16 it
        // lands at 108; only one axis changes per call.
        case kDirRight: block->m_sprite->x = (x - a + w) << kFixed; break;
        // The block's right edge goes to the player box's left edge, so its width in cells is
        // taken off first.
        case kDirLeft: block->m_sprite->x = (x - block->param(CellBlockField::kColumns) * kCell - a) << kFixed; break;
        case kDirDown: block->m_sprite->y = (y - c + h) << kFixed; break;
        case kDirUp: block->m_sprite->y = (y - block->param(CellBlockField::kRows) * kCell - c) << kFixed; break;
        default: break;
    }
}

void Game::resetPlayerMotion() {
    // The facing is saved before the speed reset.
    playerStatics.s_savedFacing = CObject::statics.s_inputDirection;
    resetPlayerSpeed();
}

// ---- the view tracking of the side view's camera rectangles ----

void Game::setUpViewTracking(int32_t mode, int32_t noTrack, int32_t a, int32_t b, int32_t c, int32_t d) {
    // Indexes into the scene-effect table.
    enum : int32_t { kTarget = 0, kTop = 1, kRows = 2, kOffset = 3, kFar = 5, kScale = 6, kShown = 9, kBusy = 10, kKind = 11 };
    constexpr int32_t kFarScale = 2456125, kNear = 50 << kFixed, kFarOffset = 100 << kFixed;
    constexpr int32_t kHalfHeight = 240;
    IntArray* t = paintStatics.s_sceneEffect;
    // The table must reach index 11, the kind.
    if (isNull(t) || t->length <= kKind) return;
    auto set = [t](int32_t i, int32_t v) { JArray::setInt(t, i, v); };
    set(kShown, 1);
    if (JArray::getInt(t, kBusy) != 0) return;
    set(kKind, mode);
    set(kTop, b);
    set(kRows, d);
    // Mode 0 tracks the player unless noTrack is set and uses the far scale; mode 1 sets the far
    // offset and prepares the region; other modes set only kind, top and rows.
    if (mode == 0) {
        if (noTrack == 0) {
            trackObject(0, true, b, d, false);
            auto* anchor = mrc::elementOrNull<ShortArray>(motionTables.s_itemOffsets, objects.s_currentItem);
            // An item without an anchor of at least two values counts as anchor y 0.
            const int32_t anchorY = anchor == nullptr || anchor->length < 2 ? 0 : JArray::getShort(anchor, 1);
            set(kRows, anchorY + (JArray::getInt(t, kTarget) >> kFixed) - kHalfHeight - b + Game::kScreenHeight);
        }
        set(kFar, kFarScale);
        set(kScale, kFarScale);
        set(kOffset, kNear);
    } else if (mode == 1) {
        set(kOffset, kFarOffset);
        prepareRegion(a, b, c, d);
    }
}

// ---- the outline of the player's attack ----

void Game::paintScriptText(Graphics* g, int32_t camX, int32_t camY, CObject* o, int32_t entry, int32_t colour,
                           bool showMarker) {
    constexpr int32_t kMarkerColour = 0xFF0000, kMarkerSize = 64;
    // Drawing needs a graphics context and a positioned object.
    if (isNull(g) || isNull(o) || isNull(o->m_sprite)) return;
    const int32_t item = objects.s_currentItem;
    auto* anchor = mrc::elementOrNull<ShortArray>(motionTables.s_itemOffsets, item);
    const int32_t ox = anchor == nullptr || anchor->length < 2 ? 0 : JArray::getShort(anchor, 0);
    const int32_t oy = anchor == nullptr || anchor->length < 2 ? 0 : JArray::getShort(anchor, 1);
    const int32_t x = o->m_sprite->x >> kFixed, y = o->m_sprite->y >> kFixed;
    if (entry >= 0) {
        // The attack record is looked up by current item and entry and must hold at least four
        // values to place a rectangle.
        auto* record = mrc::elementOrNull<ShortArray>(mrc::elementOrNull<ObjectArray>(levelData.s_attackRecords, item), entry);
        if (record != nullptr && record->length >= 4) {
            const CObject::ActionRect r =
                CObject::placeActionRect(x, y, ox, oy, record, CObject::statics.s_inputDirection);
            g->setColor(colour);
            // The rectangle is computed in world units and shifted by the camera for drawing.
            g->drawRect(r.x - camX, r.y - camY, r.w, r.h);
        }
    }
    if (showMarker) {
        g->setColor(kMarkerColour);
        // A 64-unit square centred on the item's anchor point.
        g->drawRect(x + ox - kMarkerSize / 2 - camX, y + oy - kMarkerSize / 2 - camY, kMarkerSize, kMarkerSize);
    }
}

// ---- the level's parts ----

void Game::releaseLevelPart(bool all) {
    ObjectArray* parts = grids.s_layerGrids;
    // A partial release only clears the object mark bits in each layer grid and keeps the grids.
    if (!all) {
        for (int32_t i = 0; !isNull(parts) && i < parts->length; ++i)
            clearGridBits(mrc::elementOrNull<ObjectArray>(parts, i), kObjectMarkMask);
        return;
    }
    // A full release drops the layer grids and every layer table held by CObject.
    grids.s_layerGrids = nullptr;
    CObject::Statics& s = CObject::statics;
    s.s_layerMaps = s.s_layerGroupValues = s.s_layerMembers = nullptr;
    s.s_layerSlotKinds = s.s_layerGroupKeys = nullptr;
}
