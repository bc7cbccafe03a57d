// The object types: every kind of thing a level holds, by name, and one row per type of what the
// game does with it: the level record it is placed from (its complete length and what an absent
// value reads as, the list it fills, the routine that places it), the values the game's own
// objects of the type hold, its per-frame update, its painter and the traits its callers test.
// An object's type is its `m_type`; the types below 101 are also the codes of the level's object
// records, some of which (range points, messages, camera zones, the player's clip, the no-loot
// areas) make table entries, not objects. Game thread only.
#pragma once

#include <cstdint>

#include "game/objects/object_fields.h"
#include "game/world/level_placement_passes.h"

class CObject;
class javax_microedition_lcdui_Graphics;

// Every type once, by name and number: the enum and the list of all types below are made from it,
// so that the table of rows can be checked against every type there is.
#define OBJECT_TYPES(X)                                                                                              \
    X(kNone, -1) /* no type: a free entry of the level pool, an actor a cinematic makes for itself */                \
                                                                                                                     \
    X(kPlayer, 0)                                                                                                    \
    X(kProp, 1)     /* decor and props the player may face: wells, signposts, crates, chests */                      \
    X(kPropCopy, 3) /* a prop that takes the values of the prop it names, and is one from then on */                 \
    X(kActor, 5)    /* guards and the other creatures, and the blocks that are pushed, grabbed and thrown */         \
                                                                                                                     \
    /* Parts other objects place and address (the linked list). */                                                   \
    X(kLinkedPart, 10)    /* a handle, the boss's parts, a shot's or a hit area's companion */                       \
    X(kMeter, 11)         /* a part whose frame shows a percentage */                                                \
    X(kParallaxStrip, 12) /* a strip painted repeated to the screen's edge, scrolled by parallax */                  \
    X(kPushBlock, 13)     /* a block of cells that is pushed and pulled */                                           \
    X(kDoor, 15)          /* doors, gates and sliding slabs that switches open, close and move */                    \
    X(kGaugePickup, 16)   /* a pickup lying in the level that refills the gauges when walked over */                 \
    X(kHook, 17)          /* an anchor on a ledge's edge that the chain catches */                                   \
    X(kEmitter, 18)       /* particles riding another object (sparks off a gate's foot); a gauge pickup's sign */    \
    X(kSpikes, 20)        /* spikes whose frames hurt the player, standing or riding a path */                       \
    X(kHitArea, 21)       /* another object's frame boxes that hit what they meet (a swinging blade) */              \
                                                                                                                     \
    /* Trigger records: invisible, they watch the player or the world and start event scripts. */                    \
    X(kTouchTrigger, 22)                                                                                             \
    X(kTimerTrigger, 23)                                                                                             \
    X(kExit, 24)                                                                                                     \
    X(kMoverCountTrigger, 25) /* fires when enough movers stand at their path point */                               \
    X(kConditionTrigger, 26)                                                                                         \
    X(kInteractZone, 27) /* a zone that offers reading or talking to the player who faces it */                      \
    X(kZoneArea, 28)     /* the area record that follows an interaction zone's record: no object */                 \
    X(kAmbushSquad, 29)  /* waiting actors sent into its area while the player is near */                            \
    X(kCheckpoint, 30)   /* saves the game once the player comes near; its companion shows it */                     \
    X(kEnterLeaveTrigger, 31)                                                                                        \
    X(kSquadTrigger, 32)         /* fires once the ambush squad of its id is down */                                 \
    X(kPlateGroup, 33)           /* counts the levers and plates of its group that are down */                       \
    X(kArea, 34)                 /* a rectangle that sets a zone value, or hits what is in it (a burning grate) */   \
    X(kFollowerCountTrigger, 36) /* fires when enough path-riding spikes stand at their path point */                \
                                                                                                                     \
    X(kUnplacedHoldable, 40) /* no level places it and nothing makes it: only the hold state knows its mark */       \
                                                                                                                     \
    X(kTileLayer, 50) /* tiles with a cell grid of their own: platforms and lifts on a path, the serpent's scales */ \
                                                                                                                     \
    X(kRangePoint, 60)     /* a point of the range table, no object */                                               \
    X(kDelayedTrigger, 61) /* a charge column that fills, then glows and fires */                                    \
    X(kLever, 62)                                                                                                    \
    X(kPressurePlate, 63)                                                                                            \
    X(kMessage, 64)       /* a message of the level's text table, no object */                                       \
    X(kCameraZone, 65)    /* a rectangle the camera keeps to, no object */                                           \
    X(kCellStamp, 66)     /* stamps a height into the cells under it (a blocking stamp over a well) */               \
    X(kStampedRegion, 67) /* stamps a height into its cells and keeps its rectangle (a sunken square) */             \
    X(kPlayerClip, 68)    /* the region the player's painters narrow to, no object */                                \
    X(kPickup, 69)        /* an item the player holds up when it is taken */                                         \
    X(kNoLootArea, 70) /* a rectangle where actors drop no loot and are not nudged off a ledge, no object */         \
                                                                                                                     \
    /* The characters: the boss and the parts of its encounter. */                                                   \
    X(kBoss, 80)                                                                                                     \
    X(kPlatformPart, 81) /* a stone ledge over the slab that slides under it */                                      \
    X(kRoost, 82)                                                                                                    \
    X(kScriptedCharacter, 83) /* the stone serpent, whose scales are tile layers */                                  \
    X(kPartController, 84)    /* the crusher that drives its three pistons */                                        \
    X(kAnimatedPart, 85)      /* a piston of the crusher */                                                          \
    X(kCirclingFlyer, 86)     /* the bats' leader */                                                                 \
    X(kBarrier, 87)           /* a barrier that stamps its footprint into the cells */                               \
    X(kSlotFlyer, 88)         /* a bat that follows the leader in its slot */                                        \
                                                                                                                     \
    /* The pools' short-lived objects. */                                                                            \
    X(kShot, 300)            /* a shot in flight */                                                                  \
    X(kHomingPickup, 301)    /* a loot burst that flies to the player */                                             \
    X(kEffect, 302)          /* a short-lived visual */                                                              \
    X(kParticleEmitter, 303) /* the particles of an emitter slot */                                                  \
    X(kThrowable, 305)       /* a thrown pot or crate */                                                             \
    X(kHitEffect, 306)       /* the flash of a hit, played once */

#define OBJECT_TYPE_ENUMERATOR(name, code) name = code,
enum class ObjectType : int32_t { OBJECT_TYPES(OBJECT_TYPE_ENUMERATOR) };
#undef OBJECT_TYPE_ENUMERATOR

// Every type, kNone first, in the order of their numbers.
#define OBJECT_TYPE_ELEMENT(name, code) ObjectType::name,
inline constexpr ObjectType kObjectTypes[] = {OBJECT_TYPES(OBJECT_TYPE_ELEMENT)};
#undef OBJECT_TYPE_ELEMENT
#undef OBJECT_TYPES

// The type's number, as the level's records and the fields that name a type (a shot's target and
// pass types) hold it.
constexpr int32_t typeCode(ObjectType type) { return static_cast<int32_t>(type); }

// What callers ask of a type, each a bit of a row's traits.
enum TypeTrait : uint32_t {
    // Hits reach its objects: area hits, attack boxes, shots. Whom a caller spares besides is its
    // own test (hitsReach below).
    kHittable = 1u << 0,
    // The event scripts find its objects by id, in its list.
    kFoundById = 1u << 1,
    // A record the level's object stream may hold (placed, or read with the record before it); a
    // record of any other type is reported as unknown.
    kLevelRecord = 1u << 2,
    // Painted although its instance has no sprite (tiles, particles, shots, homing pickups).
    kPaintsWithoutSprite = 1u << 3,
    // Considered for the display list although its instance is off screen: its own test decides.
    kListedOffScreen = 1u << 4,
    // Blocks the cells under it while it stands: a move lifts its marks and sets them again.
    kBlocksCells = 1u << 5,
};

// The values a complete level record of the type holds, and what a value a short record lacks
// reads as.
struct RecordShape {
    int32_t length = 0, absent = -1;
};

struct ObjectTypeRow {
    using Place = void (level_placement::Placement::*)(const level_placement::Record& r, int32_t& at);
    using Update = void (*)(CObject* o);
    using Paint = void (*)(javax_microedition_lcdui_Graphics* g, CObject* o);

    ObjectType type = ObjectType::kNone;
    // Its level record (length 0: none, or one read whole by its maker).
    RecordShape record = {};
    // The level list its objects are kept in (kListCount: none).
    level_placement::List list = level_placement::kListCount;
    // Makes its object or table entry from its record; null: the record makes nothing.
    Place place = nullptr;
    // The values an object of the type that the game makes itself holds.
    int8_t made = 0;
    // The values the characters' factory appends to the record's; -1: it keeps the record's array.
    int8_t factoryGrowth = -1;
    // The parameter that picks its sprite's palette; -1: palette 0.
    int8_t paletteParam = -1;
    // Its step of every frame: its behaviour, animating it where the behaviour leaves that out.
    Update update = nullptr;
    // What paints it once its instance is placed for the camera.
    Paint paint = nullptr;
    uint32_t traits = 0;
};

// The row of a type. kUnplacedHoldable (no level places it and nothing makes it) and a number that
// names no type get the row of kNone: nothing placed, animated only, its instance painted plainly.
const ObjectTypeRow& objectType(ObjectType type);

inline bool has(ObjectType type, TypeTrait trait) { return (objectType(type).traits & trait) != 0; }

// What spares a hittable object besides its type, as each caller means it.
enum HitTest : uint32_t {
    kAnyHittable = 0,
    kActorCanInteract = 1u << 0,  // an actor only while it can be interacted with
    kHitAreaActive = 1u << 1,     // a hit area only while it can be broken (hit points left)
};
// Whether hits reach o: its type is hittable and it passes the tests asked for.
bool hitsReach(CObject* o, uint32_t tests);
