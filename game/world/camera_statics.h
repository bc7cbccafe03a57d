// Game's camera statics: the camera mode with its step counter, the position that mode 4 holds,
// the tracking position the follow rules move, the look-ahead and its transition, the shake and
// the catch-up speeds. The camera position itself is GameMath's (mathStatics.s_cameraX,
// s_cameraY). `Game::camera` holds the one block; zero until a level places the camera, except
// s_pendingLookObject (-1, none). Positions and speeds carry 14 fraction bits.
#pragma once

#include <cstdint>

#include "runtime/core/object.h"

class CObject;

struct CameraStatics {
    // 0 transition to a target, 1 follow with look-ahead, 2 and 3 return to the target, 4 hold
    // the saved position, 5 go to a point, 99 locked (kept whatever is requested).
    int32_t s_cameraMode;
    int32_t s_cameraModeStep;  // 0 on every mode change; the look-ahead rule's latch (1 latched)
    int32_t s_savedCameraX;    // 14 fraction bits
    int32_t s_savedCameraY;
    CObject* s_cameraTarget;  // the object the camera follows
    int32_t s_cameraPointX;   // pixels: the point mode 5 centres the view on
    int32_t s_cameraPointY;
    int32_t s_cameraFlags;  // bit 0: shake every frame
    int32_t s_followX, s_followY;        // the tracking position the follow rules move
    int32_t s_lookAheadX, s_lookAheadY;  // subtracted from the base position
    int32_t s_cameraShakeX, s_cameraShakeY;  // kept out of the area clamp
    int32_t s_transitionTime;    // milliseconds into a mode-0/5 transition
    int32_t s_cameraTargetMode;  // the transition's length (ms)
    // Pixels: the view (top left) the transition heads for; a smooth move of the play screen is
    // this transition.
    int32_t s_transitionX, s_transitionY;
    int32_t s_pendingLookObject;  // listed object giving the next look-ahead; -1 none
    int32_t s_camSpeedX, s_camSpeedY;  // catch-up speeds per millisecond
    int32_t s_camScrollDir;   // the look-ahead rule's direction bits
    int32_t s_camLatchedDir;  // the direction it latched
    MRC_REF_FIELDS(&CameraStatics::s_cameraTarget);
};
