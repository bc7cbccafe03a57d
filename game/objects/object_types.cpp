// The table of object types: one row per type, in the order of their numbers.
#include "game/objects/object_types.h"

#include <array>

#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/objects/cobject.h"
#include "game/support/object_checks.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using namespace level_placement;  // the lists and the placement's makers

// ---- the per-frame steps ----

// The player code clears the switch when it set the frame itself (by percent).
void updatePlayer(CObject* o) { CObject::updateAnimOnce(o->m_sprite); }

void updateProp(CObject* o) {
    CObject::updateCycleAndTimer(o->m_type, o->m_params);
    CObject::stepAnimation(o);
}

// The player's list is the second hit list.
void updateActor(CObject* o) {
    GameStatics::FlowStatics& f = Game::flowStatics;
    o->updateActor(f.s_type0List, f.s_type0Count, f.s_hitListA, f.s_hitListACount);
}

void updateDoor(CObject* o) {
    CObject::warpToLinkedEntry(o);
    CObject::updateCycleAndTimer(o->m_type, o->m_params);
    CObject::stepAnimation(o);
}

void updateGaugePickup(CObject* o) { o->updateInView(); }
void updateSpikes(CObject* o) { o->updateHurtFrame(); }
void updateHitArea(CObject* o) { o->updateLinkedHitBoxes(); }

// A record's position: 0, 0 for one that has no sprite instance.
int32_t placeX(CObject* o) { return placed(o) ? pixelX(o) : 0; }
int32_t placeY(CObject* o) { return placed(o) ? pixelY(o) : 0; }

void updateTrigger(CObject* o) { o->updateTrigger(o->m_type, o->m_params, placeX(o), placeY(o), o->m_id); }
void updateArea(CObject* o) { CObject::updateArea(o->m_params, placeX(o), placeY(o)); }
void updateTileLayer(CObject* o) { o->updatePathProp(); }
void updatePickup(CObject* o) { o->updatePickup(); }
void updateCharacter(CObject* o) { o->updateCharacter(); }
void updateShot(CObject* o) { o->updateProjectile(); }
void updateThrowable(CObject* o) { o->updateThrowable(); }
void updateHitEffect(CObject* o) { o->finishOnce(); }

// ---- the painters ----

void paintPlayer(Graphics* g, CObject* o) { o->paintWithShadow(g); }
void paintActor(Graphics* g, CObject* o) { o->paintByType(g); }
void paintParallaxStrip(Graphics* g, CObject* o) { CObject::paintRepeatedToScreenEdge(g, o->m_sprite, o->m_params); }
void paintTileLayer(Graphics* g, CObject* o) { CObject::paintKind50(g, o->m_sprite, o->m_params); }
void paintChargeColumn(Graphics* g, CObject* o) { CObject::paintKind61(g, o->m_sprite, o->m_params); }
void paintShot(Graphics* g, CObject* o) { CObject::paintKind300(g, o->m_sprite, o->m_params); }
void paintHomingPickup(Graphics* g, CObject* o) { Game::startObjectSound(g, o->m_sprite, o->m_params); }
void paintEffect(Graphics* g, CObject* o) { CObject::paintKind302(g, o->m_sprite, o->m_params); }
void paintParticles(Graphics* g, CObject* o) { CObject::paintEmitterParticles(g, o->m_sprite, o->m_params); }
void paintHitEffect(Graphics* g, CObject* o) { CObject::paintKind306Effects(g, o->m_sprite, o->m_params); }

// ---- the table ----

// What most types do: animate, and paint their instance as it is.
constexpr ObjectTypeRow::Update kAnimated = &CObject::stepAnimation;
constexpr ObjectTypeRow::Paint kPlain = &CObject::paintInstance;

constexpr uint32_t kFound = kFoundById | kLevelRecord;  // placed from the level, found by the scripts

// A trigger record: in the scripts' list, its trigger step every frame.
constexpr ObjectTypeRow trigger(ObjectType type, int32_t length, ObjectTypeRow::Place place,
                                uint32_t traits = kFound) {
    return {.type = type, .record = {length}, .list = kGeneric, .place = place, .update = updateTrigger, .paint = kPlain,
            .traits = traits};
}

// A record that makes a table entry, no object.
constexpr ObjectTypeRow tableEntry(ObjectType type, List list, ObjectTypeRow::Place place) {
    return {.type = type, .list = list, .place = place, .update = kAnimated, .paint = kPlain, .traits = kLevelRecord};
}

// A character: in the templates, its factory appending `growth` fields of its own to its values,
// its step the characters' own second table's.
constexpr ObjectTypeRow character(ObjectType type, int32_t length, ObjectTypeRow::Place place, int8_t growth,
                                  uint32_t traits, ObjectTypeRow::Paint paint = CObject::paintByKind80To88) {
    return {.type = type, .record = {length}, .list = kTemplates, .place = place, .factoryGrowth = growth,
            .update = updateCharacter, .paint = paint, .traits = traits};
}

// The complete level records' lengths: the highest element their readers take from the record,
// + 1; what the placement or the object's factory appends (the player's gauges, the links of a
// decor, an actor's kind columns, a character's own fields) comes after them. A record written
// short (a damaged or foreign pack) is completed to it, the values it lacks absent, so that every
// reader finds its element and the appended fields land where they belong. Absent is -1 (no link,
// script, timer or animation), 0 for a hit area, which then never works. The table records (range
// points, messages, camera zones, the player's clip, the no-loot areas) read each value within the
// record.
constexpr ObjectTypeRow kRows[] = {
    // The row of every type without one of its own.
    {.type = ObjectType::kNone, .update = kAnimated, .paint = kPlain},

    // The box 7-10; the 13 game fields (11, the gauges 13-19, 20) follow.
    {.type = ObjectType::kPlayer, .record = {11}, .place = &Placement::placePlayer, .update = updatePlayer,
     .paint = paintPlayer, .traits = kHittable | kLevelRecord},
    // The game fields follow: the cinematic track 16, the timer state 17, the timer 18, the link 19.
    {.type = ObjectType::kProp, .record = {14}, .list = kProps, .place = &Placement::placeProp,
     .update = updateProp, .paint = kPlain, .traits = kFound},
    // The prop it names 4, its animation 5.
    {.type = ObjectType::kPropCopy, .record = {6}, .list = kProps, .place = &Placement::placePlain,
     .update = kAnimated, .paint = kPlain, .traits = kLevelRecord},
    // The actor's record 0-12; its kind's columns follow.
    {.type = ObjectType::kActor, .record = {13}, .list = kActors, .place = &Placement::placeActor,
     .update = updateActor, .paint = paintActor, .traits = kHittable | kFound | kBlocksCells},

    // The key 9. The game makes parts and companions of 10 values.
    {.type = ObjectType::kLinkedPart, .record = {10}, .list = kLinked, .place = &Placement::placePlain, .made = 10,
     .paletteParam = PartField::kPalette, .update = kAnimated, .paint = kPlain, .traits = kFound | kBlocksCells},
    {.type = ObjectType::kMeter, .record = {10}, .list = kLinked, .place = &Placement::placePlain,
     .paletteParam = PartField::kPalette, .update = Game::setMeterFrame, .paint = kPlain,
     .traits = kFound | kBlocksCells},
    // The key 10; the width the level start measures follows.
    {.type = ObjectType::kParallaxStrip, .record = {11}, .list = kLinked, .place = &Placement::placeParallaxStrip,
     .paletteParam = StripField::kPalette, .update = kAnimated, .paint = paintParallaxStrip,
     .traits = kFound | kListedOffScreen | kBlocksCells},
    // The key 12, the template's slot 16.
    {.type = ObjectType::kPushBlock, .record = {17}, .list = kLinked, .place = &Placement::placePlain,
     .paletteParam = PushBlockField::kPalette, .update = kAnimated, .paint = kPlain, .traits = kFound | kBlocksCells},
    // The game fields 18-23, the scroll 24-25 follow.
    {.type = ObjectType::kDoor, .record = {18}, .list = kDoors, .place = &Placement::placeDoor,
     .paletteParam = DoorField::kPalette, .update = updateDoor, .paint = CObject::paintDoor,
     .traits = kFound | kBlocksCells},
    // The group 2, the on flag 4, the rectangle 5-8, the mode 10.
    {.type = ObjectType::kGaugePickup, .record = {11}, .list = kGaugePickups, .place = &Placement::placeGaugePickup,
     .update = updateGaugePickup, .paint = Game::paintListInstance, .traits = kLevelRecord | kListedOffScreen},
    {.type = ObjectType::kHook, .record = {10}, .list = kLinked, .place = &Placement::placePlain,
     .paletteParam = PartField::kPalette, .update = kAnimated, .paint = kPlain, .traits = kFound | kBlocksCells},
    {.type = ObjectType::kEmitter, .record = {12}, .list = kEmitters, .place = &Placement::placeEmitter,
     .update = CObject::updateAttachedEmitter, .paint = kPlain, .traits = kFound | kListedOffScreen},
    // The path 10-16.
    {.type = ObjectType::kSpikes, .record = {17}, .list = kSpikeTraps, .place = &Placement::placePlain,
     .paletteParam = SpikesField::kPalette, .update = updateSpikes, .paint = kPlain, .traits = kFound},
    {.type = ObjectType::kHitArea, .record = {20, 0}, .list = kHitAreas, .place = &Placement::placeHitArea,
     .paletteParam = HitAreaField::kPalette, .update = updateHitArea, .paint = kPlain,
     .traits = kHittable | kLevelRecord | kListedOffScreen},

    trigger(ObjectType::kTouchTrigger, 15, &Placement::placeTouchTrigger),  // the settle pass reads 14
    trigger(ObjectType::kTimerTrigger, 10, &Placement::placePlain),
    trigger(ObjectType::kExit, 15, &Placement::placePlain),
    trigger(ObjectType::kMoverCountTrigger, 6, &Placement::placePlain),
    trigger(ObjectType::kConditionTrigger, 7, &Placement::placePlain),
    trigger(ObjectType::kInteractZone, 15, &Placement::placeInteractZone),  // its area record follows
    {.type = ObjectType::kZoneArea, .update = kAnimated, .paint = kPlain, .traits = kLevelRecord},
    // The game fields 17-23 follow: the counts 17-19, the first member 20, the timer 21, the popup 22,
    // forced 23.
    trigger(ObjectType::kAmbushSquad, 17, &Placement::placeAmbushSquad, kLevelRecord),
    trigger(ObjectType::kCheckpoint, 8, &Placement::placeCheckpoint, kLevelRecord),
    trigger(ObjectType::kEnterLeaveTrigger, 8, &Placement::placePlain),
    trigger(ObjectType::kSquadTrigger, 5, &Placement::placePlain),
    trigger(ObjectType::kPlateGroup, 12, &Placement::placePlateGroup),
    {.type = ObjectType::kArea, .record = {12}, .list = kGeneric, .place = &Placement::placeArea, .update = updateArea,
     .paint = kPlain, .traits = kFound},
    trigger(ObjectType::kFollowerCountTrigger, 6, &Placement::placePlain),

    // From the level: every value a mover keeps (42); its action record follows. Made by the
    // scripted character as its scales: 15 values, then its action record's 17 fields (32).
    {.type = ObjectType::kTileLayer, .record = {42}, .list = kRooms, .place = &Placement::placeTileLayer, .made = 15,
     .update = updateTileLayer, .paint = paintTileLayer, .traits = kFound | kPaintsWithoutSprite},

    tableEntry(ObjectType::kRangePoint, kRanges, &Placement::placeRangePoint),
    {.type = ObjectType::kDelayedTrigger, .record = {16}, .list = kChargeColumns, .place = &Placement::placePlain,
     .paletteParam = DelayedTriggerField::kPalette, .update = CObject::updateActivation, .paint = paintChargeColumn,
     .traits = kLevelRecord},
    {.type = ObjectType::kLever, .record = {19}, .list = kSwitches, .place = &Placement::placeSwitch,
     .paletteParam = LeverField::kPalette, .update = CObject::updateGroupCounted, .paint = kPlain,
     .traits = kHittable | kFound},
    {.type = ObjectType::kPressurePlate, .record = {14}, .list = kSwitches, .place = &Placement::placeSwitch,
     .paletteParam = PressurePlateField::kPalette, .update = CObject::updateGroupCounted, .paint = kPlain,
     .traits = kFound},
    tableEntry(ObjectType::kMessage, kMessages, &Placement::placeMessage),
    tableEntry(ObjectType::kCameraZone, kZones, &Placement::placeCameraZone),
    {.type = ObjectType::kCellStamp, .record = {3}, .list = kCellStamps, .place = &Placement::placePlain,
     .update = kAnimated, .paint = kPlain, .traits = kLevelRecord},
    {.type = ObjectType::kStampedRegion, .record = {3}, .list = kStampedRegions,
     .place = &Placement::placeStampedRegion, .update = kAnimated, .paint = kPlain, .traits = kLevelRecord},
    tableEntry(ObjectType::kPlayerClip, kListCount, &Placement::placePlayerClip),
    {.type = ObjectType::kPickup, .record = {7}, .list = kPickups, .place = &Placement::placePickup,
     .update = updatePickup, .paint = CObject::paintKind69, .traits = kFound},
    tableEntry(ObjectType::kNoLootArea, kNoLootAreas, &Placement::placeNoLootArea),

    // The characters: their factory appends their own fields (the boss's 12-39).
    character(ObjectType::kBoss, 12, &Placement::placeBoss, 28, kFound),
    character(ObjectType::kPlatformPart, 26, &Placement::placeCharacter, 2, kFound),  // the handle's place 25
    character(ObjectType::kRoost, 11, &Placement::placeCharacter, 0, kFound, kPlain),  // its layer 5, its mark 10
    // The movers 50-68, the steps 69-73 follow.
    character(ObjectType::kScriptedCharacter, 50, &Placement::placeScriptedCharacter, 24, kFound),
    // Its command rows from element 21 on.
    character(ObjectType::kPartController, 21, &Placement::placePartController, 10, kHittable | kFound),
    // Made by its part controller from the controller's values.
    character(ObjectType::kAnimatedPart, 0, nullptr, 3, 0),
    // The timed flag 29; the followers' places 30-36 follow.
    character(ObjectType::kCirclingFlyer, 30, &Placement::placeCirclingFlyer, 22, kFound | kListedOffScreen),
    character(ObjectType::kBarrier, 11, &Placement::placeCharacter, 2, kHittable | kFound),
    // Made by its leader from the leader's values.
    character(ObjectType::kSlotFlyer, 0, nullptr, 5, kListedOffScreen),

    // The pools' objects, made with the level.
    {.type = ObjectType::kShot, .made = 19, .update = updateShot, .paint = paintShot,
     .traits = kPaintsWithoutSprite | kListedOffScreen},
    {.type = ObjectType::kHomingPickup, .made = 9, .update = CObject::updateHomingPickup, .paint = paintHomingPickup,
     .traits = kPaintsWithoutSprite | kListedOffScreen},
    {.type = ObjectType::kEffect, .made = 11, .paletteParam = EffectField::kPalette,
     .update = CObject::updateWhenVisible, .paint = paintEffect},
    {.type = ObjectType::kParticleEmitter, .made = 1, .update = kAnimated, .paint = paintParticles,
     .traits = kPaintsWithoutSprite | kListedOffScreen},
    {.type = ObjectType::kThrowable, .made = 13, .update = updateThrowable, .paint = kPlain},
    {.type = ObjectType::kHitEffect, .made = 3, .update = updateHitEffect, .paint = paintHitEffect},
};

// The first type without exactly one row of its own, kAllRowed when there is none: a type added
// without its row would otherwise be placed, updated and painted as no type. The holdable no level
// places and nothing makes takes kNone's row on purpose, and has none.
constexpr ObjectType kAllRowed = static_cast<ObjectType>(-1000);
constexpr ObjectType firstMisrowedType() {
    for (ObjectType type : kObjectTypes) {
        int32_t rows = 0;
        for (const ObjectTypeRow& row : kRows) rows += row.type == type ? 1 : 0;
        if (rows != (type == ObjectType::kUnplacedHoldable ? 0 : 1)) return type;
    }
    return kAllRowed;
}
// Instantiated with that type, so that the compiler's message names it ("with ObjectType Type =
// ObjectType::kDoor").
template <ObjectType Type>
constexpr bool everyTypeRowed() {
    static_assert(Type == kAllRowed, "this object type needs exactly one row in kRows");
    return true;
}
static_assert(everyTypeRowed<firstMisrowedType()>());

// The level's types 0-88 and the pools' 300-306 by row; any other type takes row 0.
constexpr int32_t kLevelTypes = 89, kFirstPoolType = 300, kPoolTypes = 7;
constexpr auto kIndex = [] {
    std::array<uint8_t, kLevelTypes + kPoolTypes> index{};
    for (std::size_t row = 1; row < std::size(kRows); ++row) {
        const int32_t t = typeCode(kRows[row].type);
        index[std::size_t(t < kLevelTypes ? t : kLevelTypes + t - kFirstPoolType)] = uint8_t(row);
    }
    return index;
}();

}  // namespace

const ObjectTypeRow& objectType(ObjectType type) {
    const int32_t t = typeCode(type);
    if (t >= 0 && t < kLevelTypes) return kRows[kIndex[std::size_t(t)]];
    if (t >= kFirstPoolType && t < kFirstPoolType + kPoolTypes)
        return kRows[kIndex[std::size_t(kLevelTypes + t - kFirstPoolType)]];
    return kRows[0];
}

bool hitsReach(CObject* o, uint32_t tests) {
    if (!has(o->m_type, kHittable)) return false;
    if ((tests & kActorCanInteract) != 0 && o->m_type == ObjectType::kActor) return o->canInteract();
    if ((tests & kHitAreaActive) != 0 && o->m_type == ObjectType::kHitArea) return o->hasParam9();
    return true;
}
