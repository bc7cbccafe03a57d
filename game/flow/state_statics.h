// The block of the statics that the frame step, the state machine, the start-up and loading
// states, the loader and the canvas's touch input own (GameStateStatics::stateStatics).
#pragma once

#include <cstdint>

#include "game/flow/game_state_statics.h"
#include "runtime/core/object.h"

class ByteArray;
class IntArray;
class Long64Array;
class ObjectArray;
class ShortArray;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;

// The play mode (s_playMode). Its numbers come from the level's header and go into the saved
// game, so they stay fixed. An interaction zone's transfer passes through 1 or 3.
struct PlayMode {
    enum : int32_t {
        kTopView = 0,          // seen from above, without gravity
        kTopViewTransfer = 1,  // the top view while the transfer carries the player down into the side view
        kSideView = 2,         // seen from the side, with gravity
        kHangView = 3,         // the side view during a transfer, the player hanging
    };
};

struct GameStateStatics::StateStatics {
    // ---- frame and state ----
    javax_microedition_lcdui_Graphics* graphics;  // what every painter draws into this frame
    javax_microedition_lcdui_Image* overlayImage;  // an alternative frame target
    javax_microedition_lcdui_Graphics* overlayGraphics;
    int32_t overlayFlags;  // active overlay users: the frame paints through overlayImage
    int32_t overlayOnce;   // the same for one frame
    int64_t frameStartTicks;
    int64_t lastFrameTicks;
    int64_t s_frameTime;    // this frame's length, 0..100 ms
    int64_t frameNumber;    // frames run since start-up (the state trace names it)
    uint8_t s_redraw;       // the screen needs painting
    int32_t stateTicks;     // logic steps spent in the current state
    uint8_t restartPending;

    // ---- start-up and loading ----
    uint8_t loadActive;   // the sequence shows its gauge; the tap point's prompt is not painted yet
    uint8_t loadWaitTap;  // the tap point's prompt was painted
    ObjectArray* s_loadScript;  // int[][]; null: none
    int32_t s_loadIndex;        // next command
    int32_t s_loadProgressBase;
    int32_t s_loadProgressTotal;
    int64_t startupNoticeTicks;  // when start-up sub-step 5 began
    uint8_t startupNoticeHeld;   // the loading state holds its list until the notice had its time
    uint8_t s_soundStarted;

    // ---- resources ----
    ObjectArray* s_sprites;     // ASprite[60]
    ObjectArray* fonts;         // ASprite[2]: the screen sprites (fonts)
    ObjectArray* hudInstances;  // ASpriteInstance[34]; 0 is the start-up emblem
    javax_microedition_lcdui_Image* s_bufferImage;  // 800 x 480 background picture
    javax_microedition_lcdui_Graphics* s_bufferGraphics;
    Long64Array* dirtyRects;  // long[20]: x | y << 16 | w << 32 | h << 48
    IntArray* dirtyRect;      // int[4]
    int32_t dirtyCount;
    uint8_t s_backgroundPending;
    ByteArray* kindCounts;     // byte[15]
    ShortArray* kindIndex;     // short[15]
    ByteArray* savedCounters;  // byte[11]
    ObjectArray* hudImages;    // Image[7]: the touch controls
    int32_t platformFlags;

    // ---- touch input ----
    int32_t playerScreenX, playerScreenY;
    int32_t touchColumnLeft, touchColumnRight, touchRowTop, touchRowBottom;
    int32_t padTop, padCellWidth, padCellHeight;
    ObjectArray* padKeys;  // int[3][3]: '1'..'9'
    uint8_t padShown;
    uint8_t padHeld, padKey5Held, padKey0Held, pauseButtonLit;
    uint8_t touchIsAction;
    uint8_t softLeftLit, softRightLit;
    uint8_t promoSecondEntry;
    uint8_t s_promoShown;  // the promotion screen has been entered once: the first save record is written
    uint8_t s_promoPending;  // the loader's end enters the promotion screen; nothing sets it yet
    int32_t s_playMode;  // PlayMode
    int32_t s_currentLevel;

    // ---- dialog ----
    int32_t dialogArrow;   // arrow corner 0-7, -1 none
    int32_t dialogExtent;  // text extent of the dialog

    MRC_REF_FIELDS(&StateStatics::graphics, &StateStatics::overlayImage, &StateStatics::overlayGraphics,
                   &StateStatics::s_loadScript, &StateStatics::s_sprites, &StateStatics::fonts,
                   &StateStatics::hudInstances, &StateStatics::s_bufferImage, &StateStatics::s_bufferGraphics,
                   &StateStatics::dirtyRects, &StateStatics::dirtyRect, &StateStatics::kindCounts,
                   &StateStatics::kindIndex, &StateStatics::savedCounters, &StateStatics::hudImages,
                   &StateStatics::padKeys);
};
