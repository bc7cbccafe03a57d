// Objects kept out of walls and out of each other: blocks pushed by the player or another object,
// stuck objects moved to the nearest free cell, actors displaced from a blocking object's cells,
// objects placed beside the player or at random in an area, the held block pushed and pulled, the
// map tests that send a moved object its fall event, and the pick-up bursts. Game thread only.
//
// A search that lifts an object's footprint out of the shared cell grid puts it back before it
// returns, whatever the outcome; no grid column is kept across a probe (a probe may select another
// room's grid) or an allocation.
#include <cstdint>

#include "framework/core/directions.h"
#include "framework/core/game_math.h"
#include "framework/core/game_overlay.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/byte_reads.h"
#include "game/support/cell_masks.h"
#include "game/support/cell_math.h"
#include "game/support/object_checks.h"
#include "game/support/statics_access.h"
#include "runtime/core/arrays.h"

namespace {

constexpr int32_t kGridBlock = 9;  // a block kind that snaps to the cells and is never pushed
// Packed template fields: the body box's vertical offset (signed), width and height.
constexpr int32_t kBodyY = 30, kBodyW = 31, kBodyH = 32;
// Events.
constexpr int32_t kCrushed = 4, kReactionOver = 7, kMayMove = 12;
constexpr int32_t kDying = 5;
constexpr int32_t kPushSpeed = 4096000;  // 250 pixels per second
constexpr int32_t kPlaceTries = 8;

void putAt(CObject* o, int32_t x, int32_t y) {
    o->m_sprite->x = x;
    o->m_sprite->y = y;
}

// Whether the pixel lies inside the level grid (whose edge is a wall).
bool insideLevel(int32_t x, int32_t y) {
    ObjectArray* grid = Game::grids.s_levelGrid;
    const int32_t columns = lengthOf(grid);
    if (columns == 0 || x < 0 || y < 0) return false;
    const int32_t rows = lengthOf(static_cast<JArray*>(JArray::getRef(grid, 0)));
    return x / kCell < columns && y / kCell < rows;
}

// The player's box with its anchor at o's position, in pixels.
struct PlayerBox {
    int32_t left, top, width, height;
};
PlayerBox playerBoxAt(CObject* o) {
    const CObject::Statics& s = cs();
    return {toPixels(o->m_sprite->x) - s.s_boxOffsetX, toPixels(o->m_sprite->y) - s.s_boxOffsetY, s.s_boxWidth,
            s.s_boxHeight};
}

// In the side view a pull needs floor where the player steps back: the cell at the box's bottom,
// at its right edge (pulling right) or a cell left of it (pulling left). Actors are no floor, as
// for a pushed block: a pull never walks the player out over a gap an actor stands in.
bool hasFloorBehind(CObject* player, int32_t input, int32_t mask) {
    if (Game::stateStatics.s_playMode != PlayMode::kSideView) return true;
    const PlayerBox b = playerBoxAt(player);
    const int32_t x = (input & kDirRight) != 0 ? b.left + b.width
                      : (input & kDirLeft) != 0 ? b.left - kCell
                                                      : b.left;
    return Game::isBlockedAt(x, b.top + b.height, mask & ~kFootprintBit);
}

// Whether the cell's width of map the player's box sweeps as a pull walks it back is free for
// mask, not only the pixel beside the box: a box off the grid of the walls behind it (not a whole
// number of cells wide, or in an off-grid room) would be walked into a wall it did not touch.
bool roomToStepBack(CObject* player, int32_t input, int32_t mask) {
    const PlayerBox b = playerBoxAt(player);
    if ((input & kDirLeft) != 0) return !Game::isRectBlocked(b.left - kCell, b.top, kCell, b.height, mask);
    if ((input & kDirRight) != 0) return !Game::isRectBlocked(b.left + b.width, b.top, kCell, b.height, mask);
    if ((input & kDirUp) != 0) return !Game::isRectBlocked(b.left, b.top - kCell, b.width, kCell, mask);
    return !Game::isRectBlocked(b.left, b.top + b.height, b.width, kCell, mask);
}

// A free line candidate: o's footprint lifted, o moved there and pushed free; undone when it
// lands on another object's footprint. True when o stays there.
bool tryCandidate(CObject* o, int32_t x, int32_t y, int32_t halfW, int32_t halfH, int32_t w, int32_t h,
                  int32_t direction) {
    const int32_t keptX = o->m_sprite->x, keptY = o->m_sprite->y;
    Game::markObjectFootprint(o, 1);
    putAt(o, (x - w / 2 + halfW) << kFixed, (y - h / 2 + halfH) << kFixed);
    o->moveWithCollision(halfW, halfH, w, h, direction, kBlockingMask, 0);
    const CObject::Box b = o->box();
    const bool onOther = Game::isRectBlocked(b.left, b.top, b.width, b.height, kFootprintBit);
    if (onOther) putAt(o, keptX, keptY);
    Game::markObjectFootprint(o, 0);
    return !onOther;
}

// The block's footprint size in pixels (its template's cells); 0 x 0 without a template.
struct Size {
    int32_t w, h;
};
Size footprintOf(CObject* block) {
    const int32_t w = block->getLayerWidth(), h = w > 0 ? block->getLayerHeight() : 0;
    return h > 0 ? Size{w, h} : Size{0, 0};
}

// In the side view a block stops short of a free cell below its front, so that it never goes
// over a ledge's edge. A gap as deep as the block is high, with floor under it and the way into
// it free, is the exception: the block is pushed over it and drops in, level with the floor.
// Actors are no floor: a block drops onto the cells they stand in.
bool gapAheadFits(CObject* block, int32_t input, int32_t mask) {
    if (Game::stateStatics.s_playMode != PlayMode::kSideView || (input & kDirHorizontal) == 0) return false;
    const Size size = footprintOf(block);
    if (size.h == 0) return false;
    const int32_t x = toPixels(block->m_sprite->x), y = toPixels(block->m_sprite->y);
    const int32_t ahead = (input & kDirRight) != 0 ? x + size.w : x - kCell;
    const int32_t open = mask & ~kFootprintBit;
    return !Game::scanRowBlocked(ahead, y, size.h, 0, input, mask, false) &&
           !Game::scanRowBlocked(ahead, y + size.h, size.h, 0, input, open, false) &&
           Game::isBlockedAt(ahead, y + 2 * size.h, open);
}

// The test a place passes last: the side view's area test or, elsewhere, a free box.
bool finalPlaceTest(IntArray* area, int32_t x, int32_t y, CObject* o) {
    if (Game::stateStatics.s_playMode == PlayMode::kSideView) return CObject::isAreaPlaceFree(area, x, y, o);
    return o->isBoxFree();
}

// No cell with the footprint bit in the 3 x 3 cells around o's position.
bool clearOfFootprints(CObject* o) {
    const int32_t x = toPixels(o->m_sprite->x), y = toPixels(o->m_sprite->y);
    for (int32_t dx = -kCell; dx <= kCell; dx += kCell)
        for (int32_t dy = -kCell; dy <= kCell; dy += kCell)
            if (Game::isBlockedAt(x + dx, y + dy, kFootprintBit)) return false;
    return true;
}

// A crushed object dies whatever it was doing. A hurt or staggered one lets a death event go by:
// its reaction ends first, so that it is never left alive inside what crushed it.
void crush(CObject* o) {
    CObject::onEvent(kCrushed, o);
    if (o->param(CObject::PARAM_STATE) == kDying || !o->isVisibleState()) return;
    CObject::onEvent(kReactionOver, o);
    CObject::onEvent(kCrushed, o);
}

}  // namespace

// ---- being pushed ----

void CObject::pushAway(CObject* o, CObject* pusher) {
    if (!placed(o) || !placed(pusher)) return;
    Game::markObjectFootprint(o, 1);
    const int32_t step = static_cast<int32_t>(Game::stateStatics.s_frameTime * kPushSpeed / 1000);
    const bool leftFirst = toPixels(o->m_sprite->x) < toPixels(pusher->m_sprite->x);
    const int32_t first = leftFirst ? kDirLeft : kDirRight, second = leftFirst ? kDirRight : kDirLeft;
    if (!o->snapToTileEdge(first, step, pusher) && !o->snapToTileEdge(second, step, pusher))
        crush(o);
    else if (o->canMoveWithBodyBox())
        onEvent(kMayMove, o);
    else
        Game::orParam18High(o, 0x10000);
    Game::markObjectFootprint(o, 0);
}

namespace {

// Every pushable block of the hit list that `touches` accepts is pushed from the pusher; the count.
template <class Touches>
int32_t pushBlocks(CObject* pusher, Touches touches) {
    int32_t pushed = 0;
    for (int32_t i = 0; i < Game::flowStatics.s_hitListACount; ++i) {
        CObject* b = objectAtOrNull(Game::flowStatics.s_hitListA, i);
        if (b == nullptr || b->m_type != ObjectType::kActor || b->param(CObject::PARAM_KIND) == kGridBlock ||
            !touches(b))
            continue;
        CObject::pushAway(b, pusher);
        ++pushed;
    }
    return pushed;
}

}  // namespace

void Game::pushBlocksFromObject(CObject* o) {
    if (!placed(o)) return;
    pushBlocks(o, [o](CObject* b) { return o->playerBoxTouchesCells(b); });
}

void Game::pushBlocksFromPlayer(CObject* player) {
    if (!placed(player)) return;
    const PlayerBox box = playerBoxAt(player);
    const int32_t underFeet = box.top + box.height + 31;
    const int32_t pushed = pushBlocks(player, [&](CObject* b) {
        return player->scriptRangeTest(box.left, box.left + box.width, underFeet, b);
    });
    if (pushed > 0 && cs().s_playerStateParam != 9) cs().s_velocityX = cs().s_accelX = 0;
}

// ---- the nearest free cell ----

int32_t CObject::findFreeCellAround(CObject* o, int32_t halfW, int32_t halfH, int32_t w, int32_t h,
                                    int32_t passMask) {
    if (!placed(o) || !o->hitTestRect(0)) return 0;
    const int32_t cx = toPixels(o->m_sprite->x) + w / 2 - halfW, cy = toPixels(o->m_sprite->y) + h / 2 - halfH;
    struct Line {
        int32_t dx, dy, direction;
        int32_t reach;  // cells from the centre of the next candidate
        bool open;
    };
    Line lines[4] = {{0, -kCell, kDirDown, 1, true}, {0, kCell, kDirUp, 1, true}, {kCell, 0, kDirLeft, 1, true},
                     {-kCell, 0, kDirRight, 1, true}};
    for (bool anyOpen = true; anyOpen;) {
        anyOpen = false;
        for (Line& l : lines) {
            if (!l.open) continue;
            const int32_t x = cx + l.dx * l.reach, y = cy + l.dy * l.reach;
            ++l.reach;
            if (!insideLevel(x, y)) {
                l.open = false;
            } else if (const int32_t cell = Game::cellValueAt(x, y); (cell & kSolidMask) != 0) {
                l.open = (cell & passMask) != 0;
            } else {
                if (tryCandidate(o, x, y, halfW, halfH, w, h, l.direction)) return 1;
                l.open = false;
            }
            anyOpen = anyOpen || l.open;
        }
    }
    return 1;
}

void Game::displaceKind5Objects(ObjectArray* list, CObject* o) {
    if (!placed(o)) return;
    const int32_t ox = toPixels(o->m_sprite->x), oy = toPixels(o->m_sprite->y);
    const int32_t c0 = floorDiv(ox, kCell), r0 = floorDiv(oy, kCell);
    const int32_t c1 = floorDiv(ox + o->param(CellBlockField::kColumns) * kCell - 1, kCell);
    const int32_t r1 = floorDiv(oy + o->param(CellBlockField::kRows) * kCell - 1, kCell);
    for (int32_t i = 0; i < lengthOf(list); ++i) {
        CObject* a = objectAtOrNull(list, i);
        if (a == nullptr || a == o || a->m_type != ObjectType::kActor || isNull(a->m_sprite) || !a->isVisibleState() ||
            a->param(ActorField::kMoveMode) != 0)
            continue;
        const int32_t kind = a->param(CObject::PARAM_KIND);
        const int32_t w = getPackedShort(kind, kBodyW), h = getPackedShort(kind, kBodyH);
        const int32_t offset = getPackedSigned(kind, kBodyY);
        const int32_t left = toPixels(a->m_sprite->x) - w / 2, top = toPixels(a->m_sprite->y) - h / 2 + offset;
        const bool overlaps = floorDiv(left, kCell) <= c1 && floorDiv(left + w - 1, kCell) >= c0 &&
                              floorDiv(top, kCell) <= r1 && floorDiv(top + h - 1, kCell) >= r0;
        if (overlaps) CObject::findFreeCellAround(a, w / 2, h / 2 - offset, w, h, 8);
    }
}

// ---- placing beside the player ----

void CObject::positionRelativeTo(CObject* ref, CObject* o, int32_t mode, int32_t anim) {
    if (!placed(ref) || !placed(o)) return;
    if (mode == 1) {
        int32_t facing = cs().s_inputDirection;
        if (facing != kDirUp && facing != kDirDown && facing != kDirLeft && facing != kDirRight) facing = kDirDown;
        o->setParam(PARAM_FACING, oppositeDirectionOrSame(facing));
        Game::markObjectFootprint(o, 0);
        putAt(o, ref->m_sprite->x, ref->m_sprite->y);
        constexpr int32_t kPixel = 1 << kFixed;
        switch (facing) {
            case kDirDown: o->m_sprite->y -= kPixel; break;
            case kDirUp: o->m_sprite->y += kPixel; break;
            case kDirLeft: o->m_sprite->x += kPixel; break;
            default: o->m_sprite->x -= kPixel; break;
        }
    } else if (mode == 2) {
        ref->placeOtherBeside(o, false);
    }
    alert(o, false);
    o->setParam(PARAM_SUBSTATE, 1);
    o->setAnim(anim);
}

void CObject::positionRelativeToWrapper(CObject* ref, CObject* o, int32_t mode, int32_t anim) {
    positionRelativeTo(ref, o, mode, anim);
}

// ---- pushing and pulling the held block ----

void Game::pushOrPullBlock(CObject* player, int32_t facing, int32_t input, int32_t mask) {
    CObject* block = CObject::statics.s_grabbedBlock;
    if (!placed(player) || !placed(block)) return;
    CObject::Statics& s = cs();
    if (input == facing) {
        if (block->param(PushBlockField::kPushes) == 1 &&
            (!block->isBlockedFor(input, mask) || gapAheadFits(block, input, mask))) {
            CObject::probeBoxShifted(block, input);
            s.s_playerStateParam = 4;
        }
    } else if (input == CObject::oppositeDirectionOrSame(facing)) {
        // A player standing in an actor's footprint may walk out of it, but not pull a block there.
        if (block->param(PushBlockField::kPulls) == 1 && !block->isBlockedFor(input, mask) &&
            roomToStepBack(player, input, mask) && !CObject::isBoxBlockedMask(player, kFootprintBit) &&
            hasFloorBehind(player, input, mask)) {
            CObject::probeBoxShifted(block, input);
            CObject::setInput(input);
            s.s_anchorX = player->m_sprite->x;
            s.s_anchorY = player->m_sprite->y;
            s.s_playerStateParam = 6;
        }
    } else {
        return;
    }
    CObject::selectAnimation(player->m_sprite, -1);
}

bool Game::dropBlockIntoGap(CObject* block, int32_t mask) {
    if (!placed(block) || stateStatics.s_playMode != PlayMode::kSideView) return false;
    const Size size = footprintOf(block);
    if (size.h == 0) return false;
    const int32_t x = toPixels(block->m_sprite->x), y = toPixels(block->m_sprite->y);
    if (scanRowBlocked(x, y + size.h, size.w, 0, kDirDown, mask & ~kFootprintBit, false)) return false;
    clearTarget(block);
    block->m_sprite->y += size.h << kFixed;
    selectTarget(block, 0);
    pushBlocksFromObject(block);
    return true;
}

// ---- map tests ----

int32_t CObject::fallCheck(CObject* o, int32_t oldX, int32_t oldY) {
    if (!placed(o)) return 0;
    if (Game::isBlockedAt(toPixels(o->m_sprite->x), toPixels(o->m_sprite->y), kPitMask)) {
        onEvent(kCrushed, o);
        return 1;
    }
    if (o->hitTestRect(0)) putAt(o, oldX, oldY);
    return 0;
}

int32_t CObject::fallCheckSwim(CObject* o, int32_t oldX, int32_t oldY) {
    if (!placed(o)) return 0;
    if (o->canMoveWithBodyBox()) {
        onEvent(o->param(PARAM_STATE) == 15 ? kCrushed : kMayMove, o);
        return 1;
    }
    return fallCheck(o, oldX, oldY);
}

void CObject::updateMoveMode(CObject* o) {
    if (!placed(o)) return;
    ASpriteInstance* s = o->m_sprite;
    if (Game::isBlockedAt(toPixels(s->x), toPixels(s->y), kSideOnBit)) {
        o->setParam(ActorField::kMoveMode, 2);
        if (o->param(PARAM_KIND) == kGridBlock) {
            auto* room = static_cast<CObject*>(GameOverlay::overlayStatics.currentRoom);
            const bool hasOrigin = placed(room);
            const int32_t ox = hasOrigin ? toPixels(room->m_sprite->x) : 0,
                          oy = hasOrigin ? toPixels(room->m_sprite->y) : 0;
            s->x = (ox + floorToCell(toPixels(s->x) - ox)) << kFixed;
            s->y = (oy + floorToCell(toPixels(s->y) - oy)) << kFixed;
        } else {
            o->tryMove(16, 32, 32, 32, kStandingBlockMask);
        }
        o->setParam(ActorField::kVelocityX, 1 << kFixed);
        o->setParam(ActorField::kVelocityY, 0);
    } else {
        o->setParam(ActorField::kMoveMode, 0);
    }
    const int32_t state = o->param(PARAM_STATE);
    if (state != 7 && !(state == 5 && o->param(PARAM_SUBSTATE) == 2)) {
        o->checkAreaTrigger();
        Game::markObjectFootprint(o, 1);
    }
    o->setParam(ActorField::kRouteSlot, -1);
    cs().s_alarmAll = 0;
}

void CObject::nudgeOffLedge(CObject* o) {
    if (!placed(o)) return;
    IntArray* rect = o->m_sprite->getRect();
    const int32_t l = JArray::getInt(rect, 0), t = JArray::getInt(rect, 1), r = JArray::getInt(rect, 2);
    const int32_t x = toPixels(o->m_sprite->x), y = toPixels(o->m_sprite->y);
    if (Game::isBlockedAt(l, t, kStandingSolidMask))
        o->moveWithCollision(x - l, y - t, r - l, 32, kDirLeft, kStandingSolidMask, 0);
    else if (Game::isBlockedAt(r, t, kStandingSolidMask))
        o->moveWithCollision(x - l, y - t, r - l, 32, kDirRight, kStandingSolidMask, 0);
    else if (!Game::isBlockedAt(l, y, kStandingSolidMask))
        o->moveWithCollision(x - l, 0, 1, 1, kDirLeft, -kStandingSolidMask - 1, 0);
    else if (!Game::isBlockedAt(r, y, kStandingSolidMask))
        o->moveWithCollision(x - r, 0, 1, 1, kDirRight, -kStandingSolidMask - 1, 0);
}

// ---- placing in an area ----

bool Game::isPlaceFree(IntArray* area, int32_t x, int32_t y, CObject* o) {
    if (!placed(o) || o->param(ActorField::kMoveMode) != stateStatics.s_playMode || o->probeTiles() ||
        o->hitTestRectB(objects.s_player))
        return false;
    return finalPlaceTest(area, x, y, o);
}

bool Game::placeInArea(IntArray* area, int32_t x, int32_t y, CObject* o) {
    using F = AmbushSquadField;
    const int32_t w = JArray::getInt(area, F::kWidth), h = JArray::getInt(area, F::kHeight);
    // No width or height: no place (and no modulo by zero).
    if (!placed(o) || w == 0 || h == 0) return false;
    const int32_t keptX = o->m_sprite->x, keptY = o->m_sprite->y;
    for (int32_t t = 0; t < kPlaceTries; ++t) {
        const int32_t rx = GameMath::random() % w;
        const int32_t ry = GameMath::random() % h;
        putAt(o, (x + rx) << kFixed, (y + ry) << kFixed);
        CObject::updateMoveMode(o);
        const bool free = t == 0 ? isPlaceFree(area, x, y, o)
                                 : o->param(ActorField::kMoveMode) == stateStatics.s_playMode && clearOfFootprints(o) &&
                                       !o->hitTestRectB(objects.s_player) && finalPlaceTest(area, x, y, o);
        if (free) return true;
    }
    putAt(o, keptX, keptY);
    return false;
}

// ---- pick-up bursts ----

void Game::placeAtTile(int32_t x, int32_t y, int32_t kind) {
    const int32_t slot = findFreeTileSlot();
    CObject* o = objectAtOrNull(objects.s_tileObjects, slot);
    if (o == nullptr) return;
    const int32_t emitter = placeNewObject(x, y, 2, o, -1, 0, 0, 0, 0, 0, 0);
    o->setParam(HomingPickupField::kEmitterSlot, emitter);
    if (emitter < 0) return;
    const int32_t values[] = {1, 5, 5, emitter, kind, 0, kPushSpeed, GameMath::random() % 360, slot};
    for (int32_t i = 0; i < static_cast<int32_t>(sizeof values / sizeof values[0]); ++i) o->setParam(i, values[i]);
    if (!isNull(o->m_sprite)) putAt(o, x << kFixed, y << kFixed);
}
