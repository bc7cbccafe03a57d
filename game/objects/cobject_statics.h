// CObject's blocks of statics: the player's and the object behaviours' state, and the two-point
// segment aiming.
#pragma once

#include <cstdint>

#include "framework/core/game_timers.h"
#include "game/objects/cobject.h"

// The player's states (s_playerState). Their numbers reach outside the program through the level
// data's event scripts (command 153 sets a state) and the --trace-states line, so they stay fixed.
struct PlayerState {
    enum : int32_t {
        kStand = 0,
        kWalk = 1,
        kRun = 2,
        kBrake = 3,
        // 4, 5 and 8 are no state of the game's: only a script's state command enters one, and none
        // has an action of its own; the few state checks that list one keep it.
        kUnused4 = 4,
        kUnused5 = 5,
        kDying = 6,
        kAttack = 7,
        kUnused8 = 8,
        kClimb = 9,
        kHang = 10,
        kSpecial = 11,
        kTimedPrompt = 12,
        kRecover = 13,
        kPushedOut = 14,
        kScriptedAnim = 15,
        kDrop = 16,
        kCharge = 17,
        kItemUse = 18,
        kOneShot = 19,
        kDevice = 20,
        kGrab = 21,
        kCentreOnTile = 22,
        kOneShotB = 23,
        kAim = 24,
        kAirborne = 25,
        kStunned = 26,
    };
};

struct CObject::Statics {
    int32_t s_objectsReset;
    ObjectArray* s_effectInstances;  // ASpriteInstance[10]
    int32_t s_interactionKind, s_interactionMode;
    int32_t s_interactionTarget;  // index in Game's templates, -1 none
    ObjectArray* s_rowTable3x9;   // int[3][9]
    IntArray* s_pair21;
    ObjectArray* s_slotTriples;  // int[10][3]: per segment kind its start and end kinds
    IntArray* s_stepTiles;       // int[3]: step lengths in 32-pixel tiles
    IntArray* s_stepSpeeds;      // int[4]: step speeds in pixels
    IntArray* s_countedItems;    // int[5]
    IntArray* s_itemAnims;       // int[14]: the player's params[2] per item, 7-13 with ability A
    IntArray* s_pair37;
    IntArray* s_itemSpriteOffsets;  // int[7]: added to 60, the item's sprite resource
    IntArray* s_directions;         // int[4]: up, left, down, right
    int32_t s_playerState, s_playerStateParam;  // a PlayerState, and its sub-state
    // The player's facing, one of the four direction codes, never a diagonal (the animations follow
    // it), and the direction of its current move, the last one asked for, diagonals included.
    int32_t s_inputDirection, s_moveDirection;
    int32_t s_stepSpeed, s_stepExtra;
    int32_t s_anchorX, s_anchorY, s_stepIndex;  // the anchor in fixed point
    int32_t s_boxWidth, s_boxHeight, s_boxOffsetX, s_boxOffsetY;  // the player's box, pixels
    int32_t s_itemSequence;    // the player's current action kind
    ObjectArray* s_itemSprites;  // Object[3]: base, current item, next item
    ByteArray* s_itemMarks;      // byte[7]: per item the s_itemSprites entry holding its sprite
    int32_t s_state25Blocked;
    int32_t s_playerCollisionMask;
    int32_t s_cinematicAnim;  // -1 none
    int32_t s_velocityX, s_velocityY, s_accelX, s_accelY;
    int32_t s_arcDistance, s_arcHeight;
    ObjectArray* s_kindTables;     // CObject[][]
    ObjectArray* s_kindHitTables;  // CObject[][]
    int32_t s_kindCount;
    IntArray* s_rectA;
    IntArray* s_rectB;
    int32_t s_pulseA, s_pulseB;
    ObjectArray* s_cyclicTables;  // byte[3][45]
    int32_t s_cyclicPosition;
    IntArray* s_cyclicCounters;  // int[3]
    int32_t s_shadowIndex;
    // Layer tables, allocated per level.
    ObjectArray* s_layerMaps;
    ByteArray* s_layerSlotKinds;  // per slot its template key; 255 for an unshared object's slot
    int32_t s_layerPart;          // the level part whose pack holds the templates (their faults name it)
    ObjectArray* s_layerGroupValues;
    ByteArray* s_layerGroupKeys;  // per group number its group key
    ObjectArray* s_layerMembers;
    CObject* s_heldObject;    // attached to the player
    CObject* s_effectObject;  // grabbed by the player
    CObject* s_grabbedBlock;  // the block of player state 21; null none
    int32_t s_oneShotValue;
    bool s_playerAnimArmed;  // false: the player's next update keeps its frame (a frame set by percent)
    int32_t s_lastActionKind;
    int32_t s_actionPhase, s_comboLevel;
    int32_t s_targetId;
    GameTimers::TimerId s_refillDisplayTimer, s_refillTimer;
    // Statics of the player's state machine and the object behaviours.
    GameTimers::TimerId s_actionTimer, s_comboTimer, s_itemTimer;  // timer ids, -1 none
    int32_t s_popupIndex;                              // -1 none
    int32_t s_effectIndex;
    int32_t s_goalCountA, s_goalCountB;
    int32_t s_markerCount;
    int32_t s_swingLevel;
    int32_t s_refillDisplayKind, s_refillDisplayStart, s_refillDisplayRate;
    int32_t s_alarmAll;  // 1 while every actor of the level is alerted
    int32_t s_encounterStep, s_encounterState;  // the part controller's stage and the encounter's state
    int32_t s_objectsChanged;  // set by an actor acting on a record that changes the objects
    bool s_propsMoving;  // path movers (type 50) travel while set
    IntArray* s_debugRect;  // int[4]
    // The boss fight and the encounter characters.
    int32_t s_finishStep;     // step 1-6 of the boss's finishing sequence, 0 none
    int32_t s_bossFlags;      // bit 0 while the finishing sequence runs
    int32_t s_grabActive;     // 1 while the boss holds the player
    ObjectArray* s_commandTable;  // int[][][]: per part controller's template place, its rows (3 - stage) of commands

    MRC_REF_FIELDS(&Statics::s_effectInstances, &Statics::s_rowTable3x9, &Statics::s_pair21, &Statics::s_slotTriples,
                   &Statics::s_stepTiles, &Statics::s_stepSpeeds, &Statics::s_countedItems, &Statics::s_itemAnims,
                   &Statics::s_pair37, &Statics::s_itemSpriteOffsets, &Statics::s_directions,
                   &Statics::s_itemSprites, &Statics::s_itemMarks, &Statics::s_kindTables,
                   &Statics::s_kindHitTables, &Statics::s_rectA, &Statics::s_rectB, &Statics::s_cyclicTables,
                   &Statics::s_cyclicCounters, &Statics::s_layerMaps, &Statics::s_layerSlotKinds,
                   &Statics::s_layerGroupValues, &Statics::s_layerGroupKeys, &Statics::s_layerMembers,
                   &Statics::s_heldObject, &Statics::s_effectObject, &Statics::s_debugRect,
                   &Statics::s_grabbedBlock, &Statics::s_commandTable);
};

// Two-point segment aiming: the segment kind, its end points and the results (pixels; the
// direction a unit vector, the angle degrees << 14). No references.
struct CObject::SegmentStatics {
    int32_t s_segmentIndex;
    int32_t s_segmentStart[2], s_segmentEnd[2];
    int32_t s_segmentFrom[2], s_segmentTo[2];
    int32_t s_segmentDirection[2];
    int32_t s_segmentAngle;
    // The waypoint movers' slot row is s_segmentIndex (rows of s_slotTriples), their start point
    // s_segmentStart and their alternate end point s_segmentEnd; this is their return point.
    int32_t s_slotReturn[2];
};
