// Object drawing by type: the actors under the pixel effects of their state and action, the
// character types 80-88, the player with its clip, decorations, chain, glow and held-object
// overlays, the player's boxes registered against the foreground cells, the display-list filter
// and the actors' markers, and the framed drawings of the HUD (letterbox bars, bars of frames,
// the blinking gauge strip). Every paint-effect bit switched on around a paint is switched off
// after it. Game thread only.
#include <algorithm>
#include <cstdlib>

#include "framework/core/game_overlay.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/object_drawing_statics.h"
#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/hud_draw.h"
#include "game/flow/hud_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/kind_paint_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/objects/object_types.h"
#include "game/support/frame_state.h"
#include "game/support/object_checks.h"
#include "game/support/statics_access.h"
#include "game/world/level_data_statics.h"
#include "game/world/map_movement_statics.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"

namespace {

using Graphics = Game::Graphics;
using hud_draw::ClipSaver;
using hud_draw::hudInstance;

// Bits of the sprite painter's effect flags and the rows of their parameters.
constexpr int32_t kFrameEffect = 0x40, kFrameEffectLevel = 0x100, kMarkerColours = 0x800, kGrey = 0x1000,
                  kTint = 0x2000;
// Rows of the painter's parameter table: the frame row takes x, y, effect sprite, effect animation
// and frame (and, for the player, a module mapping); the level row's element 0 takes a strength
// value; the marker row takes the marker slots; the tint row takes the two tint words and a
// facing.
constexpr int32_t kFrameRow = 3, kLevelRow = 8, kMarkerRow = 11, kTintRow = 13;
constexpr int32_t kTintA = 33292270, kTintB = -16365546;

// Sprites of s_sprites and instances of s_instances.
constexpr int32_t kChainSprite = 9, kRegionSprite = 22, kGlowSprite = 33, kItemGlowSprite = 34, kBarSprite = 4;
// Shared HUD instances: each paint moves them onto the object being drawn before painting or
// measuring them, so they keep whatever position the last painter gave them.
constexpr int32_t kRunEffectInstance = 10, kCombatMarkerInstance = 12;

// Action record elements, and where an action's effect animations start.
constexpr int32_t kActionCode = 4, kActionEffect = 17, kFirstColumn = 11, kActionAnimBase = 58;

// Object kind placed once per marker slot by updateMarkers.
constexpr int32_t kMarkerKind = 9;
// Element of a marker's slot record that updateMarkers zeroes when it drops the markers.
constexpr int32_t kEmitterLife = 3;
// The chain is whole once the whole-pixel part of the fixed-point s_traversePos reaches this;
// below it the chain's end is scaled by extension / 100.
constexpr int32_t kFullyExtended = 100;

// Camera positions are fixed point; these give whole pixels, which are subtracted from world
// positions to get screen positions.
int32_t cameraX() { return Game::mathStatics.s_cameraX >> kFixed; }
int32_t cameraY() { return Game::mathStatics.s_cameraY >> kFixed; }

// Missing arrays and out-of-range indices read as `missing`, so an absent action record reads as
// code -1 and effect -1, which every caller treats as "none".
int32_t shortAt(ShortArray* a, int32_t i, int32_t missing) {
    return isNull(a) || i < 0 || i >= a->length ? missing : a->elements()[i];
}

// The same, reading 0: a missing rectangle reads as a zero box, and a clip built from it has no
// area.
int32_t intAt(IntArray* a, int32_t i) { return isNull(a) || i < 0 || i >= a->length ? 0 : a->elements()[i]; }

// The action records of an actor kind, and one of them.
ObjectArray* actionRecords(int32_t kind) {
    return mrc::elementOrNull<ObjectArray>(Game::levelData.s_actionTable, kind);
}
ShortArray* actionRecord(int32_t kind, int32_t n) { return mrc::elementOrNull<ShortArray>(actionRecords(kind), n); }

// A frame's bounds; all 0 for a frame without any.
struct FrameBounds {
    int32_t left = 0, top = 0, width = 0, height = 0;
};
// Frame rectangles come as left, top, right, bottom; e.g. {-8, -16, 8, 0} gives left -8, top -16,
// width 16, height 16. Fewer than four entries gives all zeros, which is why the tiling loops
// below check for a step above 0 or force it to at least 1.
FrameBounds frameBounds(ASprite* s, int32_t frame) {
    IntArray* r = s == nullptr ? nullptr : Game::getFrameRectSimple(s, frame);
    if (isNull(r) || r->length < 4) return {};
    const int32_t* e = r->elements();
    return {e[0], e[1], e[2] - e[0], e[3] - e[1]};
}
int32_t frameWidth(ASprite* s, int32_t frame) { return frameBounds(s, frame).width; }
int32_t frameHeight(ASprite* s, int32_t frame) { return frameBounds(s, frame).height; }

// The flags of the box over a gauge's empty part: laid out from the gauge's other end, without
// a backing over the whole box (that is the housing's) and without the marks' segment.
int32_t boxStyle(int32_t flags) {
    constexpr int32_t kNoBacking = 16;
    if (flags & GameOverlay::kBoxVertical) return kNoBacking | GameOverlay::kBoxFromBottom;
    if (flags & GameOverlay::kBoxFromBottom) return kNoBacking | GameOverlay::kBoxVertical;
    return (flags & GameOverlay::kBoxFromRight) == 0 ? kNoBacking | GameOverlay::kBoxFromRight : kNoBacking;
}

// A null sprite draws nothing, so callers may pass sprite() results unchecked.
void paintFrame(Graphics* g, ASprite* s, int32_t frame, int32_t x, int32_t y) {
    if (s != nullptr) Game::paintFrameWithGraphics(s, g, frame, x, y, 0);
}

// Values fill elements 0, 1, 2 … in order; elements past the list keep what an earlier paint left
// there.
void setRow(int32_t row, std::initializer_list<int32_t> values) {
    int32_t i = 0;
    for (int32_t v : values) Game::setTableInt(row, i++, v);
}

// The frame effect of row 3 on the instance: effect animation `anim` of the glow sprite.
void setFrameEffect(ASpriteInstance* instance, int32_t effectSprite, int32_t anim) {
    // Positions are the instance's whole pixels; the frame is its current animation frame. Only
    // kFrameEffect is switched on here.
    setRow(kFrameRow, {instance->x >> kFixed, instance->y >> kFixed, effectSprite, anim, instance->aframe});
    Game::setFlags(kFrameEffect);
}

// The effect animation of an actor in state 10 whose animation belongs to one of its kind's
// action columns; false when none does.
bool setHitColumnEffect(CObject* o, ASpriteInstance* instance) {
    // For each record with an effect, each present column j owns the four animations from
    // actionAnimOffset(i, j) + 58. The first block holding the instance's animation wins, and the
    // effect animation counts from column 0's base, not from column j's. E.g. offsets 0 and 4,
    // effect 5, animation 63: column 1 covers 62..65, so the effect animation is 63 - 0 - 58 + 5 =
    // 10.
    ObjectArray* records = actionRecords(o->param(CObject::PARAM_KIND));
    const int32_t anim = instance->anim;
    for (int32_t i = 0; !isNull(records) && i < records->length; ++i) {
        ShortArray* r = mrc::elementOrNull<ShortArray>(records, i);
        const int32_t effect = shortAt(r, kActionEffect, -1);
        if (effect < 0) continue;
        for (int32_t j = 0; j < 3; ++j) {
            if (shortAt(r, kFirstColumn + j, -1) < 0) continue;
            const int32_t b = o->actionAnimOffset(i, j) + kActionAnimBase;
            if (anim < b || anim >= b + 4) continue;
            setFrameEffect(instance, kGlowSprite, anim - o->actionAnimOffset(i, 0) - kActionAnimBase + effect);
            return true;
        }
    }
    return false;
}

// Clips g further to a world rectangle (x, y, w, h) seen through the camera.
void clipToWorldRect(Graphics* g, IntArray* r) {
    // clipRect narrows the current clip, so this can only shrink what an earlier clip allowed.
    g->clipRect(intAt(r, 0) - cameraX(), intAt(r, 1) - cameraY(), intAt(r, 2), intAt(r, 3));
}

// A world box (left, top, right, bottom) cut to the item area (x, y, w, h).
void cutToItemArea(int32_t& l, int32_t& t, int32_t& r, int32_t& b) {
    // The area is x, y, w, h, so its right and bottom are x + w and y + h. A box lying wholly
    // outside the area comes out with left past right or top past bottom, and is passed on as it
    // is.
    IntArray* area = Game::playerStatics.s_itemAreaRect;
    l = std::max(l, intAt(area, 0));
    t = std::max(t, intAt(area, 1));
    r = std::min(r, intAt(area, 0) + intAt(area, 2));
    b = std::min(b, intAt(area, 1) + intAt(area, 3));
}

}  // namespace

// ---- actors ----

void CObject::paintByType(Graphics* g) {
    // Each effect's flags and rows are set before the single paint and cleared after it. The tint
    // is cleared last, so the direction part and the combat marker are also painted while it is
    // on.
    ASpriteInstance* instance = isNull(m_sprite) ? nullptr : m_sprite;
    if (instance == nullptr || Game::noGraphics(g)) return;
    const int32_t kind = param(PARAM_KIND), state = param(PARAM_STATE);
    // The record of the actor's current action; when it is missing, the tint and state-1 effect
    // tests below read -1 and stay off.
    ShortArray* action = actionRecord(kind, param(ActorField::kAction));

    const bool markerColours = kind == 8 && param(ActorField::kFirstMarker) >= 0;
    if (markerColours) {
        // Element 6 is zeroed first; the marker slots then go into elements 0 to kMarkers - 1.
        Game::setTableInt(kMarkerRow, 6, 0);
        Game::setFlags(kMarkerColours);
        for (int32_t k = 0; k < ActorField::kMarkers; ++k)
            Game::setTableInt(kMarkerRow, k, param(ActorField::kFirstMarker + k));
    }
    const bool tint = kind == 4 && state == 1 && shortAt(action, kActionCode, -1) == 12;
    if (tint) {
        Game::setFlags(kTint);
        setRow(kTintRow, {kTintA, kTintB, param(PARAM_FACING)});
    }
    bool frameEffect = false;
    const int32_t effect = shortAt(action, kActionEffect, -1);
    if (state == 1 && effect >= 0) {
        // The effect animation is the instance's animation minus the action's column-0 base, plus
        // the record's effect. E.g. base offset 0, animation 60, effect 3 gives 60 - 0 - 58 + 3 =
        // 5.
        const int32_t t = actionAnimOffset(param(ActorField::kAction), 0);
        setFrameEffect(instance, kGlowSprite, instance->anim - t - kActionAnimBase + effect);
        frameEffect = true;
    } else if (state == 10) {
        frameEffect = setHitColumnEffect(this, instance);
    }
    // The grey bit is set only when state is 14, and is cleared under the same test.
    if (state == 14) Game::setFlags(kGrey);

    instance->paint(g);

    if (frameEffect) Game::clearFlag(kFrameEffect | kFrameEffectLevel);
    if (state == 14) Game::clearFlag(kGrey);
    if (markerColours) Game::clearFlag(kMarkerColours);

    // paintPart's result is stored back, and the part is painted again next frame only while that
    // result stays above -1.
    if (param(ActorField::kDirectionEffect) > -1)
        setParam(ActorField::kDirectionEffect,
                 paintPart(param(ActorField::kDirectionEffect), instance->x, instance->y, g));
    // The marker sits at the actor's position, moved down by element 1 (the top) of frame 1's
    // rectangle, shifted into fixed point.
    if (isBelowThreshold() && state != 2) {
        if (ASpriteInstance* marker = hudInstance(kCombatMarkerInstance)) {
            IntArray* top = isNull(instance->sprite) ? nullptr : Game::getFrameRectSimple(instance->sprite, 1);
            marker->x = instance->x;
            marker->y = instance->y + (intAt(top, 1) << kFixed);
            marker->paint(g);
        }
    }
    if (tint) Game::clearFlag(kTint);
}

// ---- types 80-88 ----

void CObject::paintByKind80To88(Graphics* g, CObject* o) {
    if (isNull(o)) return;
    // Types 82 and 83 fall to the default and draw nothing here; 84 and 85 draw only their
    // instance.
    switch (o->m_type) {
        case ObjectType::kBoss: paintKind80(g, o); break;
        case ObjectType::kPlatformPart: paintKind81(g, o); break;
        case ObjectType::kPartController: case ObjectType::kAnimatedPart: paintInstance(g, o); break;
        case ObjectType::kCirclingFlyer: paintKind86(g, o); break;
        case ObjectType::kBarrier: paintKind87(g, o); break;
        case ObjectType::kSlotFlyer: paintKind88(g, o); break;
        default: break;  // 82 and 83 draw nothing of their own
    }
}

// ---- the player ----

void CObject::paintWithShadow(Graphics* g) {
    ASpriteInstance* instance = isNull(m_sprite) ? nullptr : m_sprite;
    if (instance == nullptr || Game::noGraphics(g)) return;
    // In sub-state 2 (a pickup being presented) the fade is painted first, so the player is drawn
    // over it.
    if (GameOverlay::overlayStatics.s_gameSubState == 2) Game::paintFadeOverlay(g);
    const ClipSaver clip(g);
    const int32_t state = statics.s_playerState, item = Game::objects.s_currentItem;
    const bool pending = Game::operations.s_interactionPending[0];
    // During an attack, or while item 1 or 2 has a pending interaction with its held object
    // active, the player is clipped to the item area.
    if (state == PlayerState::kAttack || (pending && Game::isHeldObjectActive() && (item == 1 || item == 2)))
        clipToWorldRect(g, Game::playerStatics.s_itemAreaRect);

    if (state == PlayerState::kBrake) {
        if (ASpriteInstance* run = hudInstance(kRunEffectInstance)) {
            run->x = instance->x;
            run->y = instance->y;
            run->paint(g);
        }
    } else if (state == PlayerState::kItemUse && item == 0) {
        Game::paintObjectShadow(g, this);
    } else if (state == PlayerState::kCentreOnTile) {
        paintChain(g, this);
    }
    // The held-object overlay of item 1 is drawn twice around the player: once here, behind, and
    // once after the paint, in front, unless the state is kSpecial.
    if (pending && item == 1) Game::paintObjectOverlayInstance(g, this, true);  // behind the player

    // With a glow frame set, the level row gets strength * 10 / (offered top level - current level
    // + 1), with a divisor of at least 1. E.g. top 3, level 1, strength 5: 50 / 3 = 16.
    const int32_t glow = Game::objectDrawing.s_glowFrame;
    if (glow >= 0) {
        Game::setFlags(kFrameEffect | kFrameEffectLevel);
        const int32_t top = shortAt(mrc::elementOrNull<ShortArray>(Game::playerStatics.s_upgradeOffered, item), 0, 0);
        const int32_t divisor = std::max(top - Game::getUpgradeLevel(item) + 1, 1);
        Game::setTableInt(kLevelRow, 0, Game::objectDrawing.s_playerStrength * 10 / divisor);
        const int32_t anim = instance->anim;
        int32_t effectSprite = kGlowSprite, effectAnim = glow;
        // For item 3, animations 224..235 take item-glow animations 0..11, and animations 212..217
        // take 20..25; every other case uses the plain glow sprite at the glow frame.
        if (item == 3 && anim >= 224 && anim <= 235) effectSprite = kItemGlowSprite, effectAnim = anim - 224;
        else if (item == 3 && anim >= 212 && anim <= 217) effectSprite = kItemGlowSprite, effectAnim = anim - 192;
        setRow(kFrameRow, {instance->x >> kFixed, instance->y >> kFixed, effectSprite, effectAnim, instance->aframe,
                           isNull(instance->sprite) ? -1 : instance->sprite->getModuleMapping()});
    }
    const bool tint = pending && item == 2 && state == PlayerState::kStand;
    if (tint) {
        Game::setFlags(kTint);
        setRow(kTintRow, {kTintA, kTintB, statics.s_inputDirection});
    }
    if (state == PlayerState::kStunned) Game::setFlags(kGrey);

    instance->paint(g);

    if (state == PlayerState::kStunned) Game::clearFlag(kGrey);
    if (glow >= 0) Game::clearFlag(kFrameEffect | kFrameEffectLevel);
    if (state != PlayerState::kSpecial && pending && item == 1)
        Game::paintObjectOverlayInstance(g, this, false);  // in front
    if (tint) Game::clearFlag(kTint);

    // The proximity record is refreshed on each paint: the centre in world pixels, then its box ±r
    // on x and on y.
    int32_t* p = Game::objectDrawing.s_proximity;
    const int32_t px = instance->x >> kFixed, py = instance->y >> kFixed, r = Game::objectDrawing.s_proximityRadius;
    p[0] = px, p[1] = py, p[2] = px - r, p[3] = px + r, p[4] = py - r, p[5] = py + r;
}

void CObject::paintChain(Graphics* g, CObject* o) {
    // s_traversePos is fixed point; below kFullyExtended the end is the anchor moved by that share
    // of the way to the target. E.g. extension 50 << 14 and a gap of 80: 80 * 819200 / 100 >> 14 =
    // 40.
    const int32_t extension = Game::playerStatics.s_traversePos;
    if (isNull(o) || isNull(o->m_sprite) || extension < 1 || Game::noGraphics(g)) return;
    ShortArray* anchor = mrc::elementOrNull<ShortArray>(Game::motionTables.s_itemOffsets, Game::objects.s_currentItem);
    const int32_t ax = (o->m_sprite->x >> kFixed) + shortAt(anchor, 0, 0),
                  ay = (o->m_sprite->y >> kFixed) + shortAt(anchor, 1, 0);
    int32_t ex = Game::mapMovement.s_chainTargetX - cameraX(), ey = Game::mapMovement.s_chainTargetY - cameraY();
    const bool full = extension >> kFixed >= kFullyExtended;
    if (!full) {
        ex = ax + static_cast<int32_t>((int64_t{ex - ax} * extension / kFullyExtended) >> kFixed);
        ey = ay + static_cast<int32_t>((int64_t{ey - ay} * extension / kFullyExtended) >> kFixed);
    }
    ASprite* links = sprite(kChainSprite);
    if (links == nullptr) return;
    // The links run from the anchor to the end, leaving the end itself for the tip frame painted
    // after the loop.
    const int64_t dx = ex - ax, dy = ey - ay;
    if (dx != 0 || dy != 0) {
        const int64_t w = frameWidth(links, 0), h = frameHeight(links, 0);
        // A straight chain steps by the link's own size along its axis.
        const int64_t sx = dy == 0 ? w : std::min(std::abs(h * dx / dy), w);
        const int64_t sy = dx == 0 ? h : std::min(std::abs(w * dy / dx), h);
        const bool alongY = dx == 0 || (dy != 0 && sx < sy);
        const int64_t step = std::max<int64_t>(alongY ? sy : sx, 1);
        // b is the line's y-intercept, from which x is taken for a given y and y for a given x;
        // straight chains skip it and hold the end's x or y.
        const int64_t b = dx != 0 ? ay - ax * dy / dx : 0;
        const bool straight = dx == 0 || dy == 0;
        if (alongY) {
            for (int64_t y = std::min(ay, ey); y < std::max(ay, ey); y += step) {
                const int64_t x = straight ? ex : (y - b) * dx / dy;
                paintFrame(g, links, 0, static_cast<int32_t>(x), static_cast<int32_t>(y));
            }
        } else {
            for (int64_t x = std::min(ax, ex); x < std::max(ax, ex); x += step) {
                const int64_t y = straight ? ey : b + x * dy / dx;
                paintFrame(g, links, 0, static_cast<int32_t>(x), static_cast<int32_t>(y));
            }
        }
    }
    const int32_t degrees = Game::degreesFromRatio(static_cast<int32_t>(dx), static_cast<int32_t>(dy)) >> kFixed;
    // Fully out, the tip is frame 3; otherwise the angle is rounded to the nearest 45° sector,
    // giving frames 1 to 8. E.g. 100° gives (100 + 22) / 45 % 8 + 1 = 3.
    paintFrame(g, links, full ? 3 : (degrees + 22) / 45 % 8 + 1, ex, ey);
}

// ---- regions registered against the foreground cells ----

void CObject::paintLayered(Graphics* g, int32_t region) {
    ASpriteInstance* instance = isNull(m_sprite) ? nullptr : m_sprite;
    const int32_t state = statics.s_playerState;
    // Nothing is registered while the player dies, or while it climbs in the top view.
    if (instance == nullptr || Game::noGraphics(g) || state == PlayerState::kDying ||
        (state == PlayerState::kClimb && playMode() == PlayMode::kTopView))
        return;
    const ClipSaver clip(g);
    const KindPaintStatics& k = Game::kindPaint;
    if (k.s_playerClipOn) clipToWorldRect(g, k.s_playerClipRect);
    const int32_t x = instance->x >> kFixed, y = instance->y >> kFixed;
    // Each box goes to the foreground-cell painter with the player's position and the region flag;
    // during an attack it is first cut to the item area.
    auto registerBox = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
        if (state == PlayerState::kAttack) cutToItemArea(l, t, r, b);
        Game::paintForegroundCells(g, l, t, r, b, y, x, region != 0, playMode());
    };
    IntArray* rect = instance->getRect();
    // The instance's own array, overwritten by its next measure: read at once.
    int32_t l = intAt(rect, 0), t = intAt(rect, 1), r = intAt(rect, 2), b = intAt(rect, 3);
    registerBox(l, t, r, b);

    const int32_t glow = Game::objectDrawing.s_glowFrame;
    // The glow frame is painted clipped to the player's own box, and the box registered afterwards
    // grows to the union of that box and the glow frame's rectangle.
    if (ASprite* glowSprite = glow >= 0 ? sprite(kGlowSprite) : nullptr) {
        {
            const ClipSaver glowClip(g);
            g->clipRect(l - cameraX(), t - cameraY(), r - l, b - t);
            paintFrame(g, glowSprite, glow, x - cameraX(), y - cameraY());
        }
        IntArray* gr = Game::getFrameRectSimple(glowSprite, glow);
        registerBox(std::min(l, x + intAt(gr, 0)), std::min(t, y + intAt(gr, 1)), std::max(r, x + intAt(gr, 2)),
                    std::max(b, y + intAt(gr, 3)));
    }
    // On step 3 of a run, the run effect's box is registered after the instance is moved onto the
    // player; it is not painted here.
    if (state == PlayerState::kRun && statics.s_stepIndex == 3) {
        if (ASpriteInstance* run = hudInstance(kRunEffectInstance)) {
            run->x = instance->x;
            run->y = instance->y;
            IntArray* rr = run->getRect();
            registerBox(intAt(rr, 0), intAt(rr, 1), intAt(rr, 2), intAt(rr, 3));
        }
    }
}

void CObject::paintFrameAndCheckRegion(Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flag) {
    ASprite* frames = sprite(kRegionSprite);
    if (frames == nullptr || Game::noGraphics(g)) return;
    paintFrame(g, frames, frame, x, y);
    IntArray* r = Game::getFrameRectSimple(frames, frame);
    // x and y are screen positions; adding the camera gives the world position, to which the frame
    // rectangle's offsets are added to get the world box.
    const int32_t wx = x + cameraX(), wy = y + cameraY();
    const int32_t l = intAt(r, 0) + wx, t = intAt(r, 1) + wy, right = intAt(r, 2) + wx, b = intAt(r, 3) + wy;
    Game::paintForegroundCells(g, l, t, right, b, wy, wx, flag != 0, playMode());
}

// ---- the display list ----

void CObject::filterDisplayList(ObjectArray* objects, int32_t count) {
    // Only the first `count` entries are read. Types listed off screen, and actors for which
    // isState11Or5Sub0 holds, skip the on-screen test; every other object needs an instance on
    // screen. The per-type test then decides alone, and types it does not name always pass.
    for (int32_t i = 0; !isNull(objects) && i < count && i < objects->length; ++i) {
        CObject* o = objectAtOrNull(objects, i);
        if (o == nullptr) continue;
        ASpriteInstance* instance = isNull(o->m_sprite) ? nullptr : o->m_sprite;
        const ObjectType t = o->m_type;
        bool passes = has(t, kListedOffScreen) || (t == ObjectType::kActor && o->isState11Or5Sub0());
        if (!passes && (instance == nullptr || !Game::isInstanceOnScreen(instance))) continue;
        switch (t) {
            case ObjectType::kActor: passes = o->isVisibleState(); break;
            case ObjectType::kGaugePickup: passes = o->param(GaugePickupField::kOn) == 1; break;
            case ObjectType::kEmitter: passes = releaseEmitterUnlessLanding(o); break;
            case ObjectType::kHitArea: passes = isLinkedOnScreen(o); break;
            // A pickup in mode 1 (being presented) stays out of the lists.
            case ObjectType::kPickup: passes = o->param(PickupField::kMode) != 1; break;
            case ObjectType::kShot:
                // A shot also needs the object on-screen test, besides the instance test above.
                passes = o->param(ShotField::kActive) == 1 && instance != nullptr && Game::isObjectOnScreen(instance);
                break;
            case ObjectType::kHomingPickup: passes = o->param(HomingPickupField::kLive) == 1; break;
            case ObjectType::kThrowable: passes = o->param(ThrowableField::kEnabled) == 1; break;
            case ObjectType::kParticleEmitter: passes = o->isNearView(); break;
            default: passes = true; break;
        }
        if (passes) Game::addToObjectLists(o);
    }
}

void CObject::updateMarkers(CObject* o) {
    if (isNull(o)) return;
    ASpriteInstance* instance = isNull(o->m_sprite) ? nullptr : o->m_sprite;
    const bool onScreen = instance != nullptr && Game::isInstanceOnScreen(instance);
    const bool exist = o->param(ActorField::kFirstMarker) >= 0;
    // Whether markers exist is judged by the first slot alone. Dropping them zeroes element
    // kEmitterLife of each slot's record and sets every slot to -1.
    if (exist && (!onScreen || o->param(PARAM_STATE) == 5 || !o->isVisibleState())) {
        for (int32_t k = ActorField::kFirstMarker; k < ActorField::kFirstMarker + ActorField::kMarkers; ++k) {
            IntArray* marker = mrc::elementOrNull<IntArray>(Game::objects.s_slotRecords, o->param(k));
            if (marker != nullptr && marker->length > kEmitterLife) marker->elements()[kEmitterLife] = 0;
            o->setParam(k, -1);
        }
    } else if (!exist && onScreen && o->isVisibleNotState5()) {
        // Each slot gets its own new kind-9 object, placed at the instance's fixed-point position
        // with o as its owner.
        for (int32_t k = ActorField::kFirstMarker; k < ActorField::kFirstMarker + ActorField::kMarkers; ++k)
            o->setParam(k, Game::placeNewObject(instance->x, instance->y, kMarkerKind, o, -1, 0, 0, 0, 0, 0, 0));
    }
}

// ---- the HUD's framed drawings ----

IntArray* Game::getFrameRectSimple(ASprite* s, int32_t frame) { return getFrameRectTemp(s, frame, 0, 0, 0); }

void Game::paintScoreBoard(Graphics* g) {
    // s_letterbox is the bar depth in pixels. The top bar's frame 12 is placed by frame 0's height
    // to end at d, with frame 1 above it. The bottom bar's frame 0 starts at screen height - d,
    // with frame 1 below it. E.g. d 20, h0 6, h1 30: frame 12 at 14, frame 1 at -16. With a menu
    // open only the top bar is drawn.
    const int32_t d = paintStatics.s_letterbox;
    ASprite* bars = sprite(kBarSprite);
    if (d <= 0 || bars == nullptr || noGraphics(g)) return;
    const int32_t h0 = frameHeight(bars, 0), h1 = frameHeight(bars, 1);
    paintFrame(g, bars, 12, 0, d - h0);
    paintFrame(g, bars, 1, 0, d - h1 - h0);
    if (isMenuOpen()) return;
    paintFrame(g, bars, 0, 0, kScreenHeight - d);
    paintFrame(g, bars, 1, 0, kScreenHeight - d + h0);
}

// Frame a goes at the top, then `count` copies of frame c stacked by frame b's height, then frame
// d at the top. Frame b's modules fill from count * h to `length`, and frame e goes at y + length.
// E.g. count 2, h 10, length 45: c at 0 and 10, b at 20, 30 and 40, e at 45.
void Game::paintBar(Graphics* g, ASprite* s, int32_t a, int32_t e, int32_t b, int32_t count, int32_t d, int32_t c,
                    int32_t x, int32_t y, int32_t length) {
    if (isNull(s) || noGraphics(g)) return;
    paintFrame(g, s, a, x, y);
    const int32_t h = frameHeight(s, b);
    for (int32_t k = 0; k < count; ++k) paintFrame(g, s, c, x, y + k * h);
    paintFrame(g, s, d, x, y);
    // A body frame without height would never reach the length.
    if (h > 0) {
        ASprite::setGraphics(g);
        for (int32_t offset = count * h; offset < length; offset += h)
            for (int32_t m = 0; m < s->getFModuleCount(b); ++m) s->paintFModule(b, m, x, y + offset, 0);
    }
    paintFrame(g, s, e, x, y + length);
}

void Game::paintGaugeStrip(Graphics* g, ASprite* s, int32_t frame, int32_t x, int32_t y, int32_t flags) {
    HudStatics& h = hudStatics;
    // The strip runs only with flag bit 8 set, and only while the blink value differs from its
    // target.
    if ((flags & 8) == 0 || h.s_blinkValue == h.s_blinkTarget) return;
    // Each elapsed period adds one to the count; the strip draws only on even counts, so it shows
    // and hides in turn.
    if (isTimerElapsed(h.s_blinkTimer, h.s_blinkPeriod)) ++h.s_blinkCount;
    if (h.s_blinkCount % 2 == 0 && !isNull(s) && !noGraphics(g)) {
        IntArray* r = overlayStatics.boxRects;
        const int32_t w = intAt(r, 6), height = intAt(r, 7);
        // Elements 4 to 7 of the box rectangles are the segment's x, y, width and height.
        // Afterwards the clip is set back to the full screen, not to the clip in force before.
        g->setClip(intAt(r, 4), intAt(r, 5), w, height);
        // With bit 2 or 4 set, the strip tiles down by the frame's height; otherwise it tiles
        // across by its width.
        if (flags & 6) {
            const int32_t step = std::max(frameHeight(s, frame), 1);
            for (int32_t offset = 0; offset < height; offset += step) paintFrame(g, s, frame, x, y + offset);
        } else {
            const int32_t step = std::max(frameWidth(s, frame), 1);
            for (int32_t offset = 0; offset < w; offset += step) paintFrame(g, s, frame, x + offset, y);
        }
        g->setClip(0, 0, kScreenWidth, kScreenHeight);
    }
    // Once the count passes the limit the blink stops, and later calls return at the value test
    // until it is set again.
    if (h.s_blinkCount > h.s_blinkLimit) stopBlinkRect();
}

void Game::drawGauge(Graphics* g, ASprite* s, int32_t frame, int32_t fill, int32_t strip, int32_t x, int32_t y,
                     int32_t w, int32_t h, int32_t padX, int32_t padY, int32_t max, int32_t value, int32_t boxColour,
                     int32_t boxOpacity, int32_t flags) {
    if (isNull(s) || noGraphics(g)) return;
    if ((flags & kGaugeNoHousing) == 0) {
        // The housing's top-left corner is placed at (x, y) by taking off the frame's own left and
        // top.
        const FrameBounds housing = frameBounds(s, frame);
        paintFrame(g, s, frame, x - housing.left, y - housing.top);
    }
    // Without a scale there is nothing to measure the value against: the housing alone.
    if (max <= 0) return;
    // Elements 0 to 3 are the fill's rectangle; elements 4 and 5 are where the strip starts.
    IntArray* r = layoutBox(max, value, x, y, w, h, padX, padY, flags);
    const int32_t rx = intAt(r, 0), ry = intAt(r, 1), rw = intAt(r, 2), rh = intAt(r, 3);
    const bool downwards = (flags & (GameOverlay::kBoxVertical | GameOverlay::kBoxFromBottom)) != 0;
    const FrameBounds tile = frameBounds(s, fill);
    // The fill tiles by the frame's height when laid vertically or from the bottom, and by its
    // width otherwise; a zero-sized tile skips the fill.
    const int32_t step = downwards ? tile.height : tile.width;
    if (rw > 0 && rh > 0 && step > 0) {
        g->setClip(rx, ry, rw, rh);
        for (int32_t offset = 0; offset < (downwards ? rh : rw); offset += step)
            paintFrame(g, s, fill, rx - tile.left + (downwards ? 0 : offset), ry - tile.top + (downwards ? offset : 0));
        g->setClip(0, 0, kScreenWidth, kScreenHeight);
    }
    if (flags & (kGaugeFramedBox | kGaugeTranslucentBox)) {
        // The box takes what the fill leaves.
        const int32_t style = boxStyle(flags);
        if (flags & kGaugeFramedBox)
            fillFramedRect(g, boxColour, boxColour, max, max - value, x, y, w, h, padX, padY, style);
        if (flags & kGaugeTranslucentBox)
            drawTranslucentBox(g, boxColour, boxOpacity, max, max - value, x, y, w, h, padX, padY, style);
        // The box's layout replaced the gauge's own: the strip needs the marks' segment back.
        r = layoutBox(max, value, x, y, w, h, padX, padY, flags);
    }
    const FrameBounds mark = frameBounds(s, strip);
    // The strip frame's own left and top are taken off, so its corner lands on the segment's
    // start.
    paintGaugeStrip(g, s, strip, intAt(r, 4) - mark.left, intAt(r, 5) - mark.top, flags);
}
