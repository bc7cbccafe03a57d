/*
 * Builds the game's constant tables and start values, and gives every block of the game's statics
 * its single definition and registration. Packed int tables are read by a moving cursor into
 * runtime int arrays and int[][] rows. A failed allocation leaves null where the array would have
 * been stored. clinit fills the flow and overlay blocks, builds those tables, and then calls the
 * other blocks' init functions. registerGameStatics names each block to StaticClass from the same
 * list that defines its storage, and installs clinit as the Game initialiser rather than calling
 * it.
 */
#include "game/flow/game_statics.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "framework/core/directions.h"
#include "framework/core/game_base.h"
#include "framework/core/game_input.h"
#include "framework/core/world_units.h"
#include "game/actors/player_statics.h"
#include "game/actors/object_drawing_statics.h"
#include "game/actors/trigger_statics.h"
#include "game/actors/collision_rect_statics.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_state_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/hud_gauge_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/menu_statics.h"
#include "game/flow/object_action_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/particle_statics.h"
#include "game/flow/popup_statics.h"
#include "game/flow/prompt_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/objects/kind_paint_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/objects/path_finding.h"
#include "game/objects/path_finding_statics.h"
#include "game/world/camera_statics.h"
#include "game/world/cinematic_statics.h"
#include "game/world/level_data_statics.h"
#include "game/world/level_view_statics.h"
#include "game/world/map_movement_statics.h"
#include "game/world/world_operation_statics.h"
#include "host/core/clock.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"
#include "runtime/core/static_class.h"
#include "runtime/lang/string.h"

namespace {

// ---- constant tables ----------------------------------------------------------------------------

// Per list: its action count, then per action its length and elements.
constexpr int32_t kEventActionData[] = {
    // 0
    4,  6, 3, 1, 0, 14, -1, 2,  6, 3, 1, 1, 0, -1, 2,  6, 4, 0, 14, 400, 240, -1,  3, 6, 1, 3,
    // 1
    5,  3, 0, 4, 3,  3, 0, 2, 2,  6, 2, 2, 1, 0, 0, 10,  3, 1, 2, 0,  3, 6, 1, 3,
    // 2
    2,  2, 8, 17,  6, 3, 1, 2, 20, -1, 2,
    // 3
    42,  6, 3, 21, 1, 3, -1, 2,  2, 18, 15,  6, 3, 26, 0, 1, -1, 2,  6, 3, 26, 1, 2, -1, 2,  6, 3, 26, 2, 4, -1, 2,
    6, 3, 26, 3, 5, -1, 2,  6, 3, 26, 4, 6, -1, 2,  6, 3, 26, 5, 7, -1, 2,  6, 3, 26, 6, 8, -1, 2,
    6, 3, 26, 7, 9, -1, 2,  2, 18, 12,  3, 0, 1, 0,  3, 0, 0, 1,  3, 0, 3, 4,  3, 0, 5, 5,  3, 0, 6, 6,
    6, 2, 2, 1, 0, 1, 2,  6, 2, 2, 1, 0, 2, 2,  6, 2, 2, 2, 1, -1, 4,  6, 3, 3, 0, 15, 0, 2,
    6, 3, 21, 0, 16, -1, 2,  6, 3, 21, 2, 22, -1, 2,  6, 3, 21, 3, 17, -1, 2,  6, 3, 21, 4, 35, 0, 2,
    6, 3, 21, 5, 34, -1, 4,  6, 3, 22, 0, 21, -1, 2,  6, 3, 22, 1, 36, -1, 2,  6, 3, 22, 2, 33, -1, 4,
    6, 3, 8, 0, 24, 0, 2,  6, 3, 8, 1, 25, -1, 2,  6, 3, 8, 2, 26, -1, 2,  6, 3, 8, 3, 27, -1, 2,
    6, 3, 8, 4, 28, -1, 2,  6, 3, 8, 5, 29, -1, 2,  6, 3, 8, 6, 30, -1, 2,  2, 14, 11,  2, 18, 3,  2, 14, 12,
    2, 14, 13,  2, 14, 14,  2, 14, 15,  3, 6, 3, 1,
    // 4
    6,  2, 8, 10,  6, 3, 3, 0, 15, 0, 2,  6, 3, 26, 1, 2, -1, 2,  2, 14, 12,  2, 18, 15,  2, 18, 6,
    // 5
    3,  6, 3, -1, -1, 15, -1, -1,  6, 3, -1, -1, 2, -1, -1,  6, 5, -1, -1, 5, -1, -1,
    // 6
    8,  2, 8, 5,  3, 11, -1, -1,  3, 12, -1, -1,  3, 13, 20, -1,  2, 18, 14,  2, 18, 10,  2, 18, 9,  2, 18, 4,
    // 7
    7,  3, 0, 8, 7,  2, 18, 1,  2, 18, 11,  2, 18, 16,  2, 18, 2,  2, 18, 15,  2, 18, 5,
    // 8
    5,  3, 13, 20, -1,  2, 18, 14,  2, 18, 10,  2, 18, 9,  2, 18, 4,
    // 9
    4,  2, 18, 1,  2, 18, 16,  2, 18, 2,  2, 18, 5,
    // 10
    1,  6, 3, -1, -1, 18, -1, -1,
    // 11
    21,  6, 4, 1, 16, 0, 0, -1,  6, 4, 2, 16, 0, 0, -1,  6, 4, 5, 16, 0, 0, -1,  6, 4, 7, 16, 0, 0, -1,
    6, 4, 10, 16, 0, 0, -1,  6, 4, 6, 16, 0, 0, -1,  6, 4, 4, 3, 0, 0, -1,  6, 4, 11, 3, 0, 0, -1,
    6, 4, 18, 3, 0, 0, -1,  6, 4, 19, 3, 0, 0, -1,  6, 4, 9, 3, 0, 0, -1,  6, 4, 20, 3, 0, 0, -1,
    6, 4, 21, 3, 0, 0, -1,  6, 4, 22, 3, 0, 0, -1,  6, 4, 12, 16, 0, 0, -1,  6, 4, 15, 16, 0, 0, -1,
    6, 4, 13, 25, 0, 0, -1,  6, 4, 14, 16, 0, 0, -1,  6, 4, 16, 7, 0, 0, -1,  6, 4, 23, 6, 0, 0, -1,
    6, 4, 24, 8, 0, 0, -1,
    // 12
    1,  6, 5, 24, 0, 5, 2, 0,
    // 13
    4,  6, 5, 24, 1, 0, 1, 0,  6, 5, 24, 2, 1, 1, 0,  6, 5, 24, 3, 2, 1, 0,  6, 5, 24, 4, 3, 1, 0,
    // 14
    19,  6, 5, 24, 5, 4, 1, 7,  6, 5, 24, 6, 6, 1, 7,  6, 5, 24, 8, 8, 1, 7,  6, 5, 24, 8, 9, 1, 7,
    6, 5, 24, 7, 7, 1, 0,  6, 5, 25, 0, 10, 0, 15,  6, 5, 25, 1, 11, 0, 7,  6, 5, 25, 2, 12, 0, 7,
    6, 5, 25, 3, 13, 0, 15,  6, 5, 25, 4, 14, 0, 15,  6, 5, 25, 5, 15, 0, 15,  6, 5, 25, 6, 16, 0, 15,
    6, 5, 25, 7, 17, 0, 15,  6, 5, 25, 8, 18, 0, 15,  6, 5, 25, 9, 19, 0, 15,  6, 5, 25, 10, 20, 0, 15,
    6, 5, 25, 11, 21, 0, 15,  6, 5, 25, 12, 22, 0, 15,  6, 5, 25, 13, 23, 0, 15,
    // 15
    13,  6, 5, 27, 0, 24, 1, 15,  6, 5, 27, 1, 25, 1, 15,  6, 5, 27, 2, 26, 0, 15,  6, 5, 27, 3, 27, 0, 15,
    6, 5, 27, 4, 28, 0, 15,  6, 5, 27, 5, 29, 0, 15,  6, 5, 27, 6, 30, 0, 15,  6, 5, 27, 7, 31, 0, 15,
    6, 5, 27, 8, 32, 0, 15,  6, 5, 27, 9, 33, 0, 15,  6, 5, 27, 10, 34, 0, 15,  6, 5, 27, 11, 35, 0, 15,
    6, 5, 27, 12, 36, 0, 15,
    // 16
    2,  3, 0, 1, 0,  3, 0, 0, 1,
    // 17
    2,  6, 3, -1, -1, 14, -1, -1,  6, 4, 0, -1, -1, -1, -1,
    // 18
    4,  2, 8, 5,  6, 3, 26, 8, 12, -1, 2,  6, 3, 26, 9, 13, -1, 2,  2, 18, 17,
    // 19
    2,  6, 3, -1, -1, 12, -1, -1,  6, 3, -1, -1, 13, -1, -1,
};

// The menu count, then per menu its length and elements.
constexpr int32_t kMenuData[] = {
    17,
    9, 0, -1, -1, 2, 9, 3, 6, 2, -1,
    12, 0, -1, -1, 7, 46, 79, 3, 4, 8, 6, 2, -1,
    7, 0, 6, 12, 10, 11, 2, -1,
    7, 0, 6, 12, 10, 11, 2, -1,
    7, 0, 8, 12, 10, 11, 2, -1,
    7, 0, -1, 13, 10, 11, 2, -1,
    7, 0, 16, 12, 10, 11, 2, -1,
    9, 0, 3, -1, 77, 75, 16, 4, 2, 0,
    7, 0, 25, -1, 26, 27, 2, -1,
    19, 0, 28, -1, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 2, 0,
    10, 0, -1, -1, 48, 49, 50, 51, 52, 2, 0,
    7, 0, 42, 44, 10, 11, 2, -1,
    7, 0, 42, 45, 10, 11, 2, -1,
    12, 0, 63, -1, 64, 66, 68, 69, 70, 71, 73, 2, 0,
    7, 0, 2, 86, 10, 11, 2, -1,
    8, 0, 3, -1, 77, 75, 105, 2, 0,
    7, 0, -1, -1, 96, 97, 2, 0,
};

// The four per-menu tables each hold 17 entries, one per menu row of kMenuData, matching
// kMenuCount.
constexpr int32_t kMenuLayouts[] = {0, 1, 2, 3, 3, 14, 2, 4, 8, 5, 10, 3, 3, 12, 2, 18, 19};
constexpr int32_t kMenuFirstElement[] = {9, 0, 4, 3, 3, 2, 4, 3, 2, 2, 8, 3, 3, 1, 4, 2, 3};
constexpr int32_t kMenuTitleElement[] = {-1, -1, 2, 1, 1, -1, 2, 2, 1, 1, -1, 1, 1, -1, 2, 1, 2};
constexpr int32_t kMenuMessageElement[] = {-1, -1, 3, 2, 2, 1, 3, -1, 1, 1, -1, 2, 2, -1, 3, -1, -1};
constexpr int32_t kInGameMenus[] = {1, 3, 4, 10, 12, 15};
// Each entry is a single bit, so no two masks overlap.
constexpr int32_t kItemMasks[] = {0x10000, 128, 512, 8192, 32768};
// The four direction codes, then the confirm mask, in the order they are copied into
// s.directionCodes.
constexpr int32_t kDirectionCodes[] = {kDirUp, kDirDown, kDirLeft, kDirRight, Game::kConfirmMask};

// ---- builders (a failed allocation is traced by the heap and leaves the static null) ----------------

IntArray* newInts(int32_t length) { return mrc::newIntArray(length); }
ByteArray* newBytes(int32_t length) { return mrc::newByteArray(length); }
// Object arrays built here are typed as CObject arrays.
ObjectArray* newObjects(int32_t length) { return mrc::newObjectArray(mrc::kClass_CObject, length); }

// The result has the span's length, and values are copied only when the allocation succeeded. An
// empty span gives a zero-length array with nothing copied, and a failed allocation returns null.
IntArray* newInts(std::span<const int32_t> values) {
    IntArray* a = newInts(static_cast<int32_t>(values.size()));
    if (a && !values.empty()) std::copy(values.begin(), values.end(), a->elements());
    return a;
}

// int[][] from rows in the tables' form; `cursor` is left after them. Each row is complete before
// it is stored.
ObjectArray* newIntRows(const int32_t*& cursor) {
    // The first value is the row count, and each row is then its length followed by that many
    // values. For example, kMenuData starts with 17, then 9 and the nine values 0, -1, -1, 2, 9,
    // 3, 6, 2, -1, so the cursor moves ten places for that row.
    const int32_t count = *cursor++;
    ObjectArray* rows = mrc::newObjectArray(mrc::kClass_IntArray, count);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t length = *cursor++;
        IntArray* row = newInts({cursor, static_cast<std::size_t>(length)});
        // The cursor advances by the full row length even when the row allocation failed, so the
        // following rows stay aligned.
        cursor += length;
        // When the outer array failed, rows are still read and dropped, so the cursor still ends
        // just past this table; newEventActions relies on that to find the next list.
        if (rows) rows->elements()[i] = row;
    }
    return rows;
}

// Uses a local cursor, so the end position is discarded; suits a table that holds a single
// int[][].
ObjectArray* newIntRows(std::span<const int32_t> data) {
    const int32_t* cursor = data.data();
    return newIntRows(cursor);
}

// The 20 lists are read back to back from one cursor, so each list starts exactly where the
// previous one ended. Every count and length in kEventActionData must be right, or all later lists
// shift. For example, list 2 is "2, 2,8,17, 6,3,1,2,20,-1,2", which gives the rows {8, 17} and {3,
// 1, 2, 20, -1, 2}.
ObjectArray* newEventActions() {
    ObjectArray* lists = mrc::newObjectArray(mrc::kClass_ObjectArray, GameStatics::kEventActionLists);
    const int32_t* cursor = kEventActionData;
    for (int32_t i = 0; i < GameStatics::kEventActionLists; ++i) {
        ObjectArray* list = newIntRows(cursor);
        if (lists) lists->elements()[i] = list;
    }
    return lists;
}

// String[count] of the consecutive string constants from `first`.
ObjectArray* newConstantTexts(int32_t first, int32_t count) {
    // Returns null when the outer array fails; otherwise slot i holds string constant first + i.
    // For example, kConstantTextsFirst 503 with count 7 reads constants 503 through 509.
    ObjectArray* texts = mrc::newObjectArray(mrc::kClass_String, count);
    if (!texts) return nullptr;
    mrc::StaticClass* statics = mrc::ApplicationImpl::getApplication()->staticClass;
    for (int32_t i = 0; i < count; ++i) texts->elements()[i] = statics->getStringConstant(first + i);
    return texts;
}

}  // namespace

// In the order of the class's own initialiser; statics it clears keep the store's zero.
void GameStatics::clinit() {
    FlowStatics& s = flowStatics;
    // Several state fields live in GameOverlay's block, so they are set through this alias next to
    // the flow fields.
    GameOverlay::OverlayStatics& overlay = GameOverlay::overlayStatics;

    // Input and touch.
    s.propertyDigits = newInts(3);
    GameInput::initInputStatics();
    s.s_softZoneWidth = 250;
    s.s_touchHalfSize = 70;
    s.s_padButtonWidth = 100;
    s.s_padButtonHeight = 100;
    s.s_padWidth = 210;
    s.s_padHeight = 212;

    // Game state.
    s.pendingResume = 0;
    // Both history arrays have kHistoryLength entries and both indexes start at 0, so a state and
    // its menu are recorded at the same position.
    overlay.stateHistory = mrc::newShortArray(GameOverlay::kHistoryLength);
    overlay.stateHistoryIndex = 0;
    overlay.s_gameState = 0;
    overlay.s_gameSubState = 0;
    // The menu history goes with the state history.
    overlay.menuHistory = newBytes(GameOverlay::kHistoryLength);
    overlay.menuHistoryIndex = 0;
    // Copies the five single-bit masks from kItemMasks.
    s.s_itemMasks = newInts(kItemMasks);

    // Texts, further state and layout.
    s.constantTexts = newConstantTexts(kConstantTextsFirst, kConstantTextCount);
    s.stateValues[0] = 2;
    s.stateValues[1] = -1;
    overlay.boxRects = newInts(8);
    s.stateRect = newInts(4);
    s.s_layoutSelection = newInts(21);

    // Movement and camera.
    s.directionCodes = newInts(kDirectionCodes);
    // Both distances are shifted by kFixed into fixed-point world units, so they keep the 80 to 50
    // ratio whatever kFixed is.
    s.farDistance = 80 << kFixed;
    s.nearDistance = 50 << kFixed;
    s.moveDuration = 3000;
    Game::collisionRects.s_collisionRect = newInts(4);
    Game::camera.s_pendingLookObject = -1;
    // The level view starts at the full screen size.
    Game::levelView.s_viewWidth = Game::kScreenWidth;
    Game::levelView.s_viewHeight = Game::kScreenHeight;

    // Save game and object lists.
    s.s_settings = newBytes(7);
    s.s_bestCompletion = newBytes(20);
    s.s_displayList = newObjects(110);
    s.s_hitListA = newObjects(40);
    s.s_type0List = newObjects(15);
    s.s_frameObjects = newObjects(20);
    s.s_specialList = newObjects(20);
    s.s_frameActiveObjects = newObjects(60);
    // The spark list is sized by Game::kSparkCapacity, not by a literal like the other lists.
    Game::objects.s_sparkList = newInts(Game::kSparkCapacity);
    s.s_levelProgress = newBytes(1280);
    s.s_doneObjectBits = newBytes(10);
    s.s_type29Values = newBytes(40);
    // These start at -1 rather than the store's zero that untouched statics keep.
    s.s_loadPack = -1;
    s.s_loadPackEntry = -1;
    s.s_promoEntryState = -1;
    overlay.pendingMenuSelection = -1;

    // Event and menu tables.
    s.s_packNames = newConstantTexts(kPackNamesFirst, kPackNameCount);
    // Gives a 20-slot array, each slot an int[][] of actions read from kEventActionData.
    overlay.eventActions = newEventActions();
    // One int[] row per menu, 17 rows in all, read from kMenuData.
    s.s_menuTable = newIntRows(kMenuData);
    s.s_menuLayouts = newInts(kMenuLayouts);
    s.s_menuFirstElement = newInts(kMenuFirstElement);
    s.s_menuTitleElement = newInts(kMenuTitleElement);
    s.s_menuMessageElement = newInts(kMenuMessageElement);
    s.s_inGameMenus = newInts(kInGameMenus);

    // Text and display buffers.
    GameText::initTextStatics();

    // Services.
    GameTimers::timerStatics.timerTable = mrc::newLongArray(GameTimers::kTimerCount);
    // The tick count is truncated to 32 bits, so the random sequence differs from run to run.
    GameMath::mathStatics.s_randomSeed = static_cast<int32_t>(host::tickCount());
    GameMath::mathStatics.edgeSegment = newInts(4);
    // Explicitly null, unlike the neighbouring fields, which get arrays.
    GameMath::mathStatics.angleTable = nullptr;

    // Objects, tables and saves.
    Game::initWorldStatics();
    Game::initLayoutStatics();
    Game::initPromptStatics();
    Game::initObjectOperations();
    Game::initPlayerStatics();
    GameStateStatics::initStateStatics();
}

// ---- every block of the game's statics, once ------------------------------------------------------

// Each block's storage is defined here and nowhere else, and registered from the same entry, so
// that no block exists without the store zeroing it and the collector seeing its reference fields.
#define VELTRANO_GAME_STATICS(X)                                          \
    X(GameStatics::FlowStatics, GameStatics::flowStatics, "Game.flow")     \
    X(GameStateStatics::StateStatics, GameStateStatics::stateStatics, "Game.state") \
    X(GameObjectStatics, Game::objects, "Game.objects")                    \
    X(GameTableStatics, Game::tables, "Game.tables")                       \
    X(GameSaveStatics, Game::saves, "Game.saves")                          \
    X(LayoutStatics, Game::layouts, "Game.layouts")                        \
    X(PopupStatics, Game::popups, "Game.popups")                           \
    X(PromptStatics, Game::prompts, "Game.prompts")                        \
    X(Game::MenuStatics, Game::menuStatics, "Game.menus")                  \
    X(HudStatics, Game::hudStatics, "Game.hud")                            \
    X(HudGaugeStatics, Game::hudGauges, "Game.hudGauges")                  \
    X(PaintStatics, Game::paintStatics, "Game.paint")                      \
    X(LevelViewStatics, Game::levelView, "Game.levelView")                 \
    X(MapMovementStatics, Game::mapMovement, "Game.mapMovement")           \
    X(WorldOperationStatics, Game::worldOperations, "Game.worldOperations") \
    X(CollisionRectStatics, Game::collisionRects, "Game.collisionRects")   \
    X(ParticleStatics, Game::particles, "Game.particles")                  \
    X(ObjectOperationStatics, Game::operations, "Game.operations")         \
    X(ObjectActionStatics, Game::objectActions, "Game.objectActions")      \
    X(CellGridStatics, Game::grids, "Game.grids")                          \
    X(Game::MotionTableStatics, Game::motionTables, "Game.motion")         \
    X(LevelSetupStatics, Game::levelSetup, "Game.levelSetup")              \
    X(PathFindingStatics, Game::pathFinding, "Game.pathFinding")           \
    X(InteractionStatics, Game::interaction, "Game.interaction")           \
    X(KindPaintStatics, Game::kindPaint, "Game.kindPaint")                 \
    X(CameraStatics, Game::camera, "Game.camera")                          \
    X(CinematicStatics, Game::cinematics, "Game.cinematics")               \
    X(PlayerStatics, Game::playerStatics, "Game.player")                   \
    X(ObjectDrawingStatics, Game::objectDrawing, "Game.objectDrawing")     \
    X(TriggerStatics, Game::triggers, "Game.triggers")                     \
    X(LevelDataStatics, Game::levelData, "Game.levelData")                 \
    X(CObject::Statics, CObject::statics, "CObject")                       \
    X(CObject::SegmentStatics, CObject::segments, "CObject.segments")      \
    X(QXLibPathFinding::Statics, QXLibPathFinding::statics, "QXLibPathFinding")

// Expands each list entry into one definition; for example, the first entry becomes
// "GameStatics::FlowStatics GameStatics::flowStatics;".
#define VELTRANO_DEFINE_BLOCK(Type, storage, name) Type storage;
VELTRANO_GAME_STATICS(VELTRANO_DEFINE_BLOCK)
#undef VELTRANO_DEFINE_BLOCK

namespace mrc {

void registerGameStatics() {
    // The flag is set before any work, so a second call, including one made during registration,
    // returns at once.
    static bool registered = false;
    if (registered) return;
    registered = true;
// Each entry registers its name and address; for example, registerStatics("Game.flow",
// &GameStatics::flowStatics). Because definition and registration come from one list, no block can
// be defined without being registered.
#define VELTRANO_REGISTER_BLOCK(Type, storage, name) StaticClass::registerStatics(name, &storage);
    VELTRANO_GAME_STATICS(VELTRANO_REGISTER_BLOCK)
#undef VELTRANO_REGISTER_BLOCK
    StaticClass::setInitialiser(StaticInit::Game, &GameStatics::clinit);
    // The object classes and the path finder are registered after the Game blocks and initialiser.
    registerObjectClasses();
    registerPathFinding();
}

}  // namespace mrc
