// The level's object lists (CObject arrays by type), pools and sprite slots, and the player's item
// ring, which CObject's initialiser sets. (The loaded sprites, the kind tallies, the saved counters,
// the play mode and the current level are the state statics' s_sprites, kindCounts, kindIndex,
// savedCounters, s_playMode and s_currentLevel.)
#pragma once

#include <cstdint>

#include "framework/core/game_timers.h"
#include "runtime/core/object.h"

class ASpriteInstance;
class ByteArray;
class CObject;
class IntArray;
class ObjectArray;

struct GameObjectStatics {
    CObject* s_player;                // type 0
    ObjectArray* s_type1Objects;      // 1
    ObjectArray* s_type5Objects;      // 5: switchable and destructible objects
    ObjectArray* s_attachedObjects;   // 10-13, 17
    ObjectArray* s_type15Objects;     // 15
    ObjectArray* s_type16Objects;     // 16
    ObjectArray* s_type18Objects;     // 18
    ObjectArray* s_type20Objects;     // 20
    ObjectArray* s_scriptObjects;     // 22-27, 29, 31-34, 36
    ObjectArray* s_layerObjects;      // 50
    ObjectArray* s_type62Objects;     // 62, 63
    ObjectArray* s_type69Objects;     // 69
    ObjectArray* s_type70Objects;     // 70: int[4] areas x, y, w, h, not objects
    ObjectArray* s_templates;         // 80-84, 86, 87
    ObjectArray* s_kind0Objects;      // PARAM_KIND 0
    ObjectArray* s_type21Objects;     // 21
    ObjectArray* s_type61Objects;     // 61
    ObjectArray* s_type66Objects;     // 66: stamps of cell heights
    ObjectArray* s_type67Objects;     // 67: regions, their cells stamped too
    int32_t s_type5Count;             // the level's type-5 records
    // Pools of typed objects, made by the level set-up.
    ObjectArray* s_projectiles;       // 20 of type 300
    ObjectArray* s_tileObjects;       // 30 of type 301
    ObjectArray* s_effectPool;        // 15 of type 302
    int32_t s_pool15Next;             // the effect pool's round robin; never reset, kept across levels
    ObjectArray* s_emitterPool;       // 30 of type 303: params[0] its slot, -1 free
    ObjectArray* s_directionalPool;   // 5 of type 305
    ObjectArray* s_tableObjects;      // 10 of type 306
    ObjectArray* s_levelPool;         // CObject[17]: type -1 free
    IntArray* s_levelPoolSlots;       // int[13]: slot -> index in s_levelPool, -1 none

    ByteArray* s_spriteSlots;         // per sprite resource its index in s_sprites, negative none
    // byte[60][10][3]: per sprite-id row, mapping and palette the slot of the sprite that mapping
    // feeds; -1 none, -2 (254) a selector whose mapping is to be released.
    ObjectArray* s_mappingSelectors;
    int32_t s_nextSpriteSlot;         // the next free slot of s_sprites
    ByteArray* s_lastSpriteSlot;      // [0]: the slot loaded last


    ObjectArray* s_speakers;  // int[][]: the level's cell table
    IntArray* s_sparkList;
    int32_t s_sparkCount;
    ObjectArray* s_randomParticles;  // ASpriteInstance[2]
    int32_t s_randomParticleCount;
    bool s_variantFlag;
    ObjectArray* s_slotRecords;  // int[] per emitter slot
    ObjectArray* s_slotOwners;   // CObject per emitter slot
    ByteArray* s_routeLength;    // waypoints per route
    int32_t s_freeRoutes;
    CObject* s_selectedObject;  // the object the player faces
    bool s_selectedObjectFlag;
    int32_t s_pickupFlash;  // -1 until a homing pick-up collected from above put its flash on
    int32_t s_zoneValue;    // set by the zone areas (type 34, kind 2) the player stands in

    // The item ring and the player's flags (owned items, abilities), set by CObject's initialiser.
    GameTimers::TimerId s_levelTimer;
    int32_t s_previousItem, s_currentItem, s_nextItem;
    int32_t s_playerFlags;

    MRC_REF_FIELDS(&GameObjectStatics::s_player, &GameObjectStatics::s_type1Objects,
                   &GameObjectStatics::s_type5Objects, &GameObjectStatics::s_attachedObjects,
                   &GameObjectStatics::s_type15Objects, &GameObjectStatics::s_type16Objects, &GameObjectStatics::s_type18Objects,
                   &GameObjectStatics::s_type20Objects, &GameObjectStatics::s_scriptObjects,
                   &GameObjectStatics::s_layerObjects, &GameObjectStatics::s_type62Objects,
                   &GameObjectStatics::s_type69Objects, &GameObjectStatics::s_type70Objects, &GameObjectStatics::s_templates,
                   &GameObjectStatics::s_kind0Objects, &GameObjectStatics::s_type21Objects,
                   &GameObjectStatics::s_type61Objects, &GameObjectStatics::s_type66Objects,
                   &GameObjectStatics::s_type67Objects, &GameObjectStatics::s_projectiles,
                   &GameObjectStatics::s_tileObjects, &GameObjectStatics::s_effectPool,
                   &GameObjectStatics::s_emitterPool, &GameObjectStatics::s_directionalPool,
                   &GameObjectStatics::s_tableObjects, &GameObjectStatics::s_levelPool,
                   &GameObjectStatics::s_levelPoolSlots, &GameObjectStatics::s_spriteSlots,
                   &GameObjectStatics::s_mappingSelectors,
                   &GameObjectStatics::s_speakers, &GameObjectStatics::s_sparkList,
                   &GameObjectStatics::s_randomParticles, &GameObjectStatics::s_slotRecords,
                   &GameObjectStatics::s_slotOwners, &GameObjectStatics::s_routeLength,
                   &GameObjectStatics::s_selectedObject, &GameObjectStatics::s_lastSpriteSlot);
};
