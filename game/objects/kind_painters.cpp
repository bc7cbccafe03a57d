// The per-kind object painters: the dispatcher that places an object's instance for the camera,
// chooses remap and palette and the painter by type, and the painters of the kinds that need more
// than their instance (effects around a call, progress frames, strips, tile layers, linked
// objects, markers).
#include <algorithm>
#include <cstdlib>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "framework/tiles/game_tiles.h"
#include "game/flow/game.h"
#include "game/flow/hud_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/kind_paint_statics.h"
#include "game/objects/object_types.h"
#include "game/support/hud_instances.h"
#include "game/support/object_checks.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

// Paint-effect bits switched on around single calls.
constexpr int32_t kEffectGlint = 4, kEffectTint = 16, kEffectParams = 0x800, kEffectLevel = 0x100;
// Rows of the effect table that setTableInt fills before a paint: the glint row takes a position
// and kGlintWidth, the level row a level.
constexpr int32_t kGlintRow = 2, kLevelRow = 8;
constexpr int32_t kGlintWidth = 20;
// Slots passed to hudInstance for the shadow, the marker and the part overlay.
constexpr int32_t kShadowInstance = 13, kMarkerInstance = 5, kTemplateOverlayInstance = 15;
// Added to a pickup's item kind to pick its attachment frame.
constexpr int32_t kAttachmentFrameBase = 146;
// Screen size in pixels, bounding the repeated strip and the tile-layer window.
constexpr int32_t kScreenWidth = 800, kScreenHeight = 480;

// A missing array or an index outside it reads as 0, so a field that holds -1 for none reads as 0
// when the params are absent.
int32_t at(IntArray* p, int32_t i) { return isNull(p) || i < 0 || i >= p->length ? 0 : p->elements()[i]; }

// Skips the paint when either the instance or the graphics is missing.
void paintShown(Graphics* g, ASpriteInstance* i) {
    if (i != nullptr && !isNull(g)) i->paint(g);
}

// Passes the arguments on in the order Game::paintFrameWithGraphics takes them, sprite before
// graphics.
void paintFrameAt(Graphics* g, ASprite* s, int32_t frame, int32_t x, int32_t y, int32_t flags) {
    Game::paintFrameWithGraphics(s, g, frame, x, y, flags);
}

// The palette emitter slot n's particles are painted in: element 13 of its record, which a homing
// pickup sets (Game::startObjectSound).
int32_t emitterPalette(int32_t n) {
    // A missing or short record gives palette 0.
    return at(mrc::elementOrNull<IntArray>(Game::objects.s_slotRecords, n), 13);
}

}  // namespace

// ---- the dispatcher ----

void CObject::drawByKind(Graphics* g, bool layered) {
    // An object without an instance paints nothing.
    ASpriteInstance* instance = isNull(m_sprite) ? nullptr : m_sprite;
    if (instance == nullptr) return;
    ASprite* sprite = isNull(instance->sprite) ? nullptr : instance->sprite;
    const ObjectType t = m_type;
    const ObjectTypeRow& row = objectType(t);
    // A missing sprite stops the paint unless the type row's traits allow painting without one.
    if (sprite == nullptr && (row.traits & kPaintsWithoutSprite) == 0) return;
    IntArray* p = m_params;
    // The layer offset applied here is undone by computeLayerOffsetAlt at the end with the same
    // arguments; no path returns between the two.
    Game::computeLayerOffset(instance, t, layered ? 1 : 0, p);

    // Player and prop always count as player-like, an actor only while visible; every other type
    // with a sprite gets its palette from its type key param instead.
    const bool playerLike =
        t == ObjectType::kPlayer || t == ObjectType::kProp || (t == ObjectType::kActor && isVisibleState());
    if (t != ObjectType::kPlayer && t != ObjectType::kProp && t != ObjectType::kActor && sprite != nullptr)
        sprite->setPalette(Game::getTypeKeyParam(this));
    bool clipped = false;
    int32_t clip[4] = {};
    if (playerLike) {
        const KindPaintStatics& k = Game::kindPaint;
        // The player clip applies only while switched on with both the graphics and the rectangle
        // present; the current clip is saved and restored after the type painter, and the map
        // rectangle is moved by the camera, so x 400 with the camera at 350 clips from screen x
        // 50.
        if (t == ObjectType::kPlayer && k.s_playerClipOn && !isNull(g) && !isNull(k.s_playerClipRect)) {
            clip[0] = g->getClipX(), clip[1] = g->getClipY(), clip[2] = g->getClipWidth(), clip[3] = g->getClipHeight();
            clipped = true;
            g->clipRect(at(k.s_playerClipRect, 0) - (Game::mathStatics.s_cameraX >> kFixed),
                        at(k.s_playerClipRect, 1) - (Game::mathStatics.s_cameraY >> kFixed), at(k.s_playerClipRect, 2),
                        at(k.s_playerClipRect, 3));
        }
        if (sprite != nullptr) sprite->setModuleMapping(param(PARAM_MODULE_MAPPING));
        bool region = false;
        // The region frame is painted for the player only in top view and outside climbing,
        // hanging, airborne and attack item sequences 7 and 8; for a prop with region frame 1 in
        // top view; and for an actor visible outside state 5 with move mode 0.
        if (t == ObjectType::kPlayer) {
            const int32_t state = statics.s_playerState, sequence = statics.s_itemSequence;
            region = state != PlayerState::kClimb && state != PlayerState::kHang && state != PlayerState::kAirborne &&
                     !(state == PlayerState::kAttack && (sequence == 7 || sequence == 8)) &&
                     Game::stateStatics.s_playMode == PlayMode::kTopView;
        } else if (t == ObjectType::kProp) {
            region = param(PropField::kRegionFrame) == 1 && Game::stateStatics.s_playMode == PlayMode::kTopView;
        } else {
            region = isVisibleNotState5() && param(ActorField::kMoveMode) == 0;
        }
        if (region)
            paintFrameAndCheckRegion(g, getAnimForDirection(t, this), instance->x >> kFixed, instance->y >> kFixed, 0);
        // The type property palette is set after the region frame, so that frame is painted with
        // the palette the sprite already had.
        if (sprite != nullptr) sprite->setPalette(getTypeProperty(this));
    }

    // The per-type painter from the type table does the actual paint.
    row.paint(g, this);
    if (clipped) g->setClip(clip[0], clip[1], clip[2], clip[3]);
    Game::computeLayerOffsetAlt(instance, t, layered ? 1 : 0, p);
}

// ---- painters of objects ----

void CObject::paintDoor(Graphics* g, CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    // Switchable doors paint plainly; the rest paint with the glint effect at the door's glint x,
    // 20 pixels wide, and the flag is cleared afterward so later paints don't glint.
    if (o->param(DoorField::kSwitchable) != 0) {
        paintShown(g, o->m_sprite);
        return;
    }
    Game::setFlags(kEffectGlint);
    Game::setTableInt(kGlintRow, 0, o->param(DoorField::kGlintX));
    Game::setTableInt(kGlintRow, 1, kGlintWidth);
    paintShown(g, o->m_sprite);
    Game::clearFlag(kEffectGlint);
}

int32_t CObject::paintPart(int32_t i, int32_t x, int32_t y, Graphics* g) {
    // Returns the index while the part's animation runs and -1 once it has ended; a negative index
    // or an empty slot comes back unchanged.
    if (i < 0) return i;
    ASpriteInstance* e = mrc::elementOrNull<ASpriteInstance>(statics.s_effectInstances, i);
    if (e == nullptr) return i;
    // The rectangle row comes from this object's kind; a missing or short row reads as 0.
    ShortArray* r = mrc::elementOrNull<ShortArray>(Game::kindPaint.s_kindRects, param(PARAM_KIND));
    auto rect = [&](int32_t k) { return isNull(r) || k >= r->length ? 0 : int32_t(r->elements()[k]); };
    // The part sits half the rect's width right of its x offset and half its height above its y
    // offset: rect (4, -10, 20, 30) puts it 14 pixels right and 25 pixels up.
    e->x = x + ((std::abs(rect(2) / 2) + rect(0)) << kFixed);
    e->y = y + ((rect(1) - std::abs(rect(3) / 2)) << kFixed);
    paintShown(g, e);
    // The frame is painted before the end check, so the last frame still shows once; an ended part
    // keeps aframe at last minus first, not below 0, and has no animation.
    if (e->isAnimEnded()) {
        e->aframe = std::max(0, e->getCurrentAnimLastFrame() - e->getCurrentAnimFirstFrame());
        e->anim = -1;
        return -1;
    }
    // Otherwise the animation advances one step for the next paint.
    e->updateAnim();
    return i;
}

void CObject::paintInstance(Graphics* g, CObject* o) {
    if (!isNull(o) && !isNull(o->m_sprite)) paintShown(g, o->m_sprite);
}

void CObject::paintKind80(Graphics* g, CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    ASpriteInstance* instance = o->m_sprite;
    // The instance is painted first; the part and the overlay are drawn over it.
    paintShown(g, instance);
    ASprite* sprite = isNull(instance->sprite) ? nullptr : instance->sprite;
    const int32_t ox = instance->x >> kFixed, oy = instance->y >> kFixed;
    const int32_t phase = o->param(BossField::kPhase);
    // In any phase but 9 and 10 the current part is drawn at the instance's last rect: side 0 with
    // animation 74, side 1 with animation 75, both at the stretch frame; other sides draw nothing.
    if (o->param(BossField::kCurrentPart) >= 0 && phase != 9 && phase != 10 && sprite != nullptr) {
        CObject* templ = objectAtOrNull(Game::objects.s_templates, o->param(BossField::kCurrentPart));
        const int32_t n = instance->getRectCount();
        IntArray* r = Game::getSpriteRect(instance, n - 1, true);
        if (templ != nullptr && !isNull(r)) {
            const int32_t rx = r->elements()[0] + ox, ry = r->elements()[1] + oy;
            const int32_t side = templ->param(PlatformPartField::kSide);
            if (side == 0 || side == 1)
                sprite->paintAFrameWithGraphics(g, side == 0 ? 74 : 75, o->param(BossField::kStretchFrame), rx, ry,
                                                instance->flags);
        }
    }
    // In phase 10 with interaction mode 0 the overlay sits at the instance, lowered by the top of
    // module 0 of the current frame; a missing rect lowers it by 0.
    if (phase == 10 && statics.s_interactionMode == 0) {
        ASpriteInstance* overlay = hudInstance(kTemplateOverlayInstance);
        IntArray* top = instance->getFModuleRect(instance->aframe, 0, false);
        if (overlay != nullptr) {
            overlay->x = instance->x;
            overlay->y = instance->y + (at(top, 1) << kFixed);
            paintShown(g, overlay);
        }
    }
}

void CObject::paintKind81(Graphics* g, CObject* o) {
    if (isNull(o)) return;
    paintInstance(g, o);
    ObjectArray* linked = Game::objects.s_type15Objects;
    // The shown slab from s_type15Objects is painted over the object; without one nothing more is
    // drawn.
    CObject* l = objectAtOrNull(linked, o->param(PlatformPartField::kShownSlab));
    if (l == nullptr || isNull(l->m_sprite)) return;
    ASpriteInstance* li = l->m_sprite;
    // A nonzero mode takes the position of the slab named by kSlab; a missing one leaves the shown
    // slab where it was.
    if (o->param(PlatformPartField::kMode) != 0) {
        CObject* place = objectAtOrNull(linked, o->param(PlatformPartField::kSlab));
        if (place != nullptr && !isNull(place->m_sprite)) {
            li->x = place->m_sprite->x;
            li->y = place->m_sprite->y;
        }
    } else {
        // Mode 0 takes the position from the short table: entry 2 of the base type, when not
        // negative, names the entry whose first two shorts give the pixel position, otherwise the
        // base type's own entry does.
        const int32_t b = o->getBaseType();
        const int32_t linkedEntry = Game::getShortAt(b, 2);
        const int32_t e = linkedEntry >= 0 ? linkedEntry : b;
        li->x = Game::getShortAt(e, 0) << kFixed;
        li->y = Game::getShortAt(e, 1) << kFixed;
    }
    // The slab's layer offset is applied around its paint and removed after, as in drawByKind.
    Game::computeLayerOffset(li, l->m_type, 1, l->m_params);
    paintShown(g, li);
    Game::computeLayerOffsetAlt(li, l->m_type, 1, l->m_params);
}

void CObject::paintKind86(Graphics* g, CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    // The mode comes from the level record and is then written whole, 0-3, by Game::setObjectAiMode
    // and the flyer's own reset and chase. Nothing sets the field's high half on a flyer (the
    // pushed-aside bit Game::orParam18High sets there is an actor's); the mode is its low half.
    const int32_t state = o->param(CirclingFlyerField::kAiMode) & 0xFFFF;
    // Only modes 1 and 2 are painted; any other mode draws nothing.
    if (state != 1 && state != 2) return;
    // Two passes: the instance with the first effect params, then sprite frame 0 at the same spot
    // with the next two; the params flag is cleared after each pass.
    o->setPaintEffectParams(CirclingFlyerField::kEffects, CirclingFlyerField::kEffects);
    paintShown(g, o->m_sprite);
    Game::clearFlag(kEffectParams);
    o->setPaintEffectParams(CirclingFlyerField::kEffects + 1, CirclingFlyerField::kEffects + 2);
    ASpriteInstance* instance = o->m_sprite;
    if (!isNull(instance->sprite))
        paintFrameAt(g, instance->sprite, 0, instance->x >> kFixed, instance->y >> kFixed, 0);
    Game::clearFlag(kEffectParams);
}

void CObject::paintKind87(Graphics* g, CObject* o) {
    // Mode 6 hides the barrier.
    if (!isNull(o) && o->param(BarrierField::kMode) != 6) paintInstance(g, o);
}

void CObject::paintKind88(Graphics* g, CObject* o) {
    // Painted only while flying is exactly 1, with its effect params set around the one paint.
    if (isNull(o) || o->param(SlotFlyerField::kFlying) != 1) return;
    o->setPaintEffectParams(SlotFlyerField::kEffect, SlotFlyerField::kEffect);
    paintInstance(g, o);
    Game::clearFlag(kEffectParams);
}

void CObject::paintKind69(Graphics* g, CObject* o) {
    if (isNull(o)) return;
    // Mode 0 paints plainly; in mode 1, phases 1 and 2 paint plainly, phases 3 to 7 paint with
    // attachments on animation 37, 36 or 38, and phases 4 and 5 add the prompt box; any other mode
    // or phase paints nothing.
    if (o->param(PickupField::kMode) == 0) {
        paintInstance(g, o);
        return;
    }
    if (o->param(PickupField::kMode) != 1) return;
    switch (o->param(PickupField::kPhase)) {
        case 1: case 2: paintInstance(g, o); break;
        case 3: paintWithAttachments(g, o, 37); break;
        case 4: case 5:
            paintWithAttachments(g, o, 37);
            Game::paintPromptBox(g);
            break;
        case 6: paintWithAttachments(g, o, 36); break;
        case 7: paintWithAttachments(g, o, 38); break;
        default: break;
    }
}

void CObject::paintWithAttachments(Graphics* g, CObject* o, int32_t anim) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    ASpriteInstance* instance = o->m_sprite;
    paintShown(g, instance);
    ASprite* sprite = isNull(instance->sprite) ? nullptr : instance->sprite;
    if (sprite == nullptr) return;
    const int32_t ox = instance->x >> kFixed, oy = instance->y >> kFixed;
    // Item kind 2, for example, uses frame 148.
    const int32_t frame = o->param(PickupField::kItemKind) + kAttachmentFrameBase;
    const int32_t markers = statics.s_markerCount;
    // With items on the current frame of anim and a marker count above 0, every module of the
    // attachment frame is painted at each of the first markers rects, so with 2 markers at rects 0
    // and 1.
    if (sprite->getFlippedItemCount(anim, instance->aframe) > 0 && markers > 0) {
        ASprite::setGraphics(g);
        for (int32_t k = 0; k < markers; ++k) {
            IntArray* r = ASprite::getAFrameRectTemp(sprite, anim, instance->aframe, k, false);
            const int32_t x = at(r, 0) + ox, y = at(r, 1) + oy;
            for (int32_t m = 0; m < sprite->getFModuleCount(frame); ++m) sprite->paintFModule(frame, m, x, y, 0);
        }
    }
    // The item count comes from the running animation when time and anim are both set, else from
    // the plain frame; with no items the whole frame is skipped.
    int32_t n = 0;
    if (instance->time >= 0 && instance->anim >= 0) n = sprite->getFlippedItemCount(instance->anim, instance->aframe);
    else if (instance->aframe >= 0) n = sprite->getItemCount(instance->aframe);
    if (n <= 0) return;
    // The whole attachment frame then goes at the rect numbered markers, the one after the marker
    // rects: rect 2 with 2 markers.
    IntArray* r = Game::getSpriteRect(instance, markers, true);
    if (!isNull(r)) paintFrameAt(g, sprite, frame, r->elements()[0] + ox, r->elements()[1] + oy, 0);
}

// ---- painters of instances ----

void CObject::paintRepeatedToScreenEdge(Graphics* g, ASpriteInstance* i, IntArray* p) {
    if (isNull(i)) return;
    paintShown(g, i);
    // Copies overlap by one pixel: a strip 64 pixels wide steps 63.
    const int32_t step = (at(p, StripField::kWidth) >> kFixed) - 1;
    if (step < 1) return;  // a step below one pixel would never reach the edge
    const int32_t x = i->x;
    // Copies go rightward until the next start passes the screen edge: from x 10 they land at 73,
    // 136 and on up to 766, then 829 ends the loop; the saved x is put back afterward.
    for (int32_t px = (x >> kFixed) + step; px < kScreenWidth + 1; px += step) {
        i->x = px << kFixed;
        paintShown(g, i);
    }
    i->x = x;
}

void CObject::paintKind61(Graphics* g, ASpriteInstance* i, IntArray* p) {
    using F = DelayedTriggerField;
    if (isNull(i)) return;
    // State 2 paints the full instance, state 1 a frame of the charge animation chosen by elapsed
    // time; any other state draws nothing.
    const int32_t state = at(p, F::kState);
    if (state == 2) {
        paintShown(g, i);
        return;
    }
    if (state != 1 || isNull(i->sprite)) return;
    const int32_t anim = at(p, F::kChargeAnim);
    const int32_t last = i->sprite->getAnimLength(anim) - 1;
    const int32_t elapsed = Game::getTimerElapsed(at(p, F::kTimer));
    // The same time ratio dropByCharge uses: d shrinks as time passes, so the frame f grows,
    // capped at the animation's last frame; with no elapsed time the frame is 0.
    const int32_t d = elapsed > 0 ? (at(p, F::kChargeMs) << kFixed) / elapsed : 0;
    const int32_t f = d > 0 ? (last * 16384) / d : 0;
    i->sprite->paintAFrameWithGraphics(g, anim, std::min(last, f), i->x >> kFixed, i->y >> kFixed, 0);
}

void CObject::paintKind300(Graphics* g, ASpriteInstance* i, IntArray* p) {
    // Painted only while active is exactly 1, so missing params, read as 0, skip it.
    if (isNull(i) || at(p, ShotField::kActive) != 1) return;
    const bool tint = at(p, ShotField::kTinted) != 0;
    // The tint flag is set just for this paint and cleared after it.
    if (tint) Game::setFlags(kEffectTint);
    if (!isNull(i->sprite)) {
        // Module mapping and palette are set from this shot's params before every paint.
        i->sprite->setModuleMapping(at(p, ShotField::kModuleMapping));
        i->sprite->setPalette(at(p, ShotField::kPalette));
    }
    paintShown(g, i);
    if (tint) Game::clearFlag(kEffectTint);
}

void CObject::paintKind302(Graphics* g, ASpriteInstance* i, IntArray* p) {
    // A non-negative start timer holds the effect back; missing params hide it too, since active
    // then reads 0.
    if (isNull(i) || at(p, EffectField::kActive) != 1 || at(p, EffectField::kStartTimer) >= 0) return;
    const bool tint = (at(p, EffectField::kPaintFlags) & kEffectTint) != 0;
    if (tint) Game::setFlags(kEffectTint);
    if (!isNull(i->sprite)) {
        // A negative palette or mapping keeps what the sprite already has.
        if (at(p, EffectField::kPalette) >= 0) i->sprite->setPalette(at(p, EffectField::kPalette));
        if (at(p, EffectField::kModuleMapping) >= 0) i->sprite->setModuleMapping(at(p, EffectField::kModuleMapping));
    }
    paintShown(g, i);
    if (tint) Game::clearFlag(kEffectTint);
}

void CObject::paintKind306Effects(Graphics* g, ASpriteInstance* i, IntArray* p) {
    if (isNull(i) || at(p, HitEffectField::kActive) != 1) return;
    // The level row takes twice the chain count, e.g. 6 for a chain of 3; both flags are cleared
    // together after the paint.
    Game::setFlags(kEffectTint | kEffectLevel);
    Game::setTableInt(kLevelRow, 0, 2 * Game::hudStatics.s_chainCount);
    paintShown(g, i);
    Game::clearFlag(kEffectTint | kEffectLevel);
}

void CObject::paintEmitterParticles(Graphics* g, ASpriteInstance*, IntArray* p) {
    // A negative slot means no emitter is attached.
    if (at(p, ParticleEmitterField::kSlot) >= 0) Game::paintEmitter(g, at(p, ParticleEmitterField::kSlot));
}

void CObject::paintKind50(Graphics* g, ASpriteInstance* i, IntArray* p) {
    if (isNull(i)) return;
    // The cell grid and the group sprite are looked up by the layer's slot and group; if either is
    // missing nothing is painted.
    auto* grid = mrc::elementOrNull<ObjectArray>(statics.s_layerMaps, at(p, TileLayerField::kSlot));
    auto* sprite = mrc::elementOrNull<ASprite>(statics.s_layerGroupValues, at(p, TileLayerField::kGroup));
    if (grid == nullptr || sprite == nullptr) return;
    sprite->setPalette(at(p, TileLayerField::kPalette));
    // A negative offset starts the source inside the layer; a positive one the screen.
    auto window = [](int32_t offset, int32_t screen, int32_t& src, int32_t& dst, int32_t& size) {
        if (offset < 0) {
            src = -offset >> kFixed, dst = 0, size = screen;
        } else {
            src = 0, dst = offset >> kFixed, size = screen - (offset >> kFixed);
        }
    };
    int32_t sx, dx, w, sy, dy, h;
    window(i->x, kScreenWidth, sx, dx, w);
    window(i->y, kScreenHeight, sy, dy, h);
    // Tile-mode sprites are painted through GameTiles; otherwise a failed clipped paint leaves the
    // layer unpainted and is reported.
    if (sprite->tileMode) {
        GameTiles::paintTileLayerA(g, grid, sprite, i, sx, sy, dx, dy, w, h);
    } else if (!Game::paintClippedFrame(g, grid, sprite, sx, sy, dx, dy, w, h)) {
        // The cells or the sprite may be the damaged one: the line names both.
        mrc::reportDataFault("CObject::paintKind50",
                             mrc::entryWithPart(Game::footprintCellsEntry(at(p, TileLayerField::kSlot)), "sprite",
                                                Game::spriteEntry(sprite)),
                             "a cell names a frame past the %d of its sprite: the cell is not painted",
                             lengthOf(sprite->frameModuleCount));
    }
}

// ---- Game's painters of objects ----

void Game::paintEmitter(Graphics* g, int32_t n) { paintParticles(g, n, emitterPalette(n)); }

void Game::paintPlayerShadow(Graphics* g) {
    // A negative shadow index means no shadow; the shadow takes the layer offset for no type and
    // no params, removed after the paint.
    if (CObject::statics.s_shadowIndex < 0) return;
    ASpriteInstance* shadow = hudInstance(kShadowInstance);
    if (shadow == nullptr) return;
    computeLayerOffset(shadow, ObjectType::kNone, 1, nullptr);
    paintShown(g, shadow);
    computeLayerOffsetAlt(shadow, ObjectType::kNone, 1, nullptr);
}

void Game::paintHudObject(Graphics* g, CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    const int32_t mode = stateStatics.s_playMode;
    using F = InteractZoneField;
    auto p = [&](int32_t i) { return o->param(i); };
    const KindPaintStatics& k = kindPaint;
    // The marker shows in three cases: a live zone in top view while neither marker block is set,
    // a live zone of kind 1 in side view while the player stands, or a kind 0 zone in side view
    // with kInHint at 1, live or not.
    const bool live = p(CObject::PARAM_ENABLED) == 1 && p(F::kWasInside) == 1;
    const bool shown =
        (live && mode == PlayMode::kTopView && !k.s_markerBlockA && !k.s_markerBlockB) ||
        (live && mode == PlayMode::kSideView && p(F::kKind) == 1 &&
         CObject::statics.s_playerState == PlayerState::kStand) ||
        (mode == PlayMode::kSideView && p(F::kKind) == 0 && p(F::kInHint) == 1);
    ASpriteInstance* marker = hudInstance(kMarkerInstance);
    if (!shown || marker == nullptr) return;
    // Placed relative to the camera at the zone's horizontal middle: a zone 40 pixels wide at x
    // 300 with the camera at 100 puts the marker at 220 pixels.
    marker->x = ((p(F::kWidth) >> 1) << kFixed) - mathStatics.s_cameraX + o->m_sprite->x;
    marker->y = o->m_sprite->y - mathStatics.s_cameraY;
    paintShown(g, marker);
}

void Game::setPlayerClipRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    KindPaintStatics& k = kindPaint;
    // The array is made on first use; if that fails the call does nothing.
    if (isNull(k.s_playerClipRect)) k.s_playerClipRect = mrc::newIntArray(4);
    if (isNull(k.s_playerClipRect)) return;
    int32_t* r = k.s_playerClipRect->elements();
    r[0] = x, r[1] = y, r[2] = w, r[3] = h;
    // A width or height of 0 or less switches the clip off but keeps the stored values.
    k.s_playerClipOn = w > 0 && h > 0;
}
