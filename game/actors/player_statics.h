// Game's player statics that the player's state machine, its support operations, the hits and
// the upgrades keep beside CObject's (the state, its parameter, the facing, the gear, the box and
// the ballistic values stay CObject's statics; the item ring and the owned items Game's objects).
// Timer fields hold an index of the game timer table, -1 none. `Game::player` holds the one block.
#pragma once

#include <cstdint>

#include "framework/core/game_timers.h"
#include "runtime/core/object.h"

class ByteArray;
class CObject;
class IntArray;
class ObjectArray;

struct PlayerStatics {
    GameTimers::TimerId s_playerTimer;  // the states' own timer (runs, charges, the airborne and stunned states)
    GameTimers::TimerId s_playerTimerC;  // since the last hurt: another hit lands only after 1000 ms
    GameTimers::TimerId s_idleTimer;  // owned by the stand state
    GameTimers::TimerId s_sequenceTimer;  // paces the timed steps of an attack sequence
    int32_t s_recoverState;    // the state to return to when the recovery ends
    int32_t s_savedFacing;     // the facing when a hit or a recovery began
    int32_t s_pendingScript;   // an event script to run once the player has landed
    int32_t s_groundY;         // pixels; -1 while airborne
    CObject* s_groundObject;   // the object under the player, carried with it
    bool s_playerBlocked;      // the movement step ran into the map this frame
    bool s_landed;             // the second landing flag (the first is CObject's s_state25Blocked)
    int32_t s_grabEndPending;  // damage taken while a pushed block moves; the grab ends when it stops
    int32_t s_traversePos;     // position along a hang's traverse, fixed point; 50 px is its centre
    IntArray* s_itemAreaRect;  // int[4] x, y, w, h: the free space an attack or a held item reaches
    // Upgrades and statistics.
    // short[G][2]: per item kind the last level of each upgrade column (filled by the level's scene data)
    ObjectArray* s_upgradeOffered;
    int32_t s_upgradeLevelSteps[2];  // per column the steps that make one level (at least 1)
    int32_t s_healthBarStep, s_powerBarStep;
    // The item effects shown over the player.
    ByteArray* s_itemEffectSprites;  // byte[7]: per item slot the sprite index of its effect
    int32_t s_itemEffectMask;        // bit per item kind 0-4
    GameTimers::TimerId s_effectTimer;  // restarted by the item effects
    int32_t s_itemEffectScale;       // 16 fraction bits
    // The movement step.
    bool s_stepMoved;        // the player's position changed in this frame's move
    int32_t s_playerRegion;  // the map region the player entered, -1 none
    // Attacks, item specials and timed prompts.
    int32_t s_attackReturnState;  // PlayerState::kAttack: the ended attack falls (an air attack); -1 stands
    GameTimers::TimerId s_promptKeyTimer;  // the timed prompt's key window
    bool s_itemBusy;              // an item's special action runs
    int32_t s_savedCharge;        // the charge when the special began
    int32_t s_chargeSteps;        // steps left of item 3's action
    int32_t s_aimDirection;       // aiming: the chosen direction, then the frame to stop at
    // The item pickup's presentation.
    int32_t s_pickupKind, s_pickupCount, s_pickupPieces;  // the count read when it began, modulo 5
    GameTimers::TimerId s_pickupTimer;  // -1 none
    bool s_pickupTimerRestarted;
    int32_t s_pickupBaseY, s_pickupLift;   // pixels: where the item starts and how high it rises
    int32_t s_pickupGlowW, s_pickupGlowH;  // the glow's size, pixels
    MRC_REF_FIELDS(&PlayerStatics::s_groundObject, &PlayerStatics::s_itemAreaRect,
                   &PlayerStatics::s_upgradeOffered, &PlayerStatics::s_itemEffectSprites);
};
