// Every contact, hit and pick-up test compares rectangles in world pixels: an object's collision
// rectangle by its type, sprite instances against the view, and the platform the player stands on.
// getCollisionRect answers one shared int[4]; callers copy it before the next call.
#include "framework/core/directions.h"
#include "framework/core/game_math.h"
#include "framework/core/game_overlay.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/collision_rect_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/support/cell_masks.h"
#include "game/support/object_checks.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"

namespace {

// Margins that isObjectOnScreen adds on every side of the view, so the near-view test widens it by
// 400 pixels on each side horizontally and by 240 on each side vertically.
constexpr int32_t kViewMarginX = 400, kViewMarginY = 240;
// Platform kinds that updatePlayerLink treats specially. When the player steps on, kind A gets
// armLinkedHit and kind B gets moverForward. When the player leaves, kind A gets updateFlags and
// kind B gets moverBackward.
constexpr int32_t kPlatformKindA = 51, kPlatformKindB = 52;
// The player's sub-states of state 10 whose box drops by its own height: 0, 1, 2, 4, 5, 7.
constexpr int32_t kDroppedSubStates = 0xB7;

// Edges, not sizes: the width is r - l and the height is b - t.
struct Rect {
    int32_t l, t, r, b;
};

// Reads the sprite instance's four rectangle entries as left, top, right, bottom into a value, so
// later queries cannot change it.
Rect instanceRect(ASpriteInstance* instance) {
    IntArray* r = instance->getRect();
    return {JArray::getInt(r, 0), JArray::getInt(r, 1), JArray::getInt(r, 2), JArray::getInt(r, 3)};
}

// The view's top-left corner in pixels.
int32_t viewX() { return Game::mathStatics.s_cameraX >> kFixed; }
int32_t viewY() { return Game::mathStatics.s_cameraY >> kFixed; }

// True when the instance's rectangle meets the view grown by the margins on all four sides. The
// comparisons are inclusive, so touching the grown border counts. With the camera at x 1000, a
// rectangle whose left edge is exactly 1000 + screen width + marginX still meets the view.
bool meetsView(ASpriteInstance* instance, int32_t marginX, int32_t marginY) {
    const Rect r = instanceRect(instance);
    const int32_t cx = viewX(), cy = viewY();
    return r.t <= cy + Game::kScreenHeight + marginY && r.b >= cy - marginY &&
           r.l <= cx + Game::kScreenWidth + marginX && r.r >= cx - marginX;
}

// Writes the layout every reader of the shared rectangle expects: 0 is x, 1 is y, 2 is width and 3
// is height.
void setRect(IntArray* out, int32_t x, int32_t y, int32_t w, int32_t h) {
    JArray::setInt(out, 0, x);
    JArray::setInt(out, 1, y);
    JArray::setInt(out, 2, w);
    JArray::setInt(out, 3, h);
}

// Row `row` of the kind box table, box 1 in play mode 2 and box 0 otherwise, at the object. A kind
// the scene data lacks (its entry damaged) has an empty box there, which meets nothing.
void kindBox(IntArray* out, CObject* o, int32_t row) {
    // A missing row yields a null row, and then a null box; field() below turns every absent entry
    // into 0.
    auto* boxes = mrc::elementOrNull<ObjectArray>(Game::motionTables.s_kindBoxes, row);
    auto* box = mrc::elementOrNull<ShortArray>(boxes, Game::stateStatics.s_playMode == PlayMode::kSideView ? 1 : 0);
    // Indices past the box's length answer 0, so a box with only two entries still has an offset
    // but zero width and height.
    auto field = [box](int32_t i) { return i < lengthOf(box) ? JArray::getShort(box, i) : 0; };
    // The box entries are offsets from the sprite's pixel position; the size is used as is. For
    // example, the box (-8, -16, 16, 16) at sprite x 100 gives x 92.
    setRect(out, field(0) + (o->m_sprite->x >> kFixed), field(1) + (o->m_sprite->y >> kFixed), field(2), field(3));
}

// While the player hangs or climbs (state 10), its box is the one below its position.
void adjustPlayerBox(IntArray* out) {
    const CObject::Statics& s = CObject::statics;
    // Only the low byte of the state parameter selects the sub-state.
    const int32_t sub = s.s_playerStateParam & 0xFF;
    // Sub-states above 7 are rejected before the shift. For example, sub 3 tests bit 3 of 0xB7,
    // which is clear, so its box is left as it was.
    if (s.s_playerState != PlayerState::kHang || sub > 7 || ((kDroppedSubStates >> sub) & 1) == 0) return;
    // Width and height are read before any entry is rewritten, because every later step uses the
    // original values.
    const int32_t w = JArray::getInt(out, 2), h = JArray::getInt(out, 3);
    JArray::setInt(out, 1, JArray::getInt(out, 1) + h);
    // In sub-states 4 and 5 the box also moves half its width against the input direction:
    // pressing left moves it right by w / 2.
    if (sub == 4 || sub == 5) {
        if (s.s_inputDirection == kDirLeft) JArray::setInt(out, 0, JArray::getInt(out, 0) + w / 2);
        else if (s.s_inputDirection == kDirRight) JArray::setInt(out, 0, JArray::getInt(out, 0) - w / 2);
    }
    const GameOverlay::OverlayStatics& o = Game::overlayStatics;
    // In gameplay sub-state 4 the height doubles. Since y has already moved down by h, the box
    // then covers y + h to y + 3h.
    if (o.s_gameState == Game::kStateGameplay && o.s_gameSubState == 4) JArray::setInt(out, 3, h * 2);
}

// A hit area's companion's instance.
ASpriteInstance* linkedInstance(CObject* o) {
    // The companion is found by its index in the attached-objects list; no companion gives
    // nullptr, which callers treat as no instance.
    auto* linked = objectAtOrRaise(Game::objects.s_attachedObjects, o->param(HitAreaField::kCompanion));
    return isNull(linked) ? nullptr : linked->m_sprite;
}

}  // namespace

// ---- rectangles ----

IntArray* CObject::getCollisionRect(CObject* o) {
    // The shared array is returned on every path. A null object, a null sprite, a hit area without
    // a companion and any unlisted type all leave the previous contents.
    IntArray* out = Game::collisionRects.s_collisionRect;
    if (isNull(o) || isNull(o->m_sprite)) return out;
    switch (o->m_type) {
        case ObjectType::kPlayer:
            // The player takes its box row from its own parameter, then adjustPlayerBox may move
            // or stretch it.
            kindBox(out, o, o->param(PlayerField::kKindRow));
            adjustPlayerBox(out);
            break;
        case ObjectType::kActor: kindBox(out, o, o->param(PARAM_KIND)); break;
        case ObjectType::kHitArea: {
            // A hit area takes its position from its companion's sprite and its size from its own
            // cell counts times kCell.
            ASpriteInstance* linked = linkedInstance(o);
            if (linked == nullptr) break;
            setRect(out, linked->x >> kFixed, linked->y >> kFixed, o->param(CellBlockField::kColumns) * kCell,
                    o->param(CellBlockField::kRows) * kCell);
            break;
        }
        case ObjectType::kLever:
            // A lever uses its own sprite position and its cell counts times kCell.
            setRect(out, o->m_sprite->x >> kFixed, o->m_sprite->y >> kFixed, o->param(LeverField::kCellsWide) * kCell,
                    o->param(LeverField::kCellsHigh) * kCell);
            break;
        case ObjectType::kPartController:
        case ObjectType::kBarrier: {
            // Part controllers and barriers use their sprite rectangle, turned from edges into
            // width and height.
            const Rect r = instanceRect(o->m_sprite);
            setRect(out, r.l, r.t, r.r - r.l, r.b - r.t);
            break;
        }
        default: break;  // the previous result stands
    }
    return out;
}

// ---- the view ----

bool Game::isInstanceOnScreen(ASpriteInstance* instance) {
    // No margin is used here. An instance whose sprite has no palette never counts as on screen,
    // wherever it is.
    if (isNull(instance) || isNull(instance->sprite) || instance->sprite->paletteCount < 1) return false;
    return meetsView(instance, 0, 0);
}

bool Game::isObjectOnScreen(ASpriteInstance* instance) {
    // Unlike isInstanceOnScreen, this test skips the sprite and palette checks and uses the wide
    // margins.
    return !isNull(instance) && meetsView(instance, kViewMarginX, kViewMarginY);
}

bool Game::rectIntersectsInstance(ASpriteInstance* instance, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (isNull(instance)) return false;
    const Rect r = instanceRect(instance);
    // Inclusive test: touching edges count as meeting. For example, a box at x 10 with width 5
    // ends at 15 and meets an instance whose left edge is 15.
    return !(y + h < r.t || r.b < y || x + w < r.l || r.r < x);
}

// Scans the template table and stops at the first object whose sprite is strictly on screen; a
// null table gives false.
bool Game::anyTableObjectOnScreen() {
    ObjectArray* table = objects.s_templates;
    const int32_t n = isNull(table) ? 0 : table->length;
    for (int32_t i = 0; i < n; ++i) {
        auto* o = objectAtOrNull(table, i);
        if (o != nullptr && isInstanceOnScreen(o->m_sprite)) return true;
    }
    return false;
}

// Near-view test on the hit area's companion; no companion means false.
bool CObject::isLinkedNearView(CObject* o) { return !isNull(o) && Game::isObjectOnScreen(linkedInstance(o)); }

bool CObject::isLinkedOnScreen(CObject* o) { return !isNull(o) && Game::isInstanceOnScreen(linkedInstance(o)); }

// Only objects with the enabled parameter at exactly 1 are tested.
bool CObject::isEnabledNearView(CObject* o) {
    return !isNull(o) && o->param(PARAM_ENABLED) == 1 && Game::isObjectOnScreen(o->m_sprite);
}

// ---- contact ----

bool CObject::isTouchingPlayer(CObject* o) {
    // Contact counts only while the player state lies numerically between kStand and kRun, in
    // gameplay sub-state 0.
    const int32_t state = statics.s_playerState;
    const GameOverlay::OverlayStatics& overlay = Game::overlayStatics;
    if (state < PlayerState::kStand || state > PlayerState::kRun || overlay.s_gameState != Game::kStateGameplay ||
        overlay.s_gameSubState != 0)
        return false;
    CObject* player = Game::objects.s_player;
    if (isNull(o) || isNull(o->m_sprite) || isNull(player) || isNull(player->m_sprite)) return false;
    // The four values are copied out at once, because the next getCollisionRect call overwrites
    // the shared array.
    IntArray* p = getCollisionRect(player);
    const int32_t px = JArray::getInt(p, 0), py = JArray::getInt(p, 1);
    const int32_t pw = JArray::getInt(p, 2), ph = JArray::getInt(p, 3);
    const Rect r = instanceRect(o->m_sprite);
    return !(py + ph < r.t || r.b < py || px + pw < r.l || r.r < px);
}

bool CObject::isBlockedOrCrowded(CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) return false;
    // The tile mask depends on play mode: side view tests standing solids, other modes the
    // top-view sight mask.
    const int32_t mask = Game::stateStatics.s_playMode == PlayMode::kSideView ? kStandingSolidMask : kTopViewSightMask;
    // A blocked tile at the sprite's pixel origin decides the answer before any actor is checked.
    if (Game::isBlockedAt(o->m_sprite->x >> kFixed, o->m_sprite->y >> kFixed, mask)) return true;
    const Game::FlowStatics& f = Game::flowStatics;
    for (int32_t i = 0; i < f.s_displayCount; ++i) {
        auto* other = objectAtOrRaise(f.s_displayList, i);
        if (isNull(other) || isNull(other->m_sprite) || other->m_type != ObjectType::kActor || !other->isSelectable())
            continue;
        // Read straight away, since the next loop pass overwrites the shared rectangle.
        IntArray* r = getCollisionRect(other);
        if (Game::rectIntersectsInstance(o->m_sprite, JArray::getInt(r, 0), JArray::getInt(r, 1), JArray::getInt(r, 2),
                                         JArray::getInt(r, 3)))
            return true;
    }
    return false;
}

// Each area is an int array holding x, y, width and height; entries shorter than four ints are
// skipped.
bool CObject::intersectsAreaList(CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) return false;
    ObjectArray* areas = Game::objects.s_type70Objects;
    const int32_t n = isNull(areas) ? 0 : areas->length;
    for (int32_t i = 0; i < n; ++i) {
        auto* a = mrc::elementOrNull<IntArray>(areas, i);
        using F = NoLootAreaField;
        if (a != nullptr && a->length >= 4 &&
            Game::rectIntersectsInstance(o->m_sprite, JArray::getInt(a, F::kX), JArray::getInt(a, F::kY),
                                         JArray::getInt(a, F::kWidth), JArray::getInt(a, F::kHeight)))
            return true;
    }
    return false;
}

bool CObject::spansX(CObject* o, int32_t x) {
    if (isNull(o) || isNull(o->m_sprite)) return false;
    const Rect r = instanceRect(o->m_sprite);
    // Inclusive at both edges.
    return r.l <= x && x <= r.r;
}

bool CObject::spansPathPointX(CObject* o, int32_t n) {
    // The first short of the range entry is used as the x coordinate.
    auto* point = static_cast<ShortArray*>(JArray::getRef(Game::tables.s_rangeEntries, n));
    return !isNull(point) && spansX(o, JArray::getShort(point, 0));
}

// ---- the platform the player stands on ----

bool CObject::updatePlayerAttachment() {
    // A layer in mode 0 never carries the player.
    if (param(TileLayerField::kMode) == 0 || isNull(m_sprite)) return false;
    CObject* player = Game::objects.s_player;
    if (isNull(player) || isNull(player->m_sprite)) return false;
    Statics& s = statics;
    // The map is an array of columns, so its length is the width in cells and the first column's
    // length is the height in cells.
    auto* map = mrc::elementOrNull<ObjectArray>(s.s_layerMaps, param(TileLayerField::kSlot));  // none without a slot
    const int32_t w = (isNull(map) ? 0 : map->length) * kCell;
    auto* column = mrc::elementOrNull<JArray>(map, 0);
    const int32_t h = (isNull(column) ? 0 : column->length) * kCell;
    const int32_t ox = m_sprite->x >> kFixed, oy = m_sprite->y >> kFixed;
    // The player's box is placed by subtracting the shared box offsets from its pixel position.
    const int32_t px = (player->m_sprite->x >> kFixed) - s.s_boxOffsetX;
    const int32_t py = (player->m_sprite->y >> kFixed) - s.s_boxOffsetY;
    // The -1 makes the last covered pixel the limit, so edges that only touch do not overlap. With
    // ox 100 and w 32, the last pixel is 131, and a player box starting at 132 misses.
    const bool overlap = oy + h - 1 >= py && py + s.s_boxHeight - 1 >= oy && ox + w - 1 >= px &&
                         px + s.s_boxWidth - 1 >= ox;
    if (!overlap) {
        // Leaving releases the link only if this layer was the one held.
        if (s.s_heldObject == this) Game::updatePlayerLink(nullptr);
        return false;
    }
    // True only when the player overlaps and nothing is held yet; while another layer is held the
    // answer is false.
    return s.s_heldObject != this && isNull(s.s_heldObject);
}

void CObject::findNearestInView(CObject* p) {
    if (isNull(p) || isNull(p->m_sprite)) return;
    const Statics& s = statics;
    // Probes run along the row just below the player's box: its top plus its height.
    const int32_t left = (p->m_sprite->x >> kFixed) - s.s_boxOffsetX;
    const int32_t y = (p->m_sprite->y >> kFixed) - s.s_boxOffsetY + s.s_boxHeight;
    const Game::FlowStatics& f = Game::flowStatics;
    CObject* found = nullptr;
    // The x values tried are left, then left + kCell - 1, then one kCell further each step, until
    // the box's width is passed or an object is found. The 64-bit counter keeps left + width from
    // overflowing.
    for (int64_t x = left; x < int64_t{left} + s.s_boxWidth && isNull(found); x = x == left ? x + kCell - 1 : x + kCell)
        found = Game::findObjectInRange(static_cast<int32_t>(x), y, f.s_frameObjects, 0, f.s_frameObjectCount, false,
                                        true);
    // Called even when nothing was found, in which case the current link is released.
    Game::updatePlayerLink(found);
}

int32_t Game::updatePlayerLink(CObject* o) {
    CObject::Statics& s = CObject::statics;
    CObject* player = objects.s_player;
    // With no player, -1 is the id removed from the old riders.
    const int32_t playerId = isNull(player) ? -1 : player->m_id;
    // The old platform is always released first, even when o is that same platform, so re-linking
    // removes and then re-adds the player.
    if (CObject* held = s.s_heldObject; !isNull(held)) {
        if (held->param(TileLayerField::kKind) == kPlatformKindA) held->updateFlags();
        else if (held->param(TileLayerField::kKind) == kPlatformKindB) held->moverBackward();
        CObject::removeMemberById(playerId, held->param(TileLayerField::kRiders));
    }
    if (!isNull(o)) {
        addLayerMember(player, o->param(TileLayerField::kRiders));
        // Stepped on, a crumbling mover is armed: it gives way once its delay has run.
        if (o->param(TileLayerField::kKind) == kPlatformKindA) o->armLinkedHit();
        else if (o->param(TileLayerField::kKind) == kPlatformKindB) o->moverForward();
    }
    // Returns 1 when a platform is now held and 0 when the link was cleared.
    s.s_heldObject = o;
    return isNull(o) ? 0 : 1;
}

// ---- debug outlines ----

void Game::drawPlayerBox(Graphics* g, int32_t colour) {
    CObject* player = objects.s_player;
    if (isNull(g) || isNull(player)) return;
    // Drawn in screen coordinates, by subtracting the view corner from the world rectangle.
    IntArray* r = CObject::getCollisionRect(player);
    g->setColor(colour);
    g->drawRect(JArray::getInt(r, 0) - viewX(), JArray::getInt(r, 1) - viewY(), JArray::getInt(r, 2),
                JArray::getInt(r, 3));
}

// Draws every part controller's sprite rectangle in whatever colour the graphics already has; no
// colour is set here.
void Game::drawKind84Boxes(Graphics* g) {
    ObjectArray* table = objects.s_templates;
    const int32_t n = isNull(table) ? 0 : table->length;
    // A null graphics context ends the loop before any drawing.
    for (int32_t i = 0; i < n && !isNull(g); ++i) {
        auto* o = objectAtOrNull(table, i);
        if (o == nullptr || o->m_type != ObjectType::kPartController || isNull(o->m_sprite)) continue;
        const Rect r = instanceRect(o->m_sprite);
        g->drawRect(r.l - viewX(), r.t - viewY(), r.r - r.l, r.b - r.t);
    }
}

// Only type-20 objects whose instance is strictly on screen are outlined; each frame box is offset
// from the sprite's screen position.
void Game::drawFrameBoxes(Graphics* g) {
    ObjectArray* list = objects.s_type20Objects;
    const int32_t n = isNull(list) ? 0 : list->length;
    for (int32_t i = 0; i < n && !isNull(g); ++i) {
        auto* o = objectAtOrNull(list, i);
        if (o == nullptr || !isInstanceOnScreen(o->m_sprite)) continue;
        ASpriteInstance* s = o->m_sprite;
        const int32_t x = (s->x >> kFixed) - viewX(), y = (s->y >> kFixed) - viewY();
        for (int32_t k = 0, boxes = CObject::frameItemCount(s); k < boxes; ++k) {
            // The shared rectangle: read whole before the next query.
            IntArray* r = ASprite::getAFrameRectTemp(s->sprite, s->anim, s->aframe, k, false);
            if (isNull(r)) continue;
            g->drawRect(x + JArray::getInt(r, 0), y + JArray::getInt(r, 1), JArray::getInt(r, 2), JArray::getInt(r, 3));
        }
    }
}
