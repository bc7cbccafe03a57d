// The passes over the objects in view that pick the interaction target and keep the goal arrow
// on screen, the camera target's offset, the switch groups' signals, and the small per-object
// operations these passes use.
#include <algorithm>
#include <cstdlib>

#include "framework/core/directions.h"
#include "framework/core/game_math.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/support/hud_instances.h"
#include "game/support/object_checks.h"
#include "game/world/camera_statics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"

namespace {

constexpr int32_t kFarKey = 123680;  // the key of the view's far corner
constexpr int32_t kMarkerInstance = 1, kArrowInstance = 14;
constexpr int32_t kArrowSprite = 16, kArrowFrame = 68;
// The s_gameState value for gameplay; the arrow and pickups do nothing in any other state.
constexpr int32_t kGameplay = 7;
// The arrow animation used when the goal lies inside the view; 12 to 19 are the edge and corner
// animations.
constexpr int32_t kOnGoal = 20;
// The layout element whose area the arrow's final position is clamped into.
constexpr int32_t kArrowLayout = 6, kArrowArea = 11;

// A bounds-safe read: a null array or an index outside it gives 0, so a missing rectangle reads as
// zeros.
int32_t at(IntArray* a, int32_t i) { return isNull(a) || i < 0 || i >= a->length ? 0 : a->elements()[i]; }

// Shows animation `wanted` on the instance, or advances the one it shows.
void showAnim(ASpriteInstance* i, int32_t wanted) {
    // The animation is set only when it changes, so an ongoing one keeps playing instead of
    // restarting.
    if (i->anim != wanted) i->setAnim(wanted);
    else i->updateAnim();
}

// The event a group signal delivers: 0 as 7, 10 as 11; -1 for the others.
int32_t mappedEvent(int32_t event) { return event == 0 ? 7 : event == 10 ? 11 : -1; }

}  // namespace

void Game::selectInteractionTarget() {
    // Cleared first, so every early return leaves no selection.
    objects.s_selectedObject = nullptr;
    CObject* player = objects.s_player;
    if (isNull(player) || isNull(player->m_sprite)) return;
    // The player's cell coordinates, compared with the objects' cells below.
    const int32_t px = (player->m_sprite->x >> kFixed) / kCell,
                  py = (player->m_sprite->y >> kFixed) / kCell;
    const int32_t facing = CObject::statics.s_inputDirection;
    // The best distance starts at kFarKey, so any closer sort-key distance can win. Because the
    // test is strict, ties keep the earlier object.
    int32_t best = kFarKey, found = -1;
    // The objects in view that can be interacted with: the frame's special list.
    ObjectArray* const interactables = flowStatics.s_specialList;
    // The count is capped at the list's length.
    const int32_t count = isNull(interactables) ? 0 : std::min(flowStatics.s_specialCount, interactables->length);
    for (int32_t i = 0; i < count; ++i) {
        CObject* o = objectAtOrNull(interactables, i);
        if (o == nullptr || isNull(o->m_sprite)) continue;
        bool hit = false;
        if (o->m_type == ObjectType::kPushBlock) {
            hit = CObject::hitTestDirectional(o, player, facing) != 0;
        } else {
            // Delayed triggers in state 0 cannot be selected.
            if (o->m_type == ObjectType::kDelayedTrigger && o->param(DelayedTriggerField::kState) == 0) continue;
            const int32_t cx = (o->m_sprite->x >> kFixed) / kCell, cy = (o->m_sprite->y >> kFixed) / kCell;
            int32_t x1 = cx, y1 = cy, x2 = cx, y2 = cy;
            if (o->m_type < ObjectType::kLinkedPart) {  // props and actors by their frame, parts by their cells
                IntArray* r = o->m_sprite->getRect();
                const int32_t r0 = at(r, 0), r1 = at(r, 1), r2 = at(r, 2), r3 = at(r, 3);
                // The frame rectangle's cells are used only when it is no taller than it is wide.
                // Example: 0,0 to 48,16 qualifies; 0,0 to 16,48 keeps the single cell at the
                // sprite.
                if (r3 - r1 <= r2 - r0)
                    x1 = r0 / kCell, y1 = r1 / kCell, x2 = r2 / kCell, y2 = r3 / kCell;
            } else {
                // Cell blocks span their columns and rows, always at least one of each.
                x2 = cx + std::max(o->param(CellBlockField::kColumns), 1) - 1;
                y2 = cy + std::max(o->param(CellBlockField::kRows), 1) - 1;
            }
            // Up, right, down, left: a diagonal facing takes the first that applies.
            if ((facing & kDirUp) == kDirUp && y1 <= py) hit = y2 >= py - 2 && x2 >= px - 1 && x1 <= px + 1;
            else if ((facing & kDirRight) == kDirRight && x2 >= px) hit = y2 >= py - 1 && y1 <= py + 1 && x1 <= px + 2;
            else if ((facing & kDirDown) == kDirDown && y2 >= py) hit = y1 <= py + 2 && x2 >= px - 1 && x1 <= px + 1;
            else if ((facing & kDirLeft) == kDirLeft && x1 <= px) hit = y2 >= py - 1 && y1 <= py + 1 && x2 >= px - 2;
            else continue;
        }
        if (!hit) continue;
        // The nearest object by sort-key difference wins, not by cell distance.
        const int32_t d = std::abs(player->m_sortKey - o->m_sortKey);
        if (d < best) best = d, found = i;
    }
    if (found < 0) return;
    CObject* chosen = objectAtOrNull(interactables, found);
    objects.s_selectedObject = chosen;
    IntArray* f = instanceFrameRectTemp(chosen->m_sprite);
    // The marker is anchored at the top centre of the chosen frame, converted to screen pixels by
    // subtracting the camera.
    const int32_t fx = (at(f, 0) + at(f, 2)) / 2, fy = at(f, 1);
    ASpriteInstance* marker = hudInstance(kMarkerInstance);
    if (marker == nullptr) return;
    marker->x = (fx - (mathStatics.s_cameraX >> kFixed)) << kFixed;
    marker->y = (fy - (mathStatics.s_cameraY >> kFixed)) << kFixed;
    // Animation 0 marks props and prop copies; 1 marks everything else.
    showAnim(marker, chosen->m_type == ObjectType::kProp || chosen->m_type == ObjectType::kPropCopy ? 0 : 1);
}

void Game::updateTargetIndicator() {
    InteractionStatics& s = interaction;
    CObject* target = isNull(s.s_indicatorTarget) ? nullptr : s.s_indicatorTarget;
    // A goal that is the selected object counts as no target, since the marker already shows it.
    const bool noTarget = target == nullptr || target == objects.s_selectedObject;
    // Nothing happens when there is neither a target nor a map point (x < 0), or outside gameplay.
    if ((noTarget && s.s_indicatorPointX < 0) || overlayStatics.s_gameState != kGameplay) return;
    const int32_t cx = mathStatics.s_cameraX >> kFixed, cy = mathStatics.s_cameraY >> kFixed;
    IntArray*& rect = s.s_indicatorRect;
    // The rectangle is allocated once and then reused across frames.
    if (isNull(rect)) rect = mrc::newIntArray(4);
    if (isNull(rect)) return;
    // Filled first with the arrow frame's bounds, only to get its half width and half height.
    getFrameRect(spriteSlot(kArrowSprite), rect, kArrowFrame, 0, 0, 0);
    int32_t hw = (rect->elements()[2] - rect->elements()[0]) / 2, hh = (rect->elements()[3] - rect->elements()[1]) / 2;
    int32_t g[4];
    if (target != nullptr) {
        IntArray* f = instanceFrameRectTemp(target->m_sprite);
        for (int32_t k = 0; k < 4; ++k) g[k] = at(f, k);
        // The target's frame is copied only when it exists; a missing frame leaves g as zeros.
        if (!isNull(f)) std::copy_n(g, 4, rect->elements());
    } else {
        // A map point is treated as a 1x1 rectangle.
        g[0] = s.s_indicatorPointX, g[1] = s.s_indicatorPointY, g[2] = g[0] + 1, g[3] = g[1] + 1;
    }
    const int32_t gx = (g[0] + g[2]) / 2, gy = (g[1] + g[3]) / 2;
    // The rectangle now holds the goal's centre, minus half the arrow's half size.
    rect->elements()[0] = gx - hw / 2, rect->elements()[1] = gy - hh / 2;
    rect->elements()[2] = gx, rect->elements()[3] = gy;
    IntArray* m = s.s_indicatorMargins;
    const int32_t ml = at(m, 0), mt = at(m, 1), mr = at(m, 2), mb = at(m, 3);
    int32_t ax, ay, anim;
    // The goal is in view when it lies within the screen less the margins, with one pixel of slack
    // on the left and top. The arrow is then drawn on it.
    if (cx + ml <= gx + 1 && gx <= cx + kScreenWidth - mr && cy + mt <= gy + 1 && gy <= cy + kScreenHeight - mb) {
        ax = gx - cx, ay = gy - cy, anim = kOnGoal;
    } else {
        int32_t hside = 0, vside = 0;
        // Off the left edge the arrow uses animation 14, off the right 15, off the top 12 and off
        // the bottom 13. An axis that is within range is clamped between its margins, and its
        // inset is zeroed.
        if (gx < cx + hw) {
            ax = ml, hside = 14;
        } else if (gx > cx - hw + kScreenWidth) {
            // The half width is negated so the corner inset below moves the arrow left, away from
            // the right edge.
            ax = kScreenWidth - mr, hside = 15, hw = -hw;
        } else {
            ax = std::clamp(gx - cx, ml, kScreenWidth - mr), hw = 0;
        }
        if (gy < cy + hh) {
            ay = mt, vside = 12;
        } else if (gy <= cy - hh + kScreenHeight) {
            ay = std::clamp(gy - cy, mt, kScreenHeight - mb), hh = 0;
        } else {
            ay = kScreenHeight - mb, vside = 13, hh = -hh;
        }
        if (hside != 0 && vside != 0) {
            // Corners use 16 top-left, 17 top-right, 19 bottom-left and 18 bottom-right, each
            // inset by the half size. Example: a goal above and left of the view gives (ml + hw,
            // mt + hh) and animation 16.
            anim = vside == 12 ? (hside == 14 ? 16 : 17) : (hside == 14 ? 19 : 18);
            ax += hw, ay += hh;
        } else {
            anim = hside != 0 ? hside : vside;
        }
    }
    const int32_t x11 = getTableEntry1(kArrowLayout, kArrowArea), y11 = getTableEntry2(kArrowLayout, kArrowArea);
    ShortArray* e = layoutElement(kArrowLayout, kArrowArea);
    const int32_t w11 = isNull(e) || e->length < 4 ? 0 : e->elements()[3];
    const int32_t h11 = getLayoutElementHeight(kArrowLayout, kArrowArea);
    if (!isNull(e)) {
        // The clamp uses max so a negative width or height still leaves a valid range. The clamp
        // is skipped when the layout element is missing.
        ax = std::clamp(ax, x11, std::max(x11, x11 + w11));
        ay = std::clamp(ay, y11, std::max(y11, y11 + h11));
    }
    ASpriteInstance* arrow = hudInstance(kArrowInstance);
    if (arrow == nullptr) return;
    arrow->x = ax << kFixed, arrow->y = ay << kFixed;
    // s_indicatorAnim tracks the current animation, so it restarts only when the arrow changes
    // side.
    if (anim != s.s_indicatorAnim) {
        s.s_indicatorAnim = anim;
        arrow->setAnim(anim);
    } else {
        arrow->updateAnim();
    }
}

void Game::updateCameraTargetOffset(int32_t a, int32_t b) {
    CObject* target = camera.s_cameraTarget;
    if (isNull(target) || isNull(target->m_sprite)) return;
    InteractionStatics& s = interaction;
    ASpriteInstance* i = target->m_sprite;
    // For objects other than the player, the offset runs from the frame's centre to the sprite
    // position, with the y pixel masked by 0x3FFFF. Example: x 100 with a rect of 90..110 gives an
    // offset of 0.
    if (target->m_type != ObjectType::kPlayer) {
        IntArray* r = i->getRect();
        s.s_cameraTargetOffsetX = ((i->x >> kFixed) - (at(r, 0) + (at(r, 2) - at(r, 0)) / 2)) << kFixed;
        s.s_cameraTargetOffsetY = (((i->y >> kFixed) & 0x3FFFF) - (at(r, 1) + (at(r, 3) - at(r, 1)) / 2)) << kFixed;
        return;
    }
    // For the player, the offset is the negated current item offset plus a and b; a missing entry
    // reads 0. a and b are used only here.
    auto* q = mrc::elementOrNull<ShortArray>(motionTables.s_itemOffsets, objects.s_currentItem);
    const int32_t qx = isNull(q) || q->length < 1 ? 0 : q->elements()[0];
    const int32_t qy = isNull(q) || q->length < 2 ? 0 : q->elements()[1];
    s.s_cameraTargetOffsetX = -(qx + a) << kFixed;
    s.s_cameraTargetOffsetY = -(qy + b) << kFixed;
}

// ---- group signals ----

void Game::signalGroup(int32_t group, int32_t event) {
    // Each script object with this group's id passes the event to its linked range. The search
    // resumes after each match, so every match is visited once.
    for (int32_t i = findType29ById(group, 0); i >= 0; i = findType29ById(group, i + 1))
        signalLinkedRange(objectAtOrNull(objects.s_scriptObjects, i), event);
    InteractionStatics& s = interaction;
    auto* members = mrc::elementOrNull<ByteArray>(s.s_groupMembers, group);
    // Member indices are read as unsigned bytes (0..255) into the type-5 list, bounded by both the
    // count and the array length.
    const int32_t count = at(s.s_groupCounts, group);
    for (int32_t j = 0; j < count && !isNull(members) && j < members->length; ++j)
        playObjectEvent(members->elements()[j] & 0xFF, event);
}

void Game::signalGroupB(int32_t group, int32_t event) { signalGroup(group, event); }

void Game::signalLinkedRange(CObject* generator, int32_t event) {
    if (isNull(generator)) return;
    using F = AmbushSquadField;
    const int32_t first = generator->param(F::kFirstMember), n = generator->param(F::kMembers);
    // Signals type-5 indices first through first + n - 1; an n of 0 or less sends nothing.
    for (int32_t k = first; k < first + n; ++k) playObjectEvent(k, event);
}

void Game::playObjectEvent(int32_t index, int32_t event) {
    // An index with no object is skipped.
    if (CObject* o = objectAtOrNull(objects.s_type5Objects, index)) o->signalEvent(event);
}

void CObject::signalEvent(int32_t event) {
    // Only events 0 and 10 are delivered, as 7 and 11; every other event is dropped.
    const int32_t mapped = mappedEvent(event);
    if (mapped >= 0) onEvent(mapped, this);
}

void CObject::signalEvent9() { onEvent(9, this); }

// ---- per-object operations ----

void CObject::storeSpriteRect() {
    if (isNull(m_sprite)) return;
    // The rectangle is cached as left, top, width and height, which updateInView tests against the
    // player.
    IntArray* r = m_sprite->getRect();
    const int32_t r0 = at(r, 0), r1 = at(r, 1), r2 = at(r, 2), r3 = at(r, 3);
    setParam(GaugePickupField::kLeft, r0);
    setParam(GaugePickupField::kTop, r1);
    setParam(GaugePickupField::kWidth, r2 - r0);
    setParam(GaugePickupField::kHeight, r3 - r1);
    auto* record = mrc::elementOrNull<ShortArray>(Game::levelSetup.s_typeRecords, param(GaugePickupField::kRecord));
    // Field 3 of the type record is the looping animation, or 0 when the record is missing or
    // short.
    const int32_t anim = isNull(record) || record->length < 4 ? 0 : record->elements()[3];
    m_sprite->setAnimLoop(anim, -1);
    // Mode 0 is the state in which updateInView checks for touch pickup.
    setParam(GaugePickupField::kMode, 0);
}

void CObject::randomizeOffset() {
    // Only doors that are not switchable, and have a sprite, get a glint offset.
    if (param(DoorField::kSwitchable) != 0 || isNull(m_sprite)) return;
    IntArray* r = m_sprite->getRect();
    setParam(DoorField::kGlintRange, std::abs(at(r, 0) - at(r, 2)));
    // The unsigned high bits of the seed: a negative seed must not put the offset below -20.
    const int32_t value = GameMath::random();
    const int32_t range = param(DoorField::kGlintRange) + 20;
    // The offset runs from -20 pixels up to the width plus 19. Example: width 30 gives a range of
    // 50, and a value of 73 gives 23 - 20 = 3 pixels, stored in fixed point.
    setParam(DoorField::kGlintX, ((range > 0 ? value % range : 0) - 20) << kFixed);
}

void CObject::updateInView() {
    // The animation advances whenever the pickup is on, even outside gameplay; pickup checks
    // happen only in gameplay substate 0.
    if (param(GaugePickupField::kOn) == 1 && !isNull(m_sprite)) m_sprite->updateAnim();
    if (Game::overlayStatics.s_gameState != kGameplay || Game::overlayStatics.s_gameSubState != 0 ||
        param(GaugePickupField::kOn) != 1)
        return;
    if (param(GaugePickupField::kMode) == 0) {
        auto* record = mrc::elementOrNull<ShortArray>(Game::levelSetup.s_typeRecords, param(GaugePickupField::kRecord));
        CObject* player = Game::objects.s_player;
        // Touch pickup needs field 8 of the type record to be 1.
        if (isNull(record) || record->length <= 8 || record->elements()[8] != 1 || isNull(player) ||
            isNull(player->m_sprite))
            return;
        IntArray* p = player->m_sprite->getRect();
        const int32_t p0 = at(p, 0), p1 = at(p, 1), p2 = at(p, 2), p3 = at(p, 3);
        const int32_t top = p3 - (2 * (p3 - p1)) / 3;  // the lower two thirds begin here
        // The stored rectangle must overlap the player's lower two thirds. Example: player top 0
        // and bottom 30 give a threshold of 30 - 20 = 10.
        if (param(GaugePickupField::kTop) + param(GaugePickupField::kHeight) >= top &&
            param(GaugePickupField::kTop) <= p3 &&
            param(GaugePickupField::kLeft) + param(GaugePickupField::kWidth) >= p0 &&
            param(GaugePickupField::kLeft) <= p2)
            Game::collectPickup(this);
    } else if (param(GaugePickupField::kMode) == 1 && !isNull(m_sprite) && m_sprite->isAnimEnded()) {
        setParam(GaugePickupField::kOn, 0);
    }
}

int32_t CObject::probeFront() {
    // Returns 0 while an object is held, or when there is no sprite.
    if (!isNull(statics.s_heldObject) || isNull(m_sprite)) return 0;
    const Statics& s = statics;
    // The probe column lies just past the leading edge: the box's right edge when facing right,
    // one pixel left of the box otherwise.
    const int32_t x = (m_sprite->x >> kFixed) - s.s_boxOffsetX + (s.s_inputDirection == kDirRight ? s.s_boxWidth : -1);
    const int32_t y = (m_sprite->y >> kFixed) - s.s_boxOffsetY;
    // A wall at the head of the box returns 1 before any object is looked for.
    if (Game::isBlockedAt(x, y, s.s_playerCollisionMask)) return 1;
    const Game::FlowStatics& f = Game::flowStatics;
    // Samples one point per cell down the box, starting a cell below its top. The first object
    // found is linked, and the link's result is returned.
    for (int32_t probe = y + kCell - 1; probe < y + s.s_boxHeight; probe += kCell) {
        CObject* found = Game::findObjectInRange(x, probe, f.s_frameObjects, 0, f.s_frameObjectCount, false, true);
        if (!isNull(found)) return Game::updatePlayerLink(found);
    }
    return 0;
}

void Game::attachFirstTouching(ObjectArray* list, int32_t count) {
    // Only the first object whose attachment update succeeds is linked; the rest are not updated.
    for (int32_t i = 0; i < count && !isNull(list) && i < list->length; ++i) {
        CObject* o = objectAtOrNull(list, i);
        if (o != nullptr && o->updatePlayerAttachment()) {
            updatePlayerLink(o);
            return;
        }
    }
}

void Game::checkPlayerCollision(CObject* o) {
    const CObject::Statics& s = CObject::statics;
    const int32_t state = s.s_playerState;
    // A hanging player never looks for the nearest object.
    if (state == PlayerState::kHang) return;
    if (state == PlayerState::kClimb || state == PlayerState::kAirborne) {
        // Climbing or airborne players skip the search while the box can still move; airborne
        // substates 1, 6 and 9 skip it even when blocked.
        if (CObject::canMoveTo(o, s.s_boxOffsetX, s.s_boxOffsetY, s.s_boxWidth, s.s_boxHeight, s.s_playerCollisionMask))
            return;
        const int32_t p = s.s_playerStateParam;
        if (state == PlayerState::kAirborne && (p == 1 || p == 6 || p == 9)) return;
    }
    CObject::findNearestInView(o);
}
