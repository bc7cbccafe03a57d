// The world painting pass: one frame of the level's objects over the map, in the display list's
// painter's order (deferring the objects that must stand above the screen smear), the boxes of the
// objects behind foreground cells, then the effect objects, the player-centred overlays, the HUD
// and the full-screen layers. Nothing here allocates: rectangles are the instances' own. Game
// thread only.
#include <algorithm>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/hud_gauge_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/support/frame_state.h"
#include "game/support/hud_instances.h"
#include "game/support/object_checks.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"

namespace {

using Graphics = Game::Graphics;

// The paintEffectFlags bit that turns the screen smear on; smearOn also needs the effect pixel
// buffer, so the bit alone does not count as smear on.
constexpr int32_t kSmearBit = 0x80;
constexpr int32_t kHudLayout = 6, kHudTextA = 2, kHudTextB = 3, kPanelRow = 10;
constexpr int32_t kItemInstance = 25, kGoalArrowInstance = 14, kSpotInstance = 22;
// Phases of s_overlayAnimPhase that recompute the fade. Any other phase of zero or more paints
// with the alpha last stored. A negative phase paints no overlay.
constexpr int32_t kFadeIn = 0, kFadeOut = 2;
// The fade's top level; paintPlayerSpotOverlay shifts the level into the top byte of s_fadeAlpha.
constexpr int32_t kFadeMax = 127;

bool smearOn() {
    return (GameBase::statics.paintEffectFlags & kSmearBit) != 0 && !isNull(ASprite::statics.effectPixelBuffer);
}

int32_t gameState() { return GameOverlay::overlayStatics.s_gameState; }
int32_t subState() { return GameOverlay::overlayStatics.s_gameSubState; }

// The objects that must come out above the smear (or the death scene): painted after it.
bool paintedLater(CObject* o) {
    // Only players, actors and bosses can be deferred, each through its own kPaintedAbove param;
    // every other type is drawn in list order.
    switch (o->m_type) {
        case ObjectType::kPlayer: return o->param(PlayerField::kPaintedAbove) != 0;
        case ObjectType::kActor: return o->param(ActorField::kPaintedAbove) != 0;
        case ObjectType::kBoss: return o->param(BossField::kPaintedAbove) != 0;
        default: return false;
    }
}

// Painted, but with no box to keep behind the foreground.
bool skipsRegion(CObject* o) {
    // Tile layers never register a box. The five part types skip it only while raised, and gauge
    // pickups only in gameplay sub-state 2.
    switch (o->m_type) {
        case ObjectType::kTileLayer: return true;
        case ObjectType::kLinkedPart: case ObjectType::kMeter: case ObjectType::kParallaxStrip:
        case ObjectType::kPushBlock:
        case ObjectType::kHook: return o->param(PartField::kRaised) != 0;
        case ObjectType::kGaugePickup: return gameState() == GameInput::kStateGameplay && subState() == 2;
        default: return false;
    }
}

// Whether the object's box repaints the foreground cells over it with the alternate masks.
int32_t regionFlag(CObject* o) {
    const ObjectType type = o->m_type;
    // Actors get 1 unless they move in mode 2 or the level plays in side view. Of the other types
    // only players and effects get 1, and never in side view, so a prop always gets 0.
    if (type == ObjectType::kActor)
        return o->param(ActorField::kMoveMode) == 2 || playMode() == PlayMode::kSideView ? 0 : 1;
    if (playMode() == PlayMode::kSideView) return 0;
    return type == ObjectType::kPlayer || type == ObjectType::kEffect ? 1 : 0;
}

void registerRegion(Graphics* t, CObject* o, int32_t r) {
    // Players register through their own layered paint, with the same flag.
    if (o->m_type == ObjectType::kPlayer) {
        o->paintLayered(t, r);
        return;
    }
    ASpriteInstance* instance = o->m_sprite;
    if (isNull(instance)) return;
    IntArray* rect = instance->getRect();
    if (isNull(rect) || rect->length < 4) return;
    // The instance's own array, recomputed by every call: read before anything measures again.
    const int32_t* e = rect->elements();
    const int32_t left = e[0], top = e[1], right = e[2], bottom = e[3];
    // The last argument is the move mode for actors and the play mode for every other type; the
    // instance's y goes before its x in the call.
    const int32_t last = o->m_type == ObjectType::kActor ? o->param(ActorField::kMoveMode) : playMode();
    Game::paintForegroundCells(t, left, top, right, bottom, instance->y >> kFixed, instance->x >> kFixed, r != 0, last);
}

}  // namespace

void Game::paintWorld(Graphics* g) {
    if (noGraphics(g)) return;
    // World objects and their boxes go to t, the smear target; the layers after the smear go to g.
    Graphics* t = smearTarget(g);
    // The deferred list is emptied here and refilled by the loop below; paintDeferredObjects later
    // reads it by display index.
    clearSparks();
    // Decided once per frame: with the smear on, in the death state, or with s_deferAll at 1, the
    // objects paintedLater selects are held back.
    const bool defers = smearOn() || gameState() == kStateDeath || paintStatics.s_deferAll == 1;
    const FlowStatics& f = flowStatics;
    // Objects are visited in display-list order, so later entries paint over earlier ones. A
    // deferred object still registers its box at its place in that order; only its drawing waits.
    for (int32_t i = 0; i < f.s_displayCount; ++i) {
        CObject* o = objectAtOrNull(f.s_displayList, i);
        if (o == nullptr) continue;
        if (defers && paintedLater(o)) addSpark(i);
        else o->drawByKind(t, true);
        if (skipsRegion(o)) continue;
        registerRegion(t, o, regionFlag(o));
    }

    // The item sprite is painted on g, not on the smear target.
    if (CObject::statics.s_playerState == PlayerState::kSpecial && objects.s_currentItem == 0)
        if (ASpriteInstance* item = hudInstance(kItemInstance)) item->paint(g);

    // The camera in pixels: a touch trigger whose sprite sits at pixel x 300, with the camera at
    // 100, paints its rectangle at screen x 200.
    const int32_t cx = mathStatics.s_cameraX >> kFixed, cy = mathStatics.s_cameraY >> kFixed;
    ObjectArray* effects = objects.s_scriptObjects;
    // Of the script objects, only touch triggers with a sprite and interact zones are painted;
    // null entries and other types are passed over.
    for (int32_t i = 0; !isNull(effects) && i < effects->length; ++i) {
        CObject* e = objectAtOrNull(effects, i);
        if (e == nullptr) continue;
        if (e->m_type == ObjectType::kTouchTrigger && !isNull(e->m_sprite))
            CObject::paintColourRect(t, e->m_params, (e->m_sprite->x >> kFixed) - cx, (e->m_sprite->y >> kFixed) - cy);
        else if (e->m_type == ObjectType::kInteractZone)
            paintHudObject(t, e);
    }

    // The shadow and the target sign land on the smear target before paintScreenSmear. The
    // deferred objects follow on g, so they stand above the smear.
    paintPlayerShadow(t);
    paintTargetSign(t);
    paintScreenSmear(g);
    paintDeferredObjects(g);
    paintOverlayObjects(g);
    // The HUD layer is left out while the letterbox is active.
    if (paintStatics.s_letterboxActive == 0) paintHudLayer(g);
    CObject* selected = isNull(objects.s_selectedObject) ? nullptr : objects.s_selectedObject;
    // The HUD instance needs a selected object, sub-state 0 and a player who is not hanging.
    if (selected != nullptr && subState() == 0 && CObject::statics.s_playerState != PlayerState::kHang)
        paintHudInstance(g);
    paintSidePanel(g);
    paintSlidingBanner(g);
    const InteractionStatics& in = interaction;
    CObject* highlight = isNull(in.s_indicatorTarget) ? nullptr : in.s_indicatorTarget;
    // The goal arrow shows for an indicator target other than the selected object, or for an
    // indicator point whose x is zero or more.
    if ((highlight != nullptr && highlight != selected) || in.s_indicatorPointX >= 0)
        if (ASpriteInstance* arrow = hudInstance(kGoalArrowInstance)) arrow->paint(g);

    // The caller's clip is saved and the full screen opened for the score board, the spot overlay,
    // the menu commands and the particles; the clip is put back at the end.
    const int32_t clipX = g->getClipX(), clipY = g->getClipY(), clipW = g->getClipWidth(), clipH = g->getClipHeight();
    g->setClip(0, 0, kScreenWidth, kScreenHeight);
    paintScoreBoard(g);
    paintPlayerSpotOverlay(g);
    const int32_t sub = subState();
    // Menu commands run only in sub-states 1, 3 and 4.
    if (sub == 1 || sub == 3 || sub == 4) handleMenuCommand(g);
    paintRandomParticles(g);
    g->setClip(clipX, clipY, clipW, clipH);
}

void Game::paintDeferredObjects(Graphics* g) {
    const GameObjectStatics& s = objects;
    // Returns at once unless the smear is on and the deferred list holds entries.
    if (!smearOn() || s.s_sparkCount < 1 || isNull(s.s_sparkList)) return;
    // Bounded by both the count and the array's length. Each entry is a display-list index that
    // paintWorld recorded this frame, so the display list must not change in between; negative
    // entries are passed over.
    for (int32_t k = 0; k < s.s_sparkCount && k < s.s_sparkList->length; ++k) {
        const int32_t index = s.s_sparkList->elements()[k];
        if (index < 0) continue;
        if (CObject* o = objectAtOrNull(flowStatics.s_displayList, index)) o->drawByKind(g, true);
    }
}

void Game::paintOverlayObjects(Graphics* g) {
    // Only entries whose PickupField::kMode is 1 are drawn, on g, after the smear.
    ObjectArray* list = objects.s_type69Objects;
    for (int32_t i = 0; !isNull(list) && i < list->length; ++i)
        if (CObject* o = objectAtOrNull(list, i); o != nullptr && o->param(PickupField::kMode) == 1)
            o->drawByKind(g, true);
}

void Game::paintHudLayer(Graphics* g) {
    // Two text elements of layout 6 at the origin, then the popup except in sub-state 2.
    paintLayoutSprite(g, kHudLayout, kHudTextA, 0, 0, false);
    paintLayoutSprite(g, kHudLayout, kHudTextB, 0, 0, false);
    if (subState() != 2) paintPopup(g);
    // Layout elements and popups leave a sprite in the palette they chose: the rest of the HUD
    // paints the first sprite in its first palette.
    ASprite* first = spriteIn(stateStatics.s_sprites, 0);
    if (!isNull(first) && first->paletteCount > 0) first->setPalette(0);
    const HudStatics& h = hudStatics;
    // The side panel paints only while its motion value is 0 or 1, at the position hudGauges
    // holds.
    if (h.s_hudPanelMotion == 0 || h.s_hudPanelMotion == 1)
        paintHudPanel(g, hudGauges.s_hudPanelPos, getTableEntry2(kHudLayout, kPanelRow), true);
    const int32_t item = objects.s_currentItem;
    // The popup icon needs no letterbox, a sub-state other than 2 and a current item from 0 to 4.
    if (paintStatics.s_letterbox == 0 && subState() != 2 && item >= 0 && item <= 4)
        paintPopupIcon(g, item, objects.s_nextItem);
}

void Game::paintPlayerSpotOverlay(Graphics* g) {
    HudStatics& h = hudStatics;
    const int32_t mode = h.s_overlayAnimPhase;
    // For example, a duration of 1000 and an elapsed 250 make a a quarter of 1 << kFixed, a
    // percentage of 25 and a level of 25 * 127 / 100 = 31. That is stored as 31 << 24 fading in,
    // or 96 << 24 fading out. Capping elapsed at the duration keeps the level within 0..127.
    if (mode == kFadeIn || mode == kFadeOut) {
        const int32_t d = h.s_overlayAnimDuration;
        const int32_t e = getTimerElapsed(h.s_overlayAnimTimer);
        // A fade without a length is complete at once.
        const int32_t a = d <= 0 ? 1 << kFixed : (std::min(e, d) << kFixed) / d;
        const int32_t level = ((a * 100) >> kFixed) * kFadeMax / 100;
        h.s_fadeAlpha = (mode == kFadeIn ? level : kFadeMax - level) << 24;
    }
    // A negative phase stops here, with no fade update and no overlay painted.
    if (mode < 0) return;
    CObject* player = isNull(objects.s_player) ? nullptr : objects.s_player;
    ASpriteInstance* spot = hudInstance(kSpotInstance);
    if (noGraphics(g)) return;
    // The overlay fill comes first, then the spot and the player over it.
    fillOverlay(h.s_fadeAlpha);
    const int32_t clipX = g->getClipX(), clipY = g->getClipY(), clipW = g->getClipWidth(), clipH = g->getClipHeight();
    g->setClip(0, 0, kScreenWidth, kScreenHeight);
    // The spot follows the player's sprite position, copied in fixed units, before its layer
    // offset is worked out.
    if (spot != nullptr) {
        if (player != nullptr && !isNull(player->m_sprite)) {
            spot->x = player->m_sprite->x;
            spot->y = player->m_sprite->y;
        }
        computeLayerOffset(spot, ObjectType::kNone, 1, nullptr);
        // isAnimEnded pins an ended animation to its last frame.
        const bool heldOut = mode == kFadeOut && spot->isAnimEnded();
        if (!heldOut) spot->paint(g);
    }
    if (player != nullptr) player->drawByKind(g, true);
    // The spot's animation advances after its paint, once per call.
    if (spot != nullptr) spot->updateAnim();
    g->setClip(clipX, clipY, clipW, clipH);
}
