// The block of the game class's own statics (GameStatics::flowStatics): the canvas, the sound
// manager, the touch layout, the constant tables, the per-frame lists and the menu tables.
#pragma once

#include <cstdint>

#include "game/flow/game_statics.h"
#include "runtime/core/atomic.h"
#include "runtime/core/object.h"

class ByteArray;
class IntArray;
class ObjectArray;
class WM_JSound;

struct GameStatics::FlowStatics {
    Object* instance;          // the game canvas (a Game), set by its constructor
    IntArray* propertyDigits;  // int[3], from an application property
    WM_JSound* sound;          // the game's sound manager
    mrc::Atomic<uint8_t> pendingResume;  // set by hideNotify (UI thread): the next update resumes

    // Touch layout (pixels).
    int32_t s_softZoneWidth;  // the soft-key corner zones, softKeyBarHeight high
    int32_t s_touchHalfSize;  // half the centre cell of the gameplay touch grid
    int32_t s_padButtonWidth, s_padButtonHeight;  // the on-screen action buttons
    int32_t s_padWidth, s_padHeight;              // the direction pad at the left edge, from touchGridTop

    IntArray* s_itemMasks;  // int[5]: key-queue masks of '*', '1', '3', '7', '9'

    ObjectArray* constantTexts;  // String[7]
    int32_t stateValues[2];      // 2 and -1 at start
    IntArray* stateRect;         // int[4]
    IntArray* s_layoutSelection;   // int[21]: per interface layout

    // Movement and camera; distances with 14 fraction bits.
    IntArray* directionCodes;  // int[5]: up, down, left, right, and 2080
    int32_t farDistance;       // 80 pixels
    int32_t nearDistance;      // 50 pixels
    int32_t moveDuration;      // ms

    // Save game.
    ByteArray* s_settings;        // byte[7]: option bytes
    ByteArray* s_bestCompletion;  // byte[20]: per level

    // The per-frame object lists, allocated at start-up; their counts are cleared every frame.
    ObjectArray* s_displayList;         // CObject[110]: every listed object but type 21, for painting
    ObjectArray* s_hitListA;            // CObject[40]: types 5, 62, 84, 87, and 21 with params[9] > 0
    ObjectArray* s_type0List;           // CObject[15]: type 0
    ObjectArray* s_frameObjects;        // CObject[20]: the layer objects (type 50) in view
    ObjectArray* s_specialList;         // CObject[20]: what isSpecialListedObject accepts
    ObjectArray* s_frameActiveObjects;  // CObject[60]: the frame's active objects
    int32_t s_displayCount;
    int32_t s_hitListACount;
    int32_t s_type0Count;
    int32_t s_frameObjectCount;
    int32_t s_specialCount;
    int32_t s_frameActiveCount;
    int32_t s_frontType5Count;  // type-5 objects among the hit list
    int32_t s_type20Count;      // type-20 objects listed
    ByteArray* s_levelProgress;   // byte[1280]: the copy kept for save record 4
    ByteArray* s_doneObjectBits;  // byte[10]
    ByteArray* s_type29Values;    // byte[40]
    int32_t s_loadPack;           // the loader's open pack; -1 none
    int32_t s_loadPackEntry;      // its entry read last; -1 none
    int32_t s_promoEntryState;    // -1 at start

    // Event and menu tables (the event action table itself is GameOverlay::eventActions).
    ObjectArray* s_packNames;        // String[28]
    ObjectArray* s_menuTable;        // int[17][]: {0, title, message, items ..., 2, back}
    IntArray* s_menuLayouts;         // int[17]: interface layout of each menu
    IntArray* s_menuFirstElement;    // int[17]: layout element of the first item
    IntArray* s_menuTitleElement;    // int[17]: -1 none
    IntArray* s_menuMessageElement;  // int[17]: -1 none
    IntArray* s_inGameMenus;         // int[6]: the menus that open over a running game

    MRC_REF_FIELDS(&FlowStatics::instance, &FlowStatics::propertyDigits, &FlowStatics::sound,
                   &FlowStatics::s_itemMasks, &FlowStatics::constantTexts, &FlowStatics::stateRect,
                   &FlowStatics::s_layoutSelection, &FlowStatics::directionCodes, &FlowStatics::s_settings,
                   &FlowStatics::s_bestCompletion, &FlowStatics::s_displayList, &FlowStatics::s_hitListA,
                   &FlowStatics::s_type0List, &FlowStatics::s_frameObjects, &FlowStatics::s_specialList,
                   &FlowStatics::s_frameActiveObjects, &FlowStatics::s_levelProgress, &FlowStatics::s_doneObjectBits,
                   &FlowStatics::s_type29Values, &FlowStatics::s_packNames, &FlowStatics::s_menuTable,
                   &FlowStatics::s_menuLayouts, &FlowStatics::s_menuFirstElement, &FlowStatics::s_menuTitleElement,
                   &FlowStatics::s_menuMessageElement, &FlowStatics::s_inGameMenus);
};
