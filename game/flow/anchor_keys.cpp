// The draw-order keys by which objects are filed into the per-frame display lists.
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "game/support/object_checks.h"
#include "runtime/core/arrays.h"

namespace {

// The priority a raised part or door takes in place of its draw layer.
constexpr int32_t kTop = 11;                  // the priority of a part raised to the top
// Added to the position key of a raised part or door, and of every shot.
constexpr int32_t kRaisedKey = 123680;        // the position key's offset of a raised part
constexpr int32_t kOtherPriority = 1;

// Resolves the index that a gauge pickup or a hit area keeps in its params against the
// attached-object list.
CObject* attached(int32_t i) { return objectAtOrRaise(Game::objects.s_attachedObjects, i); }

// A part's priority: the top when it is raised, else its draw layer.
int32_t partPriority(CObject* o) { return o->param(PartField::kRaised) == 1 ? kTop : o->param(PartField::kDrawLayer); }

// Fixed priorities are 5 for the player, 8 for shots, particle emitters and hit effects, 6 for
// homing pickups and 1 for unlisted types; the others read a param. A gauge pickup borrows its
// attached part's priority and falls back to 1 without a part.
int32_t layeredPriority(CObject* o) {
    switch (o->m_type) {
        case ObjectType::kPlayer: return 5;
        case ObjectType::kProp:
        case ObjectType::kPropCopy: return o->param(PropField::kPriority);
        case ObjectType::kActor: return o->param(ActorField::kLevel);
        case ObjectType::kLinkedPart: case ObjectType::kMeter: case ObjectType::kParallaxStrip:
        case ObjectType::kPushBlock: case ObjectType::kHook: return partPriority(o);
        case ObjectType::kDoor: return o->param(DoorField::kRaised) == 1 ? kTop : o->param(DoorField::kDrawLayer);
        case ObjectType::kGaugePickup:
            if (o->param(GaugePickupField::kAttachedPart) >= 0)
                if (CObject* link = attached(o->param(GaugePickupField::kAttachedPart))) return partPriority(link);
            return kOtherPriority;
        case ObjectType::kSpikes: return o->param(SpikesField::kDrawLayer);
        case ObjectType::kTileLayer: return o->param(TileLayerField::kDrawLayer);
        case ObjectType::kLever: return o->param(LeverField::kPriority);
        case ObjectType::kPressurePlate: return o->param(PressurePlateField::kPriority);
        case ObjectType::kPickup: return o->param(PickupField::kPriority);
        case ObjectType::kBoss: case ObjectType::kPlatformPart: case ObjectType::kRoost:
        case ObjectType::kScriptedCharacter: case ObjectType::kPartController: case ObjectType::kAnimatedPart:
        case ObjectType::kCirclingFlyer:
        case ObjectType::kBarrier: return o->param(CharacterField::kDrawLayer);
        case ObjectType::kShot: case ObjectType::kParticleEmitter: case ObjectType::kHitEffect: return 8;
        case ObjectType::kHomingPickup: return 6;
        case ObjectType::kEffect: return o->param(EffectField::kDrawDepth);
        case ObjectType::kThrowable: return o->param(ThrowableField::kDrawLayer);
        default: return kOtherPriority;
    }
}

}  // namespace

int32_t Game::objectAnchorY(CObject* o, bool layered) {
    // An object without a sprite keys at 0.
    if (isNull(o) || isNull(o->m_sprite)) return 0;
    const int32_t x = toPixels(o->m_sprite->x), y = toPixels(o->m_sprite->y);
    // The layered key is the priority times 16384 plus pixel x, so priority decides first: a
    // player (priority 5) at x 100 keys 5 * 16384 + 100 = 82020.
    if (layered) return layeredPriority(o) * 16384 + x;
    // The position key: a sprite at pixel (20, 10) keys 256 * 10 + 20 = 2580, or 126260 when
    // raised.
    const int32_t position = 256 * y + x;
    switch (o->m_type) {
        case ObjectType::kLinkedPart: case ObjectType::kMeter: case ObjectType::kPushBlock:
        case ObjectType::kHook: return o->param(PartField::kRaised) == 1 ? position + kRaisedKey : position;
        case ObjectType::kDoor: return o->param(DoorField::kRaised) == 1 ? position + kRaisedKey : position;
        case ObjectType::kShot: return position + kRaisedKey;
        case ObjectType::kGaugePickup:
            if (o->param(GaugePickupField::kAttachedPart) >= 0)
                if (CObject* link = attached(o->param(GaugePickupField::kAttachedPart));
                    link != nullptr && !isNull(link->m_sprite))
                    return 256 * toPixels(link->m_sprite->y) + toPixels(link->m_sprite->x) + 1;
            return position;
        // Pressure plates and layered effects use 2 * y + x plus their own offset, a scale unlike
        // the 256 * y of the position key.
        case ObjectType::kPressurePlate: return 2 * y + x + o->param(PressurePlateField::kDrawKeyOffset);
        case ObjectType::kEffect:
            return o->param(EffectField::kLayered) == 1 ? 2 * y + x + o->param(EffectField::kDrawDepth) : position;
        case ObjectType::kPlayer: return o->getFacingTile();
        case ObjectType::kHitArea:
            // A hit area with no hit points left that is drawn with its companion sets the
            // companion's m_sortKey to the companion's pixel x and returns that same key. Without
            // a companion sprite it falls back to its position.
            if (o->param(HitAreaField::kHitPoints) <= 0 && o->param(HitAreaField::kDrawnWithCompanion) == 1)
                if (CObject* link = attached(o->param(HitAreaField::kCompanion));
                    link != nullptr && !isNull(link->m_sprite)) {
                    link->m_sortKey = toPixels(link->m_sprite->x);
                    return link->m_sortKey;
                }
            return position;
        // Pickups, particle emitters, hit effects and the character types take their keys from
        // other methods.
        case ObjectType::kPickup: return o->getDrawOrderKey();
        case ObjectType::kParticleEmitter: return slotDrawKey(o);
        case ObjectType::kHitEffect: return o->getParamCellKey();
        case ObjectType::kBoss: case ObjectType::kPlatformPart: case ObjectType::kRoost:
        case ObjectType::kScriptedCharacter: case ObjectType::kPartController: case ObjectType::kAnimatedPart:
        case ObjectType::kCirclingFlyer: case ObjectType::kBarrier: return objectDepthKey(o);
        default: return position;
    }
}
