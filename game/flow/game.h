// Game: the game's canvas. The framework's QXLib runs its thread and frames; Game adds the game's
// side of the start-up (property digits, palette flag, promotion screen, sound manager), its key
// events and its pause and resume notifications. It has no instance fields of its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/core/game_base.h"
#include "framework/core/game_input.h"
#include "framework/core/qxlib.h"
#include "game/flow/game_state_statics.h"
#include "game/flow/game_statics.h"
#include "game/objects/object_types.h"

// The blocks of statics, each defined in its own header next to its code: a file includes the
// headers of the blocks it reads.
struct CameraStatics;           // game/world/camera_statics.h
struct CellGridStatics;         // game/flow/cell_grid_statics.h
struct CinematicStatics;        // game/world/cinematic_statics.h
struct CollisionRectStatics;    // game/actors/collision_rect_statics.h
struct GameObjectStatics;       // game/flow/object_list_statics.h
struct GameSaveStatics;         // game/flow/save_statics.h
struct GameTableStatics;        // game/flow/game_table_statics.h
struct HudGaugeStatics;         // game/flow/hud_gauge_statics.h
struct HudStatics;              // game/flow/hud_statics.h
struct InteractionStatics;      // game/objects/interaction_statics.h
struct KindPaintStatics;        // game/objects/kind_paint_statics.h
struct LayoutStatics;           // game/flow/layout_statics.h
struct LevelSetupStatics;       // game/objects/level_setup_statics.h
struct LevelDataStatics;        // game/world/level_data_statics.h
struct LevelViewStatics;        // game/world/level_view_statics.h
struct MapMovementStatics;      // game/world/map_movement_statics.h
struct WorldOperationStatics;   // game/world/world_operation_statics.h
struct ObjectActionStatics;     // game/flow/object_action_statics.h
struct ObjectOperationStatics;  // game/flow/object_operation_statics.h
struct PaintStatics;            // game/flow/paint_statics.h
struct ParticleStatics;         // game/flow/particle_statics.h
struct PathFindingStatics;      // game/objects/path_finding_statics.h
struct PopupStatics;            // game/flow/popup_statics.h
struct PromptStatics;           // game/flow/prompt_statics.h
struct PlayerStatics;           // game/actors/player_statics.h
struct ObjectDrawingStatics;    // game/actors/object_drawing_statics.h
struct TriggerStatics;          // game/actors/trigger_statics.h

class ASprite;
class ASpriteInstance;
class BoolArray;
class ByteArray;
class CObject;
class IntArray;
class Long64Array;
class ObjectArray;
class ShortArray;
class String;
class javax_microedition_lcdui_Display;
class javax_microedition_lcdui_Graphics;
class javax_microedition_midlet_MIDlet;

class Game : public QXLib, public GameBase, public GameInput, public GameStatics, public GameStateStatics {
public:
    MRC_CLASS(Game, QXLib);
    using Graphics = javax_microedition_lcdui_Graphics;

    // Application properties read by the constructor, and the value that selects the
    // alternative palettes.
    static constexpr const char* kDigitsPropertyKey = "MIDlet-Version";
    static constexpr const char* kAltPalettePropertyKey = "Alt-Palette";
    static constexpr const char* kAltPaletteOn = "true";
    static constexpr int32_t kScreenWidth = 800;
    static constexpr int32_t kScreenHeight = 480;
    static constexpr int32_t kRightSoftKey = -7;
    static constexpr int32_t kRightSoftKeyBit = 0x80000;

    // Used across the files below.
    static constexpr int32_t kStateLoading = 2;
    static constexpr int32_t kStateMenu = 4;
    static constexpr int32_t kStateLevelSetup = 5;
    static constexpr int32_t kStateLevelPlan = 6;
    static constexpr int32_t kStateSubmenu = 10;
    static constexpr int32_t kConfirmMask = 0x820;
    static constexpr int32_t kChildCount = 19;

    // The blocks of statics, each defined in its own header (named beside the struct's declaration at
    // the top of this file) and stored and registered in flow/game_statics.cpp.
    static GameObjectStatics objects;
    static CinematicStatics cinematics;
    static GameTableStatics tables;
    static GameSaveStatics saves;
    static PopupStatics popups;
    static LayoutStatics layouts;
    static PaintStatics paintStatics;
    static LevelViewStatics levelView;
    static MapMovementStatics mapMovement;
    static WorldOperationStatics worldOperations;
    static CollisionRectStatics collisionRects;
    static InteractionStatics interaction;
    static KindPaintStatics kindPaint;
    static CellGridStatics grids;
    struct MotionTableStatics;  // game/objects/motion_table_statics.h
    static MotionTableStatics motionTables;
    static LevelSetupStatics levelSetup;
    static PathFindingStatics pathFinding;
    static HudGaugeStatics hudGauges;
    static ObjectActionStatics objectActions;
    static HudStatics hudStatics;
    static ParticleStatics particles;
    static ObjectOperationStatics operations;
    static CameraStatics camera;
    static LevelDataStatics levelData;
    struct MenuStatics;  // game/flow/menu_statics.h
    static MenuStatics menuStatics;
    static PromptStatics prompts;
    static PlayerStatics playerStatics;
    static ObjectDrawingStatics objectDrawing;
    static TriggerStatics triggers;

    // ---- flow/anchor_keys.cpp: the draw-order keys by which objects are filed into the per-frame display lists ----
    // The object's key in the per-frame display lists: by paint priority and x (layered), else
    // by position.
    static int32_t objectAnchorY(CObject* o, bool layered);

    // ---- flow/cell_grids.cpp: the cell grids, the tile probes and the marks objects leave in the grids ----
    // Pixel points in level space; a probe finds the grid that owns the point (the level grid or a
    // layer object's) and leaves the grid selection as it found it. Game thread only.
    // A type-50 object becomes the current room with its grid; anything else selects the level grid.
    static void setCurrentRoom(CObject* o);
    // (cell & mask) != 0; outside the current grid: true for the level grid (its edge is a wall),
    // false for a layer grid.
    static bool testTableBit(int32_t column, int32_t row, int32_t mask);
    // Outside the current grid: false.
    static bool testTableBitInside(int32_t column, int32_t row, int32_t mask);
    // The cell, sign-extended; outside: 2 in the level grid, 0 in a layer grid.
    static int32_t getTableCell(int32_t column, int32_t row);
    // Makes current the grid that owns the point: the level grid where its cell has a bit of
    // kLevelOnlyMask or lies outside, else the layer object found there, else the level grid.
    static void selectGridAt(int32_t x, int32_t y, bool flag);
    static bool isBlockedAt(int32_t x, int32_t y, int32_t mask);
    static bool isBlockedAtB(int32_t x, int32_t y, int32_t mask);
    static int32_t cellValueAt(int32_t x, int32_t y);
    static int32_t cellLeftOf(int32_t x, int32_t y);
    static int32_t cellTopOf(int32_t x, int32_t y);
    // Samples every 16 pixels along the longer axis; segments shorter than 16 on both axes are clear.
    static bool isSegmentBlocked(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mask);
    // The edge an object is about to cross: a row (up, down) or a column (left, right) offset from
    // (x, y), sampled at the start, 31 past it, then every 32 below length. `all`: every sample
    // must be blocked; no samples answer `all`.
    static bool scanRowBlocked(int32_t x, int32_t y, int32_t length, int32_t offset, int32_t direction, int32_t mask,
                               bool all);
    // Every pixel of the rectangle, edges included.
    static bool isPixelAreaBlocked(int32_t x, int32_t y, int32_t w, int32_t h, int32_t mask);
    // Sets (mode 0) or clears (mode 1) the footprint bit 0x10 of a type-5 object.
    static void markObjectFootprint(CObject* o, int32_t mode);
    static void resetObjects(ObjectArray* objects);
    static int32_t targetMaskForObject(CObject* o);
    // Sets (mode 0) or clears (mode 1) flag bits in every level cell the pixel rectangle covers, and
    // in the matching cell of a room's grid where one stands.
    static void setGridFlagsInRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t flags, int32_t mode);
    // Mark or unmark an object's cells in the level grid (selectTarget may snap it to its cell).
    static void selectTarget(CObject* o, int32_t snap);
    static void clearTarget(CObject* o);
    // Whether a cell of the pixel rectangle has a bit of `mask`, read in the grid of `room` (a
    // type-50 room; any other object, or null, reads the level grid), cells outside that grid as the
    // grid's own outside reads. The grid in use is put back.
    static bool rectHasMaskBits(CObject* room, int32_t x, int32_t y, int32_t w, int32_t h, int32_t mask);
    // Whether every cell of the pixel rectangle lies inside the grid in use (cells counted from its
    // room's origin).
    static bool isRectInsideTargetGrid(int32_t x, int32_t y, int32_t w, int32_t h);
    // The x of the cell column at a point, in the grid of each room there (the smallest or the
    // largest), the level grid's when no room stands there.
    static int32_t snapXToCellColumn(int32_t x, int32_t y, int32_t smallest);
    // The cell edge (x, or y when vertical) at a point in the grid of each room there, the smallest
    // or the largest of them; the level grid's when no room stands there.
    static int32_t findOnScreenObject(int32_t x, int32_t y, int32_t option, int32_t smallest, int32_t vertical);
    // Whether the cell of the grid in use at the leading edge of the box (pixels; the box's offset
    // subtracted) in the direction has kEdgeBit; false outside the grid.
    static bool offsetByDirection(int32_t x, int32_t y, int32_t direction, int32_t w, int32_t h, int32_t offsetX,
                                  int32_t offsetY);
    // The cell heights of the stamp objects (66) and regions (67) into the grid in use.
    static void stampType66Cells();
    static void stampType67Cells();

    // ---- flow/debug_overlays.cpp: development aids ----
    // Debug: CObject's debug rectangle outlined in view; the ids of the objects in view.
    static void drawDebugRect(Graphics* g, int32_t colour);
    static void paintWorldLabels(Graphics* g, ObjectArray* objects);
    // Debug: the cells of each layer object in view, laid from its instance on screen and
    // outlined by flag.
    static void paintFrameObjectOutlines(Graphics* g);
    // Debug: the interaction tables' rings around the player with their load and capacity, a
    // crosshair at the view's centre and at every type-5 object with labels on boxes; with
    // printLists the event scripts' and the timed modifiers' state on System.out.
    static void paintDebugOverlay(Graphics* g, bool printLists);

    // ---- flow/dialog.cpp: the dialog box, the soft-key labels and the cached string entry of the text engine ----
    static void drawDialogBox(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t fill, int32_t border,
                              int32_t shadow, int32_t style);
    static void drawSoftKeyLabel(Graphics* g, int32_t text, int32_t flags);
    static void drawString(Graphics* g, ObjectArray* fonts, int32_t mode, int32_t pack, int32_t string, int32_t font,
                           int32_t x, int32_t y, int32_t w, int32_t h, int32_t page, int32_t anchor);

    // ---- flow/drawing.cpp: small painting operations of the screens and the HUD, and the paint-effect switches ----
    static void fillGradient(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t from, int32_t to);
    static void fillScreen(int32_t colour);
    static void drawBufferImage(Graphics* g);
    static void repaintDirtyRects(Graphics* g);
    static void drawOverlayImageAlpha(Graphics* g, int32_t alpha, int32_t unused);
    static void drawDebugCross(Graphics* g, ASpriteInstance* instance, int32_t colour);
    static void setFlags(int32_t bits);
    static void clearFlag(int32_t bits);
    static void setTableInt(int32_t row, int32_t i, int32_t v);

    // ---- flow/frame.cpp: the frame step and the state machine of the game canvas ----
    void runFrame() override;
    static constexpr int32_t kStateBoot = 0;
    static constexpr int32_t kStateStartup = 1;
    static constexpr int32_t kStateNotice = 11;
    static constexpr int32_t kStateQuit = 99;
    static constexpr int32_t kStateSlots = 100;  // states 0..99 index the dispatch tables
    static constexpr int32_t kMaxFrameMs = 100;
    // Update and paint of each state. A null entry does nothing (the state still counts its
    // ticks). Filled by initStateTables with the states built so far; each screen adds its own.
    using StateUpdate = void (*)(Game* game);
    using StatePaint = void (*)(Game* game, Graphics* g);
    static StateUpdate stateUpdates[kStateSlots];
    static StatePaint statePaints[kStateSlots];
    static void initStateTables();
    void updateState();
    void paintState();
    static void setState(int32_t state, int32_t substate);
    static void setStateOnly(int32_t state) { setState(state, 0); }
    static void setSubstate(int32_t substate) { setState(overlayStatics.s_gameState, substate); }
    // Writes the current state and sub-step into the history without changing state.
    static void pushState();
    static void popState();
    // --trace-states: "state A.B -> C.D (NAME) at frame N" for a change from the current state to
    // `state`.`substate` (from `from`.`fromSub` for popState), and the names it shows (a state's, a
    // menu's, a page's of state 10).
    static void traceStateChange(int32_t state, int32_t substate) {
        traceStateChange(overlayStatics.s_gameState, overlayStatics.s_gameSubState, state, substate);
    }
    static void traceStateChange(int32_t from, int32_t fromSub, int32_t state, int32_t substate);
    static const char* stateName(int32_t state, int32_t substate);
    static const char* menuName(int32_t menu);
    static void enterStartup();
    void onResume();
    static void updateNotice();
    static void paintBoot(Graphics* g);
    // Closes the MIDlet (state 99).
    static void quitGame();

    // ---- flow/game.cpp ----
    // The promotion screen (IGP), which is built above the game flow: set up by the constructor,
    // parked while the game is hidden in its state and back on show. Empty hooks do nothing.
    struct PromoHooks {
        void (*showMessage)(javax_microedition_midlet_MIDlet* midlet, Game* canvas, int32_t width, int32_t height,
                            Object* message) = nullptr;
        void (*park)() = nullptr;
        void (*unpark)() = nullptr;
        // The promotion state (19): entered with its loading text and language index, stepped
        // with the frame's key code (21 up, 32 down, 23 left, 24 right, 26 back, 25 confirm, 0
        // none; true when the screen is done), painted; the loaded entries and whether any matches.
        void (*enter)(String* loadingText, int32_t language) = nullptr;
        bool (*update)(int32_t keyCode) = nullptr;
        void (*paintOverlay)(Graphics* g) = nullptr;
        int32_t (*countLoaded)() = nullptr;
        bool (*anyEntryMatches)() = nullptr;
    };
    static PromoHooks promoHooks;
    // The Java constructor.
    void init(javax_microedition_midlet_MIDlet* midlet, javax_microedition_lcdui_Display* display);
    void paint(javax_microedition_lcdui_Graphics* g) override { QXLib::paint(g); }
    // Slots 9 and 11 (UI thread): ignored while keyLockFrames > 0; recorded by QXLib, and noted
    // in the game's own key state.
    void keyPressed(int32_t code) override;
    void keyReleased(int32_t code) override;
    // Slots 16 and 15: the game's pause steps (sounds, pending resume, timers, promotion screen),
    // then QXLib's pause hook; the promotion screen's return, then QXLib's resume hook.
    void hideNotify() override;
    void showNotify() override;
    // The digits of `text` at its even indexes (minus '0') into `digits`, as many as it holds.
    static void readPropertyDigits(String* text, IntArray* digits);

    // ---- flow/game_tables.cpp: Game's small tables ----
    static constexpr int32_t kFlagListLength = 40;
    static constexpr int32_t kUpgradeKinds = 5;
    static constexpr int32_t kUpgradeColumns = 6;
    static constexpr int32_t kProgressPerLevel = 64;
    static int32_t getPackedShort(int32_t kind, int32_t i);
    static int32_t getPackedSigned(int32_t kind, int32_t i);
    static int32_t getUpgradeShort(int32_t kind, int32_t c);
    static int32_t getUpgradeShortAt2(int32_t kind, int32_t c);
    static void setUpgradeShort(int32_t kind, int32_t c, int32_t v);
    static void setUpgradeShortAt2(int32_t kind, int32_t c, int32_t v);
    static void setUpgradeShortAt4(int32_t kind, int32_t c, int32_t v);
    static void initSlots3440();
    static void initList40();
    static bool testFlagListBit(int32_t a, int32_t b);
    static void clearByteTable();
    static void clearLevelProgress(int32_t level);
    static bool isModeOne();
    static void clearSavedObjectBytes();
    static bool isHeldObjectActive();
    static int32_t getShortAt(int32_t a, int32_t b);
    static void copyParam9To10();
    static int32_t percentOfMax();
    static void selectMapLocation(int32_t n);

    // ---- flow/gameplay_paint.cpp: the paint of gameplay ----
    // The paint of gameplay (and of the level title card): the level between the letterbox bars,
    // then in gameplay the touch controls as the pointer handling lit them.
    static void paintGameplay(Graphics* g);

    // ---- flow/hud.cpp: the in-game HUD over the world ----
    static void paintHudPanel(Graphics* g, int32_t x, int32_t y, bool full);
    // Start values of the block (the resources' set-up).
    static void initHud();
    static void paintHealthBar(Graphics* g);
    static void paintHealthPanel(Graphics* g);
    static void paintEnergyPanel(Graphics* g);
    static void paintPointsGauge(Graphics* g);
    // Once per gameplay step: the two panel animations, then the player's energy.
    static void updateHudBars();
    // Level start: the HUD animations, the chain and flash, layout 6's positions.
    static void resetHudAnimations();
    static void resetHudState();
    static void paintHudInstance(Graphics* g);
    static void paintTargetSign(Graphics* g);
    static void paintRandomParticles(Graphics* g);
    static void paintListInstance(Graphics* g, CObject* o);
    static void paintSidePanel(Graphics* g);
    static void paintSlidingBanner(Graphics* g);
    // A bar box (layoutBox): the box in `fill` unless flag 16, the bar in `bar`, then the blink.
    static void fillFramedRect(Graphics* g, int32_t fill, int32_t bar, int32_t max, int32_t value, int32_t x,
                               int32_t y, int32_t w, int32_t h, int32_t padX, int32_t padY, int32_t flags);
    static void countChainHit();
    static void showChainBanner();
    static void paintPointsPanel(Graphics* g);
    static void paintChainCounter(Graphics* g);
    static void paintChainBanner(Graphics* g);
    // The item overlay's animation: the ring, or the empty slot without an item.
    static void startOverlayAnimation();
    // The item overlay (HUD instance 11) advanced, held on its last frame once it has ended.
    static void updateOverlayAnimation();

    // ---- flow/input.cpp: touch input of the game canvas ----
    static constexpr int32_t kStateTitle = 3;
    void handlePointer();

    // ---- flow/layouts.cpp: interface layouts ----
    // Start values of the block (Game's initialiser).
    static void initLayoutStatics();
    // Element record `element` of the layout, or null.
    static ShortArray* layoutElement(int32_t layout, int32_t element);
    static int32_t layoutElementCount(int32_t layout);
    static int32_t getTableEntry1(int32_t layout, int32_t element);
    static int32_t getTableEntry2(int32_t layout, int32_t element);
    static int32_t getTableEntry3(int32_t layout, int32_t element);
    static int32_t getKind1Field3(int32_t layout, int32_t element);
    static int32_t getKind1Field4(int32_t layout, int32_t element);
    static int32_t getLayoutKind7Value(int32_t layout, int32_t element);
    static int32_t getLayoutElementAnchor(int32_t layout, int32_t element);
    static void setLayoutElementX(int32_t layout, int32_t element, int32_t value);
    static void setLayoutElementY(int32_t layout, int32_t element, int32_t value);
    static void setLayoutElementField3(int32_t layout, int32_t element, int32_t value);
    static void setLayoutElementField4(int32_t layout, int32_t element, int32_t value);
    static bool isEntryPresent(int32_t layout);
    static int32_t getEntryValue(int32_t layout);
    static int32_t getSelectedField7(int32_t layout);
    static int32_t getSelectedField8(int32_t layout);
    static int32_t getSelectedField9(int32_t layout);
    static int32_t getSelectedField10(int32_t layout);
    static bool isSelectedField5One(int32_t layout);
    static bool isSelectedField11One(int32_t layout);
    static bool isSelectedField13One(int32_t layout);
    static void copyShortTables(ObjectArray* elements, ObjectArray* positions);
    static void fillFromPairs(ObjectArray* elements, bool start);
    static void releaseLayout(int32_t layout);
    static void paintLayoutElementNoop(Graphics* g, int32_t layout, int32_t element, int32_t x, int32_t y);
    // Kind-checked accessors: a misfit traces the layout and element and changes nothing.
    static void setElementValue(int32_t layout, int32_t element, int32_t v);
    static void setElementVisible(int32_t layout, int32_t element, bool visible);
    static bool isElementBuffered(int32_t layout, int32_t element);
    static void setElementFrame(int32_t layout, int32_t element, int32_t v);
    static int32_t getElementNumber(int32_t layout, int32_t element);
    static void paintLayoutSprite(Graphics* g, int32_t layout, int32_t element, int32_t dx, int32_t dy, bool buffered);
    static void paintLayout(Graphics* g, int32_t layout, int32_t x, int32_t y, bool selected, int32_t group,
                            int32_t subId);
    static int32_t getLayoutElementHeight(int32_t layout, int32_t element);
    static int32_t layoutExpandRow(bool first, int32_t row, bool expanded);
    static void runStartCue();
    // The current popup by its style; the popup's icon (three while HUD instance 11 shows them).
    static void paintPopup(Graphics* g);
    static void paintPopupIcon(Graphics* g, int32_t a, int32_t b);
    // Layout n back on its default positions.
    static void startListAnim(int32_t n);
    static void fillPairsDefault(int32_t n);
    static bool isElementVisible(int32_t layout, int32_t element);
    // Restarts every layout animation drawn with the level's sprite (slot 10) on that sprite, or on
    // slot 11 for the numbers past its animations.
    static void updateAnimatedTiles();

    // ---- flow/level_screens.cpp: the full-screen states around a level ----
    static constexpr int32_t kStateDeath = 12;
    static constexpr int32_t kStateLevelEnd = 13;
    static constexpr int32_t kStateLevelIntro = 14;
    static constexpr int32_t kStateLevelSummary = 15;
    static constexpr int32_t kStateStoryText = 16;
    static constexpr int32_t kStateGameEnd = 17;
    static constexpr int32_t kStateInfoPage = 18;
    static constexpr int32_t kStatePromoOffer = 20;
    // The blinking prompt to go on (the loading's tap point, the summary, the story text): a label
    // of its own, apart from label 3, the menus' "Options".
    static constexpr int32_t kContinuePromptText = 103;
    static void initLevelScreenStates();
    // The death state's paint: the background buffer (not under the death menu), then the scene.
    static void paintDeath(Graphics* g);
    // The death picture by the player's death kind: veils, the player, the death instances.
    static void paintDeathScene(Graphics* g);
    static void enterLevelEnd();
    static void updateLevelEnd();
    // Builds the summary into the background buffer, saves the progress and enters state 15.
    static void enterLevelSummary();
    static void updateLevelSummary();
    static void paintLevelSummary(Graphics* g, bool inBuffer);
    // The level's completion percentage (0..100) from the found counts; kept as the level's
    // best (and the options record saved) when it beats it.
    static int32_t recordCompletion();
    // The offer after the summary: saving on, completion at least 80 and an ability still missing.
    static bool summaryOfferHolds();
    // The level timer of these screens: allocated on first use, otherwise started again now.
    static void startLevelTimer();
    static void updateLevelIntro();
    static void paintLevelIntro(Graphics* g);
    // The title card's box (a button element's x, y, w, h) grown by the card's time about its
    // centre: 100 % at the start, 300 % after a second.
    struct TitleCardBox {
        int32_t x, y, w, h;
    };
    static TitleCardBox titleCardBox(ShortArray* element);
    static void enterFullScreenText();
    static void updateStoryText();
    static void paintStoryText(Graphics* g);
    static void enterGameEnd();
    static void finishGameEnd();
    static void updateInfoPage();
    static void paintInfoPage(Graphics* g);
    // Copies the summary's found count n into parameter 25 of the first object of kind n (the
    // summary's object table) and returns it.
    static int32_t loadSummaryEntryValue(int32_t n);

    // ---- flow/level_setup.cpp: level set-up routines the event scripts and loading steps call ----
    static void allocScriptTables(IntArray* header);
    static void restartScriptTimer();
    // Runs the load script of every type-34 object not yet linked; returns the running count.
    static int32_t addScriptObjectLoads(ByteArray* ids, int32_t nextSlot, ObjectArray* selectors, ObjectArray* objects);
    static void scriptSetType1ObjectParam(int32_t n, int32_t j, int32_t value);
    static void scriptSetType15ObjectParam(int32_t n, int32_t j, int32_t value);
    static void activatePopupById(int32_t id);
    static int32_t placeObjectPlain(int32_t x, int32_t y, int32_t type, CObject* record);
    static int32_t placeObjectInSlot(int32_t x, int32_t y, int32_t type, CObject* record, int32_t slot);
    static int32_t placeObjectWithValue(int32_t x, int32_t y, int32_t type, CObject* record, int32_t slot, int32_t v);
    static void drawButtonLabel(Graphics* g, int32_t layout, int32_t element, int32_t a, int32_t b, int32_t c);
    static void drawButtonAt(Graphics* g, int32_t layout, int32_t element, int32_t v0, int32_t v1, int32_t v2,
                             int32_t v3, int32_t v4, int32_t v5, int32_t v6);
    static void drawButtonFull(Graphics* g, int32_t layout, int32_t element, int32_t v0, int32_t v1, int32_t v2,
                               int32_t v3, int32_t v4, int32_t v5, int32_t v6, int32_t v7);
    // The end of a dialogue: side-view play, no move pending, the camera held where it is (unless
    // locked), sub-step 0 of the current state.
    static void returnToPlay();
    // The event scripts' id slot tables (ids slots, every one without a script).
    static void allocIdSlotTables(int32_t ids);

    // ---- flow/loading_starters.cpp: loading starters ----
    static constexpr int32_t kSoundStartText = 458;
    static constexpr int32_t kSoundPackText = 459;
    static constexpr int32_t kAngleTablePackText = 501;
    static constexpr int32_t kLevelSelectScript = 18;
    // Loader command 5: makes the entry readable (nothing is read); the first time also starts
    // the sound pack; every time enables the sound object.
    static void startSoundSet(int32_t pack, int32_t entry);
    // The 181 angle values of entry 0 of the pack that string 501 names.
    static void loadTable181();
    // The level selection: a loading script of its own, entered from the menus or the set-up.
    static void openLevelSelect(int32_t mode, bool back);
    // Keeps the display lit: at most one flash of the backlight a second, while switched on.
    static void refreshBacklight();

    // ---- flow/map_repaint.cpp ----
    // The background buffer brought to the view origin (x, y): exposed strips only when the
    // last view overlaps, else the whole view.
    static void repaintMapBuffer(ObjectArray* layers, ObjectArray* sprites, int32_t x, int32_t y);
    // Each cell of the layer in view painted as a frame of the sprite; false when a cell names a
    // frame the sprite lacks (not painted).
    static bool paintClippedFrame(Graphics* g, ObjectArray* layer, ASprite* sprite, int32_t x, int32_t y,
                                  int32_t screenX, int32_t screenY, int32_t w, int32_t h);
    // The pack entry of the cells of the footprint in slot `slot` of the level's layer maps, as
    // the faults found in them name it ("" for none).
    static std::string footprintCellsEntry(int32_t slot);
    // The instance's current frame (its still frame without animation) / frame 0 of its
    // animation at its pixel position, in the shared frame rectangle.
    static IntArray* instanceRectTemp(ASpriteInstance* instance);
    static IntArray* instanceFrameRectTemp(ASpriteInstance* instance);
    static IntArray* clearedTempRect();
    // The sprite's module images for a palette (flag 2 images, 4 pixels) for the used modules.
    static void buildCache(ASprite* sprite, int32_t palette, int32_t flags, ByteArray* usedModules);
    static void paintObjectShadow(Graphics* g, Object* object);
    static void paintObjectOverlayInstance(Graphics* g, Object* object, bool second);
    static void paintLayoutFrame(Graphics* g, int32_t frame, int32_t flags);
    // text at (x, y) in font 0, or font 1 when second is set, into this frame's Graphics.
    static void drawStringAt(bool second, String* text, int32_t x, int32_t y);
    // True, reported as a null access, when there is no Graphics to draw into.
    static bool noGraphics(Graphics* g);
    // Slot n of the sprite table, or null.
    static ASprite* spriteSlot(int32_t n);

    // ---- flow/menu_actions.cpp: the menus' actions beyond the main and options menus ----
    static void setAllAbilityFlags();
    // The actions of the pause menu's resume item, the death choice (menu 8), the chapters
    // (menu 9), the summary's offer (menu 11) and the leave-level confirmation (menu 12).
    static void resumeFromPauseMenu();
    static void chooseAfterDeath(int32_t item);
    // Chapter `slot` of menu 9 (a level) played apart from the saved game, as the map's choice
    // plays one: saving off, the level progress reset to 255 and the progress and statistics
    // records rebuilt in memory only, then level set-up 2.
    static void selectSaveSlot(int32_t slot);
    static void secondaryMenuAction(int32_t menu, int32_t item);
    // Menu 10's keys before the common ones: the walk over (row, column) places; true when the
    // keys were used.
    static bool upgradeMenuKeys();
    // After the common keys: a held confirm buys in column 0 or 1; elsewhere the hold timer
    // restarts.
    static void upgradeHoldRule();

    // ---- flow/menu_paint.cpp ----
    // A label (text textId of textGroup) in the box of a layout element, slid by the element's
    // slide values; false when the box is outside the clip or there is no text.
    static bool drawButton(Graphics* g, int32_t layout, int32_t element, int32_t font, int32_t unusedA,
                           int32_t unusedB, int32_t textGroup, int32_t textId, int32_t dx, int32_t dy, int32_t palette,
                           int32_t textFlags);
    static void drawButtonDefault(Graphics* g, int32_t layout, int32_t element, int32_t textGroup, int32_t textId);
    // The menu's soft-key corners, by its row's confirm and back actions.
    static void paintSoftKeys(Graphics* g);
    // The menus' paint (state 4): the opening panel, the main menu's buttons, the other menus'
    // picture rebuilt in the background buffer when a redraw is raised.
    static void paintMenu(Graphics* g, bool flag);
    static void paintMainMenu(Graphics* g, bool flag);
    static void paintMenuScreen(Graphics* g, bool flag);
    static void paintScreenLayout(Graphics* g, bool changed);
    static void paintScreenLayoutSimple(Graphics* g, bool flag);
    // The current menu layout alone into the background buffer, the clip left as the layout set it.
    static void paintMenuLayout(Graphics* g);
    static void paintLayoutSimple(Graphics* g, int32_t layout, bool highlight, int32_t group);

    // ---- flow/menus.cpp: the menu system ----
    static bool isMusicOn();
    static constexpr int32_t kStatePromo = 19;
    static void setMenu(int32_t menu, int32_t open, int32_t selection);
    static void setMenuCursor(int32_t cursor);
    static void menuAction(int32_t action);
    static void initMenuStates();
    static void pushMenuItemHistory();
    static int32_t popMenuHistory();
    static bool isInGameMenu();
    static void refreshPromoEntry();
    static void preparePauseMenu();
    static void prepareOptionsMenu();
    static void prepareInGameOptionsMenu();
    static void preparePromoMenu();
    static void prepareMenu(int32_t menu);
    static int32_t buildItemMenu();
    static void openUpgradeMenu();
    static void runMenuPhases(bool mainMenu);
    static void updateMenu();
    static void updateMenuAnimated();
    static void updateMainMenuInput();
    static void updateMenuInput();
    static void updateCommonMenuKeys();
    // Whether the cursor may rest on an item: not on a hidden one, nor on the erase item without a
    // saved game.
    static bool isSelectableItem(int32_t item);
    static void moveMenuCursor(int32_t step);
    static void confirmMenuItem();
    static void menuSoftKey(int32_t action);
    static bool toggleSoundItem();
    static bool isTouchControlsItem();
    static void toggleTouchControls();
    static void startNewGame();
    static void enterMenuState(int32_t kind);

    // ---- flow/object_lists.cpp: the level's objects in their per-type lists and pools ----
    static constexpr int32_t kDisplayListLength = 110;
    static constexpr int32_t kKindCount = 15;
    static int32_t findObjectIndexById(ObjectType type, int32_t id);
    static CObject* getEntryByType(int32_t code, int32_t i);
    static ObjectType listCodeToType(int32_t code);
    static int32_t findType29ById(int32_t id, int32_t start);
    static int32_t findIndex(ObjectArray* records, int32_t key);
    static bool isSpecialListedObject(CObject* o);
    static bool isScriptObjectFree();
    static bool countLevelEntries(int32_t script);
    static void placePlayerBeside(int32_t side, int32_t n);
    static int32_t getTypeKeyParam(CObject* o);
    static void setParamForType(IntArray* params, int32_t value, ObjectType type);
    static void clearParamLinks(IntArray* params);
    static void setParam18Low(CObject* o, int32_t v);
    static void orParam18High(CObject* o, int32_t v);
    static void setDirectionTowardsX(CObject* o, int32_t x, int32_t i, int32_t j, int32_t flags);
    static void releasePoolSlot(int32_t slot);
    static void resetPooledObjects();
    static void releaseLevelGrid();
    static void clearSparks();
    static void sortDisplayList(int32_t lo, int32_t hi);
    // Zeroes the counts of the per-frame lists; with clear also nulls every entry of their six arrays.
    static void clearObjectLists(bool clear);
    // Gives the sprites of map layers 0 and 1 their palettes from the level header.
    static void applyLayerPalettes();
    static void clearShotInstances();
    static int32_t getSpriteSlot(int32_t group, int32_t index);
    static void applySpriteToObject(CObject* o);
    // With `all`: the level's sprites (slots 18 and 19, and every loaded resource but the sprites
    // of slots 10 and 11) are reset and dropped. Always: the item sprites are forgotten.
    static void releaseLevelSprites(bool all);
    // Sprites of slots (direct) or of resources from..to-1 take over the source sprite's data,
    // its per-palette image cache made first, so that they draw from one copy; their faults then
    // name the source's entry.
    static void shareSpriteData(int32_t source, int32_t from, int32_t to, bool direct);
    static void freeSlotRecord(int32_t slot);
    static void setEntry(int32_t slot, int32_t dx, int32_t dy);
    static void clearEntry(int32_t slot);
    static void setEntryValue(int32_t slot, int32_t v);
    static int32_t slotDrawKey(CObject* emitter);
    static void clearByteAt(int32_t route);
    static void resetKindTallies();
    static void tallyLevelCollectibles(ObjectArray* type5, ObjectArray* type69);
    static int32_t lookupByte(int32_t i);
    static int32_t incSavedCounter(int32_t i);
    static int32_t findNextPresentKind(int32_t start);
    static void incKindCount(CObject* o);
    // The level pool: 17 free objects (31 parameters each) and its 13 slots, none holding one.
    static void createLevelObjects();

    // ---- flow/object_operations.cpp ----
    // Position (x, y) in fixed point; targets and footprints follow the move. Null does nothing.
    static void placeObject(CObject* o, int32_t x, int32_t y);
    // True (and the timer freed) once the event scripts' timer has run ms milliseconds.
    static bool timerDone(int32_t ms);
    // Sets (set == 1) or clears a bit of the flag list, counting it in category 0, 1 or 2.
    static void setFlagBits(int32_t entry, int32_t bit, int32_t set, int32_t category);
    // Start values of the object operations' state (no detach pending).
    static void initObjectOperations();
    // A pick-up (type 16) the player touched: counted, animated, its gains added to the gauges.
    static void collectPickup(CObject* o);
    // A gauge pickup's type record (its gauges, its animation, its palette); null when it has none.
    static ShortArray* pickupRecordOf(CObject* o);
    // The running event script, its selected object and its timer let go.
    static void resetScriptState();
    // Releases the cinematic track of the selected object (types 1 and 3).
    static void checkSelectedObject();
    // Steers o at the target point (x, y): along x only while params[40] is set; then one step.
    static void hitObject(CObject* o, int32_t x, int32_t y, int32_t flags);
    static void clearHit(CObject* o, int32_t x, int32_t y, int32_t value, int32_t speed);
    // The scene effect's target line (element 0, 14 fraction bits) from the player or a and b.
    static void trackObject(int32_t mode, bool vertical, int32_t a, int32_t b, bool animate);
    // The meter's frame at the scene effect's percentage.
    static void setMeterFrame(CObject* o);
    static void resetInteraction(CObject* o);
    static constexpr int32_t kTimedModifierRecords = 30;
    // All records free.
    static void initTimedModifiers();
    // Records amount, added to s_interactionLoad[a][b] by the caller, for giving back when its
    // duration runs out; gives it back at once when no timer is free.
    static void addTimedModifier(int32_t a, int32_t b, int32_t amount);
    // Gives back every modifier whose duration has run out; once per gameplay frame.
    static void updateEffects();

    // ---- flow/overlay.cpp ----
    static constexpr int32_t kOverlayFill = static_cast<int32_t>(0xCC000000);
    static constexpr int32_t kMaxDirtyRects = 20;
    static constexpr int32_t kRegionWidth = 1600;
    static constexpr int32_t kRegionHeight = 240;
    static constexpr int32_t kRegionStrip = 32;
    static constexpr int32_t kWorkBufferSize = 102400;
    // The strip, all 0xCC000000.
    static void createOverlayBuffer();
    // One colour per row / column, channels in 8.8 fixed point; steps with alpha 0 are opaque
    // lines (rows) or nothing (columns).
    static void fillVerticalGradient(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t from,
                                     int32_t to);
    static void fillHorizontalGradient(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t from,
                                       int32_t to);
    // A gauge bar (layoutBox) in rgb at opacity percent (14 fraction bits).
    static void drawTranslucentBox(Graphics* g, int32_t rgb, int32_t opacity, int32_t max, int32_t value, int32_t x,
                                   int32_t y, int32_t w, int32_t h, int32_t padX, int32_t padY, int32_t flags);
    // Clipped to the screen; dropped when 20 are listed or nothing is left.
    static void addDirtyRect(int32_t x, int32_t y, int32_t w, int32_t h);
    // Buffer clip reset, the effects layer repainted with the level's parallax, timers resumed.
    static void restoreBackground();
    // The plane's buffers on first use (the work buffer also serves the sprite painter); the
    // plane parameters reset every time.
    static void allocLevelBuffers();
    // The plane around the camera view, strips of 32 image rows from the bottom up.
    static void paintScreenEffect(Graphics* g);
    // Rows of the source resampled to a width and offset that change by a step per row (both
    // with 14 fraction bits); an index outside the source gives opaque black.
    static void resampleRows(IntArray* src, int32_t stride, int32_t x0, int32_t y0, int32_t width, int32_t srcRows,
                             IntArray* dst, int32_t widthStart, int32_t rows, int32_t offsetStart,
                             int32_t widthStep, int32_t offsetStep);
    // The debug outline colour of a grid cell, by its first flag.
    static int32_t cellFlagColour(int32_t value);
    // Debug: the level grid's cells in view whose value has a bit of mask, outlined by flag; the
    // grid is laid from the current layer object.
    static void paintCollisionOverlay(Graphics* g, int32_t mask);

    // ---- flow/paint_effects.cpp ----
    // Flags, the effect state's rows, the overlay image, the painter's hooks.
    static void initPaintEffects();
    static void drawRGBColumnBand(Graphics* g, int32_t x, int32_t y, IntArray* pixels, int32_t w, int32_t h);
    static void paintEffectSpriteFrame(Graphics* g);
    static void paintGradientEdges(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h);
    static void emitQueuedParticleAt(Graphics* g, int32_t x, int32_t y);
    static void startScreenFilter(int32_t level, int32_t target, int32_t mode);
    static void paintScreenSmear(Graphics* g);
    static void smearPixelsForward(int32_t n, IntArray* pixels, int32_t strength);
    static void smearPixelsBackward(int32_t n, IntArray* pixels, int32_t strength);
    static void captureGlowFromRect();
    static void captureGlowRegion(int32_t x, int32_t y, int32_t w, int32_t h);
    static void paintGlow(Graphics* g);
    static void drawGlow(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t kh, int32_t kv,
                         int32_t gain);
    static void glowFilter(IntArray* buffer, int32_t destination, int32_t kh, int32_t kv, int32_t gain);
    // Row `row` of the effect state (an int[]), or null.
    static IntArray* paintEffectRow(int32_t row);

    // ---- flow/particle_emitters.cpp: the emitter table and the per-frame step of one particle emitter ----
    static constexpr int32_t kParticleSlots = 150;  // particle records per emitter
    // One frame of emitter n: its life, its particles' motion, its emissions, its release.
    static void updateParticleEmitter(int32_t n);
    // An emitter of `kind` at (x + dx, y + dy) in the first free entry of the emitter table, owned by
    // `owner`, with its base angle (the kind's when negative) and four values; its index, or -1.
    static int32_t placeNewObject(int32_t x, int32_t y, int32_t kind, CObject* owner, int32_t angle, int32_t a,
                                  int32_t b, int32_t c, int32_t d, int32_t dx, int32_t dy);
    // The frame's particle budget shared among the emitter entries in use, then each one stepped.
    static void updateEmitterTable();

    // ---- flow/popup_paint.cpp: what the current popup draws ----
    // The popups' bodies: the icon row, the time bar or picture, the player placed for the camera
    // and back, the item markers, the icon by kind.
    static void paintPopupTimeBar(Graphics* g);
    static void paintPopupRow(Graphics* g);
    static void applyLevelObject(Graphics* g);
    static void paintPopupMarkers(Graphics* g);
    static void paintPopupIconFrame(Graphics* g, int32_t kind, int32_t rect, int32_t dx, int32_t dy);

    // ---- flow/popups.cpp: the popup records ----
    static void createRecordTable();
    // A free record becomes current (state 1, fields -1, style 0); -1 (traced) when all are open.
    static int32_t openPopup();
    static void setPopupArg1(int32_t value);
    static void setPopupArg2(int32_t value);
    static void setPopupArg3(int32_t value);
    static void setPopupStyle(int32_t style);
    static int32_t getPopupItemMaskB();
    static void resumePopup(int32_t index);
    static void removePopup(int32_t index);
    static void clearPopups(bool release);
    // Once per gameplay update: the time bar's marker runs; a counter reaching its total goes.
    static void updatePopupGoal();
    static void setPopupTargetById(int32_t id);
    static void activatePopup();
    static void setPopupItemMaskA(int32_t mask);
    static void setPopupItemMaskB(int32_t mask);
    static void setPopupItemMaskC(int32_t mask);
    // The current popup record: its timer restarted and its idle flag (128) cleared; bound, while it
    // is being filled, to the first script object with the id (index, done and total counts, and
    // the icons of the object's sprite).
    static void restartTimerOf();
    static void bindCurrentRecordToObject(int32_t id);
    // The record being filled gets the icons of sprite id (group, index) with the two frames; a
    // goal-count row also its counts from the goal counters.
    static void updateRecord(int32_t group, int32_t index, int32_t todoFrame, int32_t doneFrame);
    // The value of the record being filled: its time limit in ms; a running limit starts again.
    static void setRecordValue(int32_t value);

    // ---- flow/prompt_banner.cpp ----
    // The two-choice prompt's step (true when it is over) and the banner's slide, once a frame.
    static bool updateTimedEffectSequence();
    static void updateSlidingBanner();

    // ---- flow/prompt_boxes.cpp: the prompt box ----
    // Menu 10's framed hint.
    static void drawMenuFrame(Graphics* g);
    // Menu 10's hint sequence opened again after a resume, when it was running.
    static void reopenOptionList();
    static void initPromptStatics();
    // Opens a framed box on the text (600 wide): flags 1 shifts it 300 left, 2 centres it on y.
    // Returns the text's page count.
    static int32_t layoutMenuItems(int32_t font, int32_t group, int32_t text, int32_t x, int32_t y, int32_t arrow,
                                   bool paged, bool open, int32_t lineHeight, int32_t flags);
    static int32_t openMenuSimple(int32_t font, int32_t group, int32_t text, bool paged, bool open);
    static int32_t openPromptAt(int32_t font, int32_t group, int32_t text, int32_t x, int32_t y, int32_t arrow,
                                bool paged, bool open);
    // The bottom panel's text: its fonts, font and palette, text group and id, text argument, speaker.
    static void setPromptText(ObjectArray* fonts, int32_t font, int32_t palette, int32_t group, int32_t text,
                              int32_t textArg, int32_t speaker);
    // The two-answer question of the command at scriptPos (answer ids at + 6 and + 8).
    static void openMenuLayout(ObjectArray* fonts, int32_t font, int32_t palette, int32_t group, int32_t text,
                               int32_t textArg, int32_t speaker, int32_t scriptPos);
    static void paintPromptBox(Graphics* g);
    // The band between the bottom panel's text and the screen's foot: |the first value of frame
    // 4's data of sprite 17|. The gameplay paint keeps the same band clear of the level.
    static int32_t promptEdgeHeight();
    static void paintPromptText(Graphics* g, int32_t font, int32_t group, int32_t text, int32_t x, int32_t y,
                                int32_t w, int32_t h, int32_t fill, int32_t border, int32_t style, int32_t flags);
    // The box of the event-script command under the script cursor.
    static void handleMenuCommand(Graphics* g);
    // Menu 10's five hints (layout 10, elements 46-50), then the panel back in column 0.
    static void openOptionList();
    static void updateOptionList();
    static void nextHint();
    static void paintOptionList(Graphics* g);
    static void paintOverlay(Graphics* g);
    // Loading tips: a random one of texts 0-19 of group 3; selectEntry: tip 22 + n (0 <= n < 14)
    // instead (the generator steps all the same), a random one for another n.
    static void randomEntry(Graphics* g);
    static void selectEntry(Graphics* g, int32_t n);

    // ---- flow/region_view.cpp: the region view ----
    // The region view. A popup record opens it (mode becomes the play mode; the three ints
    // between are not read) and enters gameplay sub-step 4.
    static void showPopup(int32_t mode, int32_t a, int32_t offset, int32_t b, IntArray* record);
    // The band at the camera from the record's top (element 1) and, in play mode 0, its rows.
    static void prepareRegionFromRecord(IntArray* record);
    // The band around the region whose left map column is x: its band column is (1600 - w) / 2;
    // x, that column and w are what the plane reads (elements 15, 12, 16).
    static void prepareRegion(int32_t x, int32_t y, int32_t w, int32_t h);
    static void prepareRegion(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a, int32_t b, int32_t c);
    // The band drawn from its top screen row down as a plane whose rows widen from 800 pixels to
    // element 6 percent; nothing when it has no screen rows.
    static void paintRegionView(Graphics* g);
    // Screen rows of the view (0 below 1 percent) and the screen row of its top.
    static int32_t regionViewRows();
    static int32_t regionViewTop();
    // 800-pixel rows of the source scaled to a width and offset that change by a step per row
    // (14 fraction bits); a column outside its row gives opaque black.
    static void scaleRows(IntArray* src, int32_t srcRows, IntArray* dst, int32_t rows, int32_t widthStart,
                          int32_t offsetStart, int32_t widthStep, int32_t offsetStep);
    // In gameplay sub-state 4, or while the view is shown (scene effect element 9), paints it (the
    // region band, or the screen plane when element 11 is set) and answers true.
    static bool popupActive(Graphics* g);

    // ---- flow/save_games.cpp: the save games ----
    static constexpr int32_t kSavedCounterCount = 11;
    static constexpr int32_t kLevelProgressLength = 1280;
    static constexpr int32_t kStoreNameConstant = 108;
    static constexpr int32_t kRecordCount = 5;
    static constexpr int32_t kSettingsRecordLength = 29;
    static constexpr int32_t kGameRecordLength = 118;
    static constexpr int32_t kStatsRecordLength = 151;
    // Start values of the object, table and save statics that Game's initialiser gives: saving on,
    // the one-byte content of new records, the level pool and the scene-effect parameters.
    static void initWorldStatics();
    // The record's bytes, no more than its layout's; null, without a trace, for a record the store
    // does not list.
    static ByteArray* loadSaveData(int32_t id);
    // Makes the store list records 1..count (1 byte each when new), the start's check of the store:
    // a missing id the store gives next is added, any other listed again under its id (its file
    // kept when it holds bytes); a listed record whose file is gone gets the new record's byte; a
    // file that cannot be read, or a folder in its place, is left alone. What it found (and the
    // records the store found beside a lost index) is noted for initSaveData's one line. True
    // when the store lists them all, each with a file, afterwards.
    static bool rmsWriteNew(int32_t count);
    // False when the record could not be written (said once a run, naming it), or when its file
    // is one the last check could not read, which nothing writes over.
    static bool rmsWrite(int32_t id, ByteArray* data);
    // Whether the last check of the saves found the saved game's file there but could not read
    // it: New game asks before it starts over such a game too.
    static bool savedGameUnreadable();
    // The start's reading of the saves: the store checked (rmsWriteNew), then the settings; a
    // record lost (empty, cut short, out of range) is written anew, the game record excepted,
    // which is left as it is while Continue is off. One "Saves:" line says what it found and did.
    static void initSaveData();
    static void loadRecordOptions();
    static void loadRecordProgress();
    static void loadSavedGame(bool headerOnly);
    static void loadAndApplyProgressRecord();
    // The writers: false when saving is on and the record could not be written.
    static bool writeSettingsRecord();
    static void writeBestCompletion();
    static bool writeLevelProgress();
    static void saveGameState(bool fresh);
    static void syncSaveData(bool fresh, bool headerOnly);
    static void resetSaveData();

    // ---- flow/script_helpers.cpp: what the event scripts do to objects ----
    // An ambush squad's step (the type-29 trigger routine): sends its waiting members into its area
    // while the player is near, or wherever the player is once forced.
    static void checkTriggerZone(IntArray* p, int32_t x, int32_t y, CObject* o);
    // The sprite resource an object draws from: 30 + params[1] of itself, or of its companion in the
    // linked list for types 30 and 21; -1 when the link is missing.
    static int32_t spriteResourceOf(CObject* o);
    static void scriptSetObjectParam(int32_t i, int32_t v);
    static void scriptPlaceObject(int32_t list, int32_t i, int32_t cx, int32_t cy, int32_t targetList,
                                  int32_t targetIndex, int32_t side, bool attach);
    static void resetObjectAnim(int32_t a, int32_t b, CObject* o);
    // The first message area (a row of s_messages) holding the point becomes the camera's pan
    // request when its condition is 1.
    static void applyCameraZoneAt(int32_t x, int32_t y);
    // Marks in used (a boolean[] per sprite part) the frames the objects of a sprite slot can show.
    static void markObjectModules(ObjectArray* used, ObjectArray* objects, int32_t slot);

    // ---- flow/script_waits.cpp ----
    // The scrolling text's step; true when it has run through (and jumped back to 480).
    static bool touchZone(bool keys);
    // True when the script may go on; a true answer clears the key state.
    static bool waitForConfirm(bool skip);
    static bool stepGaugeRefill();
    static void startOverlaySequence();
    static bool checkTimerExpired();
    static bool runTimedOverlay();
    static void stopBlinkRect();
    static void paintBlinkRect(Graphics* g, int32_t flags);
    static void paintDimmedBackground(Graphics* g);
    static void updatePanelSlide();
    static void updatePlayerEnergy();
    static void restoreObjectState(CObject* o);

    // ---- flow/sound_cues.cpp: sound cues ----
    // Sound cues: a request on the first channel, and every sound stopped; game events mapped
    // to sounds, gated by the effects or the music switch.
    static int32_t soundForEvent(int32_t event);
    static void playSoundForEvent(int32_t event);
    static void playMusic(int32_t event, int32_t ignored);
    static void requestSound(int32_t index);
    // Whether sound `id` plays now: sound on, its player made and started. A failed query prints
    // string constant 480 and counts as not playing.
    static bool isSoundPlaying(int32_t id);
    // Sound `sound` once on the first channel, when sound effects are on.
    static void requestEffectSound(int32_t sound);
    static void stopAllSounds();
    // The sound of a game event, unless the script is being skipped; the middle value, the
    // command's second operand, is not read.
    static void playEventSoundUnlessSkipped(int32_t event, int32_t, bool skip);

    // ---- flow/startup.cpp: start-up and loading states ----
    static constexpr int32_t kSpriteSlots = 60;
    static constexpr int32_t kFontSlots = 2;
    static constexpr int32_t kInstanceSlots = 34;
    static constexpr int32_t kDirtyRectSlots = 20;
    static constexpr int32_t kLoadBudgetMs = 1000;
    static constexpr int32_t kStartupNoticeMs = 2000;
    static constexpr int32_t kGaugeSprite = 20;
    static constexpr int32_t kGaugeHousing = 0, kGaugeFill = 1;
    static constexpr int32_t kStartupSprite = 0;
    static constexpr int32_t kStartupSpriteFrame = 18;
    // Allocates the game's tables and buffers, in this order (later features insert their own
    // set-up at the marked places, keeping the order):
    //   1. sprite slots, font slots, shared sprite instances;
    //   2. the 800 x 480 background buffer, filled white; the dirty-rectangle store;
    //   3. the flag list with its counters and the upgrade table;
    //   4. the saved progress: progress record, save data (initSaveData), record progress
    //      (loadRecordProgress);
    //   5. the overlay pixel rows, shaded 0xCC000000;
    //   6. the popup records, the level objects, the paint effects (initPaintEffects);
    //   7. the collectible tables of the level summary;
    //   8. the alternative palettes of the event actions;
    //   9. the platform flags (their start value stays: nothing reads them from the device).
    static void initResources();
    // Slot i of a sprite table; null for an empty slot or one outside the table.
    static ASprite* spriteIn(ObjectArray* sprites, int32_t slot);
    // The pack entry the sprite was read from, as the faults found in it name it; "" for none.
    static std::string spriteEntry(ASprite* sprite);
    static void startSequence(ObjectArray* script, bool enterLoading, int32_t progressFrom, int32_t progressTo);
    static void startLoadingStep(int32_t list, bool enterLoading);
    void updateStartup();
    void updateLoading();
    static void paintLoading(Graphics* g);
    static void paintBackground(Graphics* g);
    // The loading gauge: sprite 20's frames when it is loaded, else a framed red bar.
    static void paintBossGauge(Graphics* g);
    static void markInstanceDirty(ASpriteInstance* instance);

    // ---- flow/submenu.cpp: the sub-menu pages (state 10) ----
    // The sub-menu pages (state 10).
    static void openScrollingTextPage();
    static void paintLayout11AndReset();
    static void paintLayoutAndResetCursor();
    static void handleCursorKeys();
    static void updateSubmenu();
    static void paintSubmenu(Graphics* g);
    // The promotion state (19): through the hooks; without them it ends at once.
    static void updatePromo();
    // The promotion screen's code for the frame's keys, the first that is pressed of up, down,
    // left, right, back and confirm.
    static int32_t promoKeyCode(int32_t keys);

    // ---- flow/tile_sweeps.cpp: sweeps over the cells of a pixel rectangle ----
    // Rows and columns of the rectangle by the sampling rule (start, start + 31, then every 32).
    static bool scanAreaBlocked(int32_t x, int32_t y, int32_t w, int32_t h, int32_t mask);
    // Repaints the foreground cells over an object's box so that it stands behind them. `variant`
    // (the object's move mode or the play mode) chooses the edge mask when non-zero, and is handed
    // on to paintMapCells as its mode.
    static void paintForegroundCells(javax_microedition_lcdui_Graphics* g, int32_t left, int32_t top, int32_t right,
                                     int32_t bottom, int32_t baseY, int32_t centreX, bool alternate, int32_t variant);
    // Where a box moving in `direction` may stop, pushed out of blocked cells (at most six cells).
    static int32_t findMoveLimit(int32_t x, int32_t y, int32_t direction, int32_t mask, int32_t offset,
                                 int32_t offsetY, int32_t w, int32_t h);

    // ---- flow/title.cpp ----
    static void enterLevelSetup(int32_t reason);
    static void enterState();
    static void updateAnimList(int32_t n);
    static void moveLayoutElement(int32_t layout, int32_t element, int32_t dx, int32_t dy);
    // The title screen (state 3).
    static void updateTitle();
    static void paintTitle(Graphics* g);

    // ---- flow/upgrade_panel.cpp: the upgrade panel (layout 10) ----
    static void initUpgradePanel();
    // Column 0 or 1 laid out (2: the hint sequence runs).
    static void showUpgradePanel(int32_t mode);
    static int32_t upgradeMode();
    // One step of a held purchase: 10 points per 300 ms held, at most 200, cut to what is missing.
    static void stepUpgradePurchase();
    static void paintUpgradeLevel(Graphics* g, int32_t kind, int32_t column, int32_t element);
    static void paintUpgradeMenu(Graphics* g);

    // ---- objects/actor_animation.cpp: animation choices of actors and level objects ----
    static void updateTriggerList(ObjectArray* list);

    // ---- objects/cobject_boxes.cpp ----
    static constexpr int32_t kRoutePoints = 25;
    // Routes: the current point's pixel position (the centre of its cell); kNoPathPoint for an
    // empty route, which has no point: its follower stays where it is.
    static constexpr int32_t kNoPathPoint = -1;
    static int32_t getPathPointX(int32_t route);
    static int32_t getPathPointY(int32_t route);
    // True when the route wraps to its first point.
    static bool advancePathPoint(int32_t route);
    // 0 (no direction: the follower keeps its own) on an empty route.
    static int32_t directionToPathPoint(int32_t x, int32_t y, int32_t route, int32_t ahead);

    // ---- objects/cobject_motion.cpp ----
    static int32_t remapKeys(int32_t keys);
    static int32_t itemAnimOffset(int32_t base, int32_t item, int32_t p);
    static int32_t itemAnimOffsetB(int32_t base, int32_t item, int32_t p);

    // ---- objects/factories.cpp: object factories ----
    static constexpr int32_t kFirstChildId = 16384;
    // Params lengthened by the type's extra slots for types 80-88 (the caller's array is kept
    // for the other types).
    static CObject* createObjectFromDef(int32_t id, ObjectType type, int32_t x, int32_t y, IntArray* params);
    static int32_t extraParamSlots(ObjectType type);
    // Stored at `index` of the type-18 list.
    static void createObjectWithParams(int32_t id, ObjectType type, int32_t x, int32_t y, IntArray* templ,
                                       int32_t index, int32_t value);
    static CObject* createObjectSimple(int32_t x, int32_t y, IntArray* templ);
    // A type-10 object centred in the record's rectangle.
    static CObject* createObjectWithArray(int32_t x, int32_t y, IntArray* record);
    static CObject* createObjectWithParams7(int32_t id, int32_t x, int32_t y, IntArray* templ);
    // A copy of `list` with record[5] hidden type-5 objects appended, ids counter + 1 onward.
    static ObjectArray* createObjectFromList(int32_t generator, ObjectArray* list, int32_t id, int32_t x, int32_t y,
                                             IntArray* record, int32_t counter);
    static ObjectArray* createObjectPool20();
    static ObjectArray* createObjectPoolB(int32_t id);
    static ObjectArray* createObjectPoolC();
    static ObjectArray* createObjectPool10();
    static ObjectArray* createObjectPool15();
    static ObjectArray* createObjectPool30();
    static void resetObjectArray(ObjectArray* objects);

    // ---- objects/gauges.cpp ----
    // The slot at which gauge kind's refill schedule has spent counter + delta down to its limit.
    static int32_t scanCyclicTableForLimit(int32_t kind, int32_t delta);
    // 0 for a type-87 object whose params[10] is 5; else (y >> 14) * 256 + (x >> 14).
    static int32_t objectDepthKey(CObject* o);

    // ---- objects/grabbing.cpp ----
    // The hold raises the screen filter and the overlay bit; the release lets the filter fade.
    static void enterHoldState(CObject* player);
    static void leaveHoldState();
    // The swing gauge's step; a full gauge ends the swing.
    static void updateTimedMode(CObject* player);

    // ---- objects/interaction_target.cpp ----
    // The object the player faces and can reach, marked by HUD entry 1.
    static void selectInteractionTarget();
    // HUD entry 14 on the goal, or at the view's edge towards it.
    static void updateTargetIndicator();
    // The camera target's anchor minus the point the camera centres on.
    static void updateCameraTargetOffset(int32_t a, int32_t b);
    // The group's generators' blocks and members get the event (0 as 7, 10 as 11, no other).
    static void signalGroup(int32_t group, int32_t event);
    static void signalGroupB(int32_t group, int32_t event);
    static void signalLinkedRange(CObject* generator, int32_t event);
    static void playObjectEvent(int32_t index, int32_t event);
    // The first object of the list that the player's box attaches is linked to the player.
    static void attachFirstTouching(ObjectArray* list, int32_t count);
    // The collision response of the player against the object, by the player's state.
    static void checkPlayerCollision(CObject* o);

    // ---- objects/interactions.cpp: object operations the per-type behaviours share ----
    // Makes popup params[22] (0-9) current and activates it, unless it already is.
    static void selectRecordFromParams(IntArray* params);
    // Lets go effect `index` of the effect pool with its timers (item 4's thrown effect).
    static void detachEffect(int32_t index);

    // ---- objects/kind_painters.cpp: the per-kind object painters ----
    // The particles of emitter n.
    static void paintEmitter(Graphics* g, int32_t n);
    // The shadow (HUD entry 13) placed for the camera while the player casts one.
    static void paintPlayerShadow(Graphics* g);
    // The marker (HUD entry 5) over an object, when its parameters and the play mode ask for it.
    static void paintHudObject(Graphics* g, CObject* o);
    // The player's clip rectangle (map pixels); switched on only when both sides are above 0.
    static void setPlayerClipRect(int32_t x, int32_t y, int32_t w, int32_t h);

    // ---- objects/layer_slots.cpp ----
    static void resolveLinkIds(ObjectArray* list);
    static void remapRecordId(ByteArray* data, int32_t kind, int32_t offset);

    // ---- objects/object_actions.cpp: actions of actors and of the player's items ----
    static void releaseSlot(CObject* o, ObjectArray* list, int32_t count);
    static void stopTimerAndApplyHit(CObject* o, ObjectArray* list, int32_t count);
    static void applyDamageTo(CObject* o, ObjectArray* list, int32_t count, bool flag);
    static void killObject(CObject* o);

    // ---- objects/object_references.cpp: the rest of an object's bookkeeping ----
    // The template id at the reader's position + 2 becomes its index; codes 165-167 and 181
    // patch the record further.
    static void resolveRecordIdInData(ByteArray* reader, int32_t code, int32_t position, ObjectArray* a,
                                      ObjectArray* b);
    static void bindObjectArrays(CObject* o);

    // ---- objects/part_paths.cpp: geometry taken from sprite data ----
    static void paintObjectBoxes(Graphics* g, int32_t camX, int32_t camY, CObject* o, int32_t colour);
    static void createEffectInstances();

    // ---- objects/path_finding.cpp ----
    static void initPathFinding();
    static void releasePathFinder();

    // ---- objects/player_animation.cpp ----
    // The player faces left (0x408) or right (0x1010).
    static void turnPlayer(int32_t direction);
    // The player turned round: the opposite of its facing fed to CObject::setInput.
    static void getReverseFacing();

    // ---- objects/player_box.cpp: the player's box against the collision cells ----
    // A rectangle probed every 32 pixels, its last column and row always included.
    static bool isRectBlocked(int32_t x, int32_t y, int32_t w, int32_t h, int32_t mask);
    static bool isTileMaskAt(CObject* o);
    // The cell n cells beyond the player's box; false without a held object.
    static bool isPlayerBlockedInDirection(int32_t direction, int32_t n, int32_t mask);
    // Runs of cells from a point, each stepping a cell first; a layer grid's run ends at its border.
    static int32_t findBlockedCellLeft(int32_t x, int32_t y);
    static int32_t findBlockedCellRight(int32_t x, int32_t y);
    static int32_t findBlockedRunAbove(int32_t x, int32_t y);
    static int32_t findBlockedCellBelow(int32_t x, int32_t y);

    // ---- objects/pool_slots.cpp: free slots of the pools, the group tables and the layer member lists ----
    static int32_t findFreeDirectionalSlot();
    static int32_t findFreeTableSlot();
    static int32_t findFreeProjectileSlot();
    static int32_t findFreeTileSlot();
    static int32_t addLayerMember(CObject* o, int32_t n);
    // Layer templates of `part` and grids of `gridPart`, read in ascending key order.
    static void loadLevelPart(ObjectArray* objects, int32_t part, int32_t gridPart);
    // Returns the position after the object's area record.
    static int32_t alignObjectToTile(ByteArray* data, int32_t position, CObject* o);
    static void releaseObjectList(ObjectArray* list, bool freeSprites);

    // ---- world/cinematics.cpp: cinematic sequences ----
    static constexpr int32_t kCineTimeUnitMs = 76;
    // Builds the group and track tables from a block (kept, opcode 37's arguments rewritten in
    // place); null does nothing. Returns the block.
    static ByteArray* loadCinematicTracks(ByteArray* data);
    static int32_t findCinematicGroup(int32_t id);
    static int32_t getFirstTrackOfGroup(int32_t group);
    static bool startCinematicGroup(int32_t group);
    static void stopCinematicGroup(int32_t group);
    static bool isCinematicGroupDone(int32_t group);
    static void updateCinematics();
    // keepActor: a looping track's restart, whose kind-3 actor stays the one it made.
    static void startCinematicTrack(int32_t track, bool loop, bool keepActor = false);
    static void updateCinematicTrack(int32_t track);
    static void resetCinematicTrack(int32_t track);
    static void resetAllCinematicTracks();
    static void runCinematicScript(int32_t n);
    // Releases a track waiting for the player: its actor (types 1 and 3) starts the animation
    // kept in the flags' high half.
    static void activateMarkedEntry(int32_t track);
    // The actor list: filled before any track runs, in an order that fixes the actor indices.
    static void clearCinematicActors();
    static void gatherCinematicActors();
    static void addCinematicActors(ObjectArray* objects);
    static bool addCinematicActor(CObject* o);
    static int32_t findCinematicActor(int32_t id);
    static ASprite* getCinematicSprite(int32_t n);
    static void gatherCinematicSprites();
    static void clearCinematicSprites();

    // ---- world/level_linking.cpp: level data linking ----
    // The speaker table (rows of 16-bit values) from entry 1 of the open pack.
    static void buildGrid();
    static void linkObjectKeys(ObjectArray* objects, ObjectArray* keys);
    // Links every command of an event-script byte run in place.
    static void linkEventScript(ObjectArray* keys, ByteArray* script);
    // Link (j, k, m, f) of object i: unless params[j] is set, params[m] = the index of the id
    // params[k] in keys; a missing id sets params[f] = 0 instead (types 24 and 29: params[m] = -1).
    static void resolveObjectKeyParam(ObjectArray* objects, ObjectArray* keys, int32_t i, int32_t j, int32_t k,
                                      int32_t m, int32_t f);
    // Operand n (> 0 only) of the command at offset in script by kind: 60 an id in keys, 64 a
    // message id, any other kind an object id among the objects of that type.
    static void resolveIdInLevelData(ObjectArray* keys, ByteArray* script, int32_t offset, int32_t n, int32_t kind);

    // ---- world/loader.cpp: the level loader ----
    static constexpr int32_t kPackPathText = 154;
    static constexpr int32_t kControlImagesText = 391;  // 391..397
    static constexpr int32_t kControlImageCount = 7;
    static constexpr int32_t kControlImageFailText = 398;
    static constexpr int32_t kLoadFinished = 1;
    static constexpr int32_t kLoadWaitKey = 2;
    static constexpr int32_t kLoadBreak = 4;
    static int32_t loadStep();
    // Makes entry `entry` of pack `pack` readable (the forward-only rule) and reads it.
    static ByteArray* readLoaderEntry(int32_t pack, int32_t entry);
    static void openLoaderPack(int32_t pack);
    // "entry N of /packNN" for an entry of a loader pack, as its faults name it.
    static std::string loaderEntryName(int32_t pack, int32_t entry);
    // The entries map layer `layer` was read from, its size header with its cells; "" for none.
    static std::string mapLayerEntry(int32_t layer);
    // Fills text slot `slot` from a text pack entry; a pack that does not hold its own table and
    // texts leaves the slot as it was. Returns the text bytes (the entry when nothing loaded).
    static ByteArray* loadTextPack(int32_t slot, ByteArray* data);
    // Releases what preset script `list` loaded: its text tables, sprites and instances.
    static void runEventActions(int32_t list);
    static ASprite* getSprite(int32_t pack, int32_t slot, int32_t entry, int32_t palette, int32_t flags,
                              ObjectArray* sprites);
    static ASprite* loadSprite(ASprite* sprite, int32_t pack, int32_t entry, int32_t palette, int32_t flags,
                               bool openPack);
    static void openDataStreams();

    // ---- world/loader_actions.cpp: the loader's game actions (command 18) ----
    // Runs action `action`; ORs the status bits it raises into status.
    static void runLoadAction(int32_t action, int32_t& status);

    // ---- world/typed_records.cpp: typed records of the level data ----
    // Walks the run of typed records from `position`: opens a script per event record (its id
    // in event-id table 1 or 0 of `idTables`, by useTable1) and appends the command records to
    // the script tables, counting in `counters` (int[6]). Without tables it only counts.
    // Returns the position of the byte that ended the run.
    static int32_t readTypedRecords(ByteArray* data, int32_t position, IntArray* counters, bool useTable1,
                                    ObjectArray* idTables);

    // ---- world/object_definitions.cpp ----
    static constexpr int32_t kLayoutCount = 21;
    static constexpr int32_t kDefinitionsPackText = 404;
    static constexpr int32_t kDefinitionsFirstEntry = 10;
    // Definition sets first..last of the definitions pack (set n at entry n + 10).
    static void loadObjectDefinitions(int32_t first, int32_t last);
    // "entry N of /pack04": the entry of definition set `set`, as its faults name it.
    static std::string definitionsEntry(int32_t set);
    static int32_t parseObjectDefinition(int32_t index, ByteArray* data, int32_t offset);
    static void loadAllLayouts();
    static void loadLayout(int32_t n);
    // Sprites 11 and 10 of pack 6 with the module mappings the level uses.
    static void loadLevelSprites();
    // The loader's level-sprite step: sprites 10 and 11 loaded, or bound to the player's ids.
    static void loadLevelTileSprites();

    // ---- world/sprite_slots.cpp: the level's sprite slot tables ----
    // Plans the sprite slots of the nine sprite sets of the object (the player): a set without a
    // slot in slotMap (byte 60 + set) takes nextSlot, and plan[30 + set][row][palette] takes the
    // set's slot where it is unset. Returns the next free slot. (loadFlags is not read.)
    static int32_t planObjectSpriteSlots(ByteArray* slotMap, ByteArray* loadFlags, int32_t nextSlot, ObjectArray* plan,
                                         CObject* o);
    // Fresh slot tables: no resource loaded, the next free slot the first empty one from 37 on.
    static void allocSpriteSlotTables();
    // The interface sprite (entry 5 of pack 2) in its recorded slot, with the modules of
    // animations 4-11 cached.
    static void rebuildInterfaceSprite();
    // Marks in used the modules of every frame of the animation (of the frame), through module
    // mapping remap when it is 0 or more and the sprite has it.
    static void copyFrameData(BoolArray* used, ASprite* sprite, int32_t anim, int32_t remap);
    static void copyFrameRects(BoolArray* used, ASprite* sprite, int32_t frame, int32_t remap);
    // The sprites of the player and of every level object applied again from their slots.
    static void stampObjectSprites();
    // The lists that hold the level's objects, the player aside (each may be null).
    static std::array<ObjectArray*, 16> levelObjectLists();
    // The mappings given up by the level plan (selectors -2): their images released, selectors freed.
    static void releaseModuleImages();
    // Sprite id + 1 shares the data of sprite id.
    static void shareSpriteDataOf(int32_t id);

    // ---- world/load_plan.cpp ----
    // The update of state 6 and loader action 4: from the placed level's objects, the sprites and
    // module mappings it needs; what is loaded and not needed released; the level's loading script
    // (50-100 % of the bar) started.
    static void buildLevelLoadList();
    // A byte[60][10][3] of mapping selectors, every one -1.
    static ObjectArray* newSelectorTable();
    // The entry that names sprite `entry` of `pack` as it loads into `slot`: the level's records
    // where the level's plan gave that slot to the sprite its objects show, else "".
    static std::string levelSpriteNamingEntry(int32_t pack, int32_t entry, int32_t slot);

    // ---- world/level_placement.cpp: the level's objects placed ----
    // The update of state 5: the current level placed, the camera on it, no pending highlight.
    static void updateLevelLoad();
    // Builds every list, table and pool of the level from its object records, applies the saved
    // progress and starts the first half of the level's loading.
    static void placeLevelObjects(int32_t level);
    // The pack entry the level placed last took its object records from ("entry 7 of /pack09"),
    // for the faults its records' readers find after the pack is closed (the links, the sprite plan).
    static std::string levelRecordsEntry();
    // The entry that holds the level's object records, read or not ("entry 7 of /pack09" for level 0).
    static std::string levelRecordsEntryOf(int32_t level);
    // The level pack's entry of its tagged records, which hold the level's event scripts.
    static std::string levelScriptsEntry();
    // What a saved game's check needs of a level before it is placed: whether the data holds
    // its object records, the play mode of its view (-1) and its map's size in pixels (0) when
    // the data says. Any pack open before is open again after, at its first entry.
    struct LevelOutline {
        bool known;  // the level pack was read
        bool held;
        int32_t playMode;
        int32_t width, height;
        int32_t mapSizeEntry;  // the map pack's entry the map's size was read from; -1 none
    };
    static LevelOutline levelOutline(int32_t level);
    // "entry N of /pack17": an entry of the map pack, as the lines name it.
    static std::string mapPackEntryName(int32_t entry);
    // A new timer table for the level. The timer ids the statics hold (each a TimerId) name entries
    // of the old one, which the new level's owners take again: every one is forgotten (-1), the
    // timed prompt's and the sliding banner's plain ids with them, so that no stop or restart
    // through a stale id reaches another owner's timer.
    static void renewLevelTimers();

    // ---- world/level_start.cpp: the loaded world turned into a running level ----
    // What the game before the level leaves in the statics and the level reads as its own (the
    // player's last sub-state, jump arc and traverse, the refills' schedule position, an animation
    // a script left to restore), as a game's first level finds it: a level starts alike after
    // another level and from a saved game.
    static void resetCarriedState();
    // Loader action 2: timers resumed, the start script run, every list prepared for play, the
    // camera on the player, the player set up.
    static void startLevel();
    // Loader action 5: the recorded event scripts replayed, state 7 (sub-state 1 while a script
    // waits), then the level's title card (state 14).
    static void enterPlayAfterLoad();
    static void beginLevelIntro();
    // Each event recorded for the current level in s_levelProgress runs its script to the end with
    // the confirm keys held, so that a resumed level looks as it was left. A script whose waits
    // never finish is cut after kReplayStepLimit steps (traced).
    static constexpr int32_t kReplayStepLimit = 2000;
    static void replayLevelEventScripts();
    static void setupPlayerForLevel(CObject* player);
    static void setupPlayerForLevelAlias(CObject* player) { setupPlayerForLevel(player); }
    // Collectibles already taken (by the flag list's bit, or every one with settings byte 6 on)
    // get params[4] = 2; the others are shown again.
    static void applyLevelProgress();
    static void markTakenCollectible(CObject* o);
    static void reloadProgressRecord() { loadAndApplyProgressRecord(); }
    // An event script to run when play begins; -1 none.
    static int32_t s_pendingStartScript;
    // Unsnapped doors (type 15, params[14] = 1) join their room's members, snapped to its cells.
    static void updateDoors(ObjectArray* list);
    // A new player's gauges from its kind record (the record's own values kept); its element 11 set.
    static void initPlayerParams(IntArray* params);
    static void markParam11(IntArray* params);

    // ---- world/level_reset.cpp: the level torn down, and play again from a level ----
    // Ends in preset script 4 (the loading state), which releases the level's resources. `full`
    // unloads the level's sprites and drops the map; a retry keeps both for a set-up that loads
    // nothing.
    static void resetLevel(bool full);
    // Pauses, saves and resets fully; level 13 goes to the level set-up, any other to the level
    // selection.
    static void restartAtLevel(int32_t level);

    // ---- world/level_records.cpp: the level's record tables ----
    // Messages: row n of s_messages = x, y, the record's values, its id (later its row index).
    static void setMessageEntry(int32_t n, int32_t x, int32_t y, IntArray* values, int32_t id);
    static int32_t findMessageEntryById(int32_t id);
    static void resetMessageIds();
    static bool isMessageConditionOne(int32_t n);
    static void setCameraZoneRect(int32_t n, int32_t x, int32_t y, IntArray* values);
    // Keeps the camera inside s_cameraArea while it is active (centred on an area smaller than the view).
    static void clampCameraToArea();
    static void allocGroupByteArrays();
    static void allocRegionTable(int32_t n);
    static void setRegionRect(int32_t n, int32_t x, int32_t y, IntArray* size);
    static void allocRangeTable(int32_t n);
    static void setRangeEntry(int32_t n, int32_t x, int32_t y, IntArray* values);
    // Counts the run of tagged records from `start` (counters: int[6]); the position after it.
    static int32_t countLevelDataRecords(ByteArray* data, int32_t start, IntArray* counters, bool inObjectStream);
    // Pops the event-script call frames while the running script has no commands left.
    static void scriptReturn();
    static void resolveLayerLinks(ObjectArray* keys);
    static void resolveLinkedIndices(ObjectArray* list);
    static void resolveLayerIndices(ObjectArray* keys);

    // ---- world/scene_tables.cpp: the tagged scene streams of a level ----
    static void parseSceneData(ByteArray* data);
    static void parseSceneDataB(ByteArray* data);
    static void parseSceneDataC(ByteArray* data);
    static void parseParticleTypes(ByteArray* data);
    static void parsePaintEntries(ByteArray* data);
    static void appendGroupByte(int32_t group, int32_t value);
    // Range records: heads linked, positions snapped to the map's cells (run once by the level start).
    static void alignRangeRecords();

    // ---- world/level_records.cpp: the links of a loaded level ----
    // Loader action 9: the objects' event ids, ids of other objects and range ids, and the event
    // scripts' operands replaced by indices; the message ids reset; the key tables dropped.
    static void resolveObjectLinks();

    // ---- world/camera.cpp: the camera ----
    // Once a frame: the base position by camera mode, the area clamp, the look-ahead, the map
    // clamp and the shake.
    static void updateCamera();
    // Inside the map; the lower bound first, so that a map smaller than the view leaves it negative.
    static void clampCamera();
    // One jolt of -8..7 pixels per axis from the game's generator, then the map clamp.
    static void shakeCamera();
    // The tracking position toward the target, each axis limited by the catch-up speed (or the
    // follow speed); copied to the camera.
    static void cameraFollowTarget();
    // The tracking position kept within a dead zone around the target, leading by the latched
    // direction; copied to the camera.
    static void cameraLookAhead();
    static bool isCameraOnTarget();
    // Catch-up speeds that close the distance to the target in about 200 ms; unless forced, only
    // while both are 0.
    static void updateAutoScroll(bool force);
    // A camera zone holds the pixel (half-open).
    static bool findCameraZoneAt(int32_t x, int32_t y);

    // ---- world/tile_map.cpp: the tile map and its queries ----
    static void setMapLayerCount(int32_t n);
    // Map layers from their cells and two-byte size headers: short[layers][columns][rows]; the
    // faults it finds name the headers' entries (sizeEntry0, sizeEntry1: "entry 5 of /pack17").
    static ObjectArray* buildMapLayers(ByteArray* cells0, ByteArray* size0, ByteArray* cells1, ByteArray* size1,
                                       const std::string& sizeEntry0, const std::string& sizeEntry1);
    // Its faults name the thread's entry (mrc::currentDataEntry()): its readers read the size header last.
    static ObjectArray* buildShortTable3(ByteArray* cells, ByteArray* size);
    // The level map of one layer: as buildShortTable3, but a level cannot be played without it (a
    // layer left out or of no cells stops the run).
    static ObjectArray* buildMapLayer(ByteArray* cells, ByteArray* size);
    // The flag grid of one layer (types: the tile sprite's type byte per animation).
    static ObjectArray* buildShortTable(ObjectArray* layer, ByteArray* types);
    static ObjectArray* buildShortTableFromLayers(ObjectArray* layers, ByteArray* types0, ByteArray* types1);
    // Stops the run when a layer of the level map makes each of its cells a wall, barrier or ledge
    // by its types (cells zero-filled name the first tile everywhere): the level has no cell to
    // stand on. The line names the layer's entries (entry0, entry1: its map's and types').
    static void checkMapHasRoom(ObjectArray* layers, ByteArray* types0, ByteArray* types1, const std::string& entry0,
                                const std::string& entry1);
    static void clearGridBits(ObjectArray* grid, int32_t mask);
    static bool isInsideGrid(ObjectArray* grid, int32_t x, int32_t y);
    static int32_t getMapWidthPixels();
    static int32_t getMapHeightPixels();
    static int32_t getCellHeight(int32_t x, int32_t y);
    static void buildTileCache(ObjectArray* map, ObjectArray* objects, ASprite* sprite, int32_t spriteIndex);
    static void markObjectTileModules(ByteArray* used, ObjectArray* objects, ASprite* sprite, int32_t spriteIndex,
                                      int32_t palette);

    // ---- world/location_screen.cpp: the screen of linked locations (state 18) ----
    static void enterLocationScreen();
    static void linkMapLocations();

    // ---- world/map_paint.cpp: map and background painting ----
    // The whole background buffer: the map layers at the parallax position (the second layer over
    // them at the camera, in its palette), then the world.
    static void repaintBackgroundBuffer();
    // Cell (column, row) of every layer, clipped to the map rectangle left..right, top..bottom;
    // mode 2 (side view) paints each cell's animation at its last frame, every other mode at its
    // first, as the full repaint does.
    static void paintMapCells(Graphics* g, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t column,
                              int32_t row, int32_t mode);
    // The buffer as a ring scrolled by (dx, dy), over the view size at (x, y); g's clip is kept.
    static void drawWrappedBackground(Graphics* g, int32_t dx, int32_t dy, int32_t x, int32_t y);
    // Map to screen for an instance (kind 12 wraps with the object's period), and back.
    static void computeLayerOffset(ASpriteInstance* instance, ObjectType type, int32_t flag, IntArray* params);
    static void computeLayerOffsetAlt(ASpriteInstance* instance, ObjectType type, int32_t flag, IntArray* params);
    static void sortDisplayListAll();
    // The smear layer's Graphics while the smear effect paints through the overlay picture, else g.
    static Graphics* smearTarget(Graphics* g);

    // ---- world/map_movement.cpp: the player's arc and approach moves, the limit point, the border probe ----
    // scanRowBlocked with `all` false (From) and true (To).
    static bool scanRowBlockedFrom(int32_t x, int32_t y, int32_t length, int32_t offset, int32_t direction,
                                   int32_t mask);
    static bool scanRowBlockedTo(int32_t x, int32_t y, int32_t length, int32_t offset, int32_t direction,
                                 int32_t mask);
    // One step of `step` (fixed point) along the arc begun by initCameraFromObject (horizontal
    // masks), or straight up or down (vertical masks); returns outMask with the move's bits added.
    static int32_t movePlayer(CObject* o, int32_t mask, int32_t step, int32_t outMask);
    // The same arc turned over (a dip instead of a hop).
    static int32_t clampPlayerMove(CObject* o, int32_t mask, int32_t step, int32_t outMask);
    // A step toward the target point, moved to the far side of the player's box.
    static int32_t clampPlayerMoveAlt(CObject* o, int32_t mask, int32_t step, int32_t outMask);
    // Starts an arc at the object toward the target point; sets the player's speed from its length.
    static void initCameraFromObject(CObject* o);
    static void setDelayFromValue(int32_t ignored, int32_t v);
    // Once the object is 32 pixels past the run start in the mask's direction: put it one pixel
    // past the start, true.
    static bool canMoveInDirection(CObject* o, int32_t mask);
    // True when the point `reach` pixels in front of the player's box (placed at o) lies in the
    // rectangle (rx, ry, rw, rh).
    static bool computeBorderDistance(CObject* o, int32_t mask, int32_t reach, int32_t rx, int32_t ry, int32_t rw,
                                      int32_t rh);

    // ---- world/world_operations.cpp: the refill counters, a homing pickup's emitter palette, the prompt's animation target ----
    // Unless a script holds the object: counter n grows by |amount| (fixed point) at amount per
    // second.
    static void addToCounter(int32_t n, int32_t amount);
    // Plays no sound: while the homing pickup's record is live ([0] is 1), its item [4] becomes
    // value 13 of its emitter slot [3]'s record (setEntryValue), the palette the slot's particles
    // are painted in.
    static void startObjectSound(Graphics* g, ASpriteInstance* instance, IntArray* record);
    // Selects the animation target (id -1: the script's object; else entry index of the type-1/3
    // list, or with index < 0 the player or the first such object with that id) and starts
    // animation 3 on interface instance 6 when one is found.
    static void setPlayerAnimTarget(int32_t id, int32_t index);
    // While a target is set: animation 3 on instance 6, started once and then advanced.
    static void setPlayerAnimState();
    // In play mode 0 the instance moves 5 pixels down (Right) or up (Left).
    static void scrollRight(ASpriteInstance* instance);
    static void scrollLeft(ASpriteInstance* instance);
    static int32_t nextSerial();
    // The framed box's fade: grows, holds until a tap on the screen, shrinks; true when it has
    // closed (or, for a box opened whole, at the closing tap).
    static bool updateProgressFade();
    // The full-screen fade of game sub-state 2, painted under the player.
    static void paintFadeOverlay(Graphics* g);
    // The two ambient overlay instances of sprite 24, stopped; then each playing one advances
    // until it ends.
    static void createOverlayAnims();
    static void updateOverlayAnims();
    // A watched type-302 object that fired raises the level's all-triggered flag.
    static void checkAllTriggered();
    // Item bit 0-6 sets that bit of the player's flags (bit 1 also 0x2000); bits 7-9 set
    // 0x400, 0x800, 0x1000.
    static void setKeyFlags(int32_t bit);

    // ---- world/world_operations.cpp: the moved block, the player's motion, the view tracking ----
    // The block pushed or pulled in state 21 (sub-state 5, or 7 reversed) put against the player
    // box's side (offsets a, c, size w x h) in direction dir.
    static void placeMovedObjectBesidePlayer(CObject* player, int32_t a, int32_t c, int32_t w, int32_t h,
                                             int32_t subState, int32_t dir);
    // The facing saved; the move step, its extra and the step counter cleared.
    static void resetPlayerMotion();
    // The view-tracking table set up for an interaction zone's camera rectangle (a, b, c, d).
    static void setUpViewTracking(int32_t mode, int32_t noTrack, int32_t a, int32_t b, int32_t c, int32_t d);
    // The grids and tables of the level's parts (its rooms) dropped (all), or only the objects'
    // marks cleared in their grids (a retry keeps them).
    static void releaseLevelPart(bool all);
    // Debug outline of attack record `entry` of the selected item placed for o and the player's
    // facing (entry < 0: none), and with showMarker a red 64-pixel square on the item's anchor.
    static void paintScriptText(Graphics* g, int32_t camX, int32_t camY, CObject* o, int32_t entry, int32_t colour,
                                bool showMarker);

    // ---- world/world_queries.cpp: objects by point, rectangle and id; mode keys ----
    // The objects of objects[from, to) whose cell box holds (x, y): the first whose cell there has a
    // bit of its mask (params[31]); without maskOnly the last holder (the first with stopAtFirst).
    static CObject* findObjectInRange(int32_t x, int32_t y, ObjectArray* objects, int32_t from, int32_t to,
                                      bool maskOnly, bool stopAtFirst);
    // The first object of list[0, count) whose cell box meets (touching counts) or holds the rectangle.
    static CObject* findObjectOverlappingRect(int32_t x, int32_t y, int32_t w, int32_t h, ObjectArray* list,
                                              int32_t count);
    static CObject* findObjectContainingRect(int32_t x, int32_t y, int32_t w, int32_t h, ObjectArray* list,
                                             int32_t count);
    static CObject* findFrameObjectOverlappingRect(int32_t x, int32_t y, int32_t w, int32_t h);
    static bool isPointInObjectBox(int32_t x, int32_t y, CObject* o);
    // The rectangle reaches within 16 pixels of the object's position on both axes.
    static bool isPointNearObject(CObject* o, int32_t x, int32_t y, int32_t w, int32_t h);
    // Lists 0-3 (types 16, linked, 5, 15): the object with that id; list 4 highlights path record id.
    static CObject* findInList(int32_t id, int32_t list);
    // The region of the level holding the instance, -1 when none (or when its right edge is below 33).
    static int32_t findRegionAt(ASpriteInstance* instance);
    // params[5] of each object, an id, becomes the index of that object among the script objects.
    static void linkObjectsToPartners(ObjectArray* list);
    // Every type-29 counter of the group full and every member switched (state 7, or 5 with sub-state 2).
    static bool triggerObjectsById(int32_t group);
    static int32_t getModeOffset(int32_t base, int32_t key);
    static int32_t getModeFlag(int32_t key);

    // ---- world/gameplay_passes.cpp: the frame of state 7 and its object passes ----
    // One frame of state 7; a non-zero skipKeys leaves the pause, back and menu keys unread. Each
    // pass walks its lists by index, re-reading the list and its length after every object, and
    // stops as soon as the game state changes.
    static void updateGameplay(int32_t skipKeys);
    static void updateAllObjectLists();
    static void updateCollisionAndRooms();
    static void updateVisibleAndType62();
    static void updateSettlePass();
    static void updateTemplateObjects();
    static void updateGenericObjects();
    // Sub-state 4: the transfer sequence on s_trackState (the scene effect's parameters) by its
    // phase (ObjectOperationStatics::s_meterHold).
    static void updateTransferSequence();
    // Held key 0x2000 copies the player's maximum health into its health each frame (a test aid;
    // off unless a build sets it).
    static bool s_paramCopyEnabled;
    static void transferMoveStep(bool direction);
    static void transferReturnStep();
    static void transferClimbStep();

    // ---- world/route_requests.cpp: routes over the tile map and the reaction to the player's range ----
    // The route slot (0-19) of a walk from (x, y) to the target (pixels), or -1.
    static int32_t requestRoute(int32_t x, int32_t y, int32_t direction, int32_t targetX, int32_t targetY);
    // Object o's reaction to the player at squared distance d2 (whole pixels), by the rings of its group.
    static void reactToPlayerRange(int32_t group, CObject* o, int32_t d2);

    // ---- world/event_scripts.cpp: the event-script interpreter ----
    // Each makes script n current and runs it (clearSkip leaves the skip mode; action: the end
    // action, 1 the level end, 2 the full-screen text); true when the script ended in this run.
    static bool runEventScript(int32_t n, bool clearSkip);
    static bool startScriptWithAction(int32_t n, int32_t action);
    // Whether script n is in the level's tables (traced when not).
    static bool isEventScript(int32_t n);
    // Script n current from its first command; an unknown one current with nothing left.
    static void makeScriptCurrent(int32_t n);
    // Runs commands from the current position up to a blocking one (false: the game waits in
    // sub-state 1) or to the end of the script and of its callers (true).
    static bool interpretEventScript();
    // The wait of sub-state 1, once a frame; true when the script has ended.
    static bool stepEventScript();
    // The flag list, its counters and the upgrade table anew, then the saved statistics loaded.
    static void resetEventScriptData();

    // ---- world/event_script_commands.cpp: the operations the script commands call ----
    // Entry `index` of list `kind` compared by parameter paramIndex with value (operator 0 equal,
    // 1 not equal, 2 below, 3 above); mode 0 jumps when it holds, 1 when it fails: the target
    // script becomes current without a frame; true when it jumped.
    static bool scriptCompareAndJump(int32_t kind, int32_t index, int32_t paramIndex, int32_t op, int32_t value,
                                     int32_t mode, int32_t target);
    static void scriptSetObjectParam6(int32_t kind, int32_t index, int32_t value);
    // Types 22, 23 and 26 of the script objects keep the value in parameter 5, 3 and 1.
    static void scriptSetListedObjectValue(int32_t i, int32_t value);
    static void scriptAddToParam(int32_t i, int32_t j, int32_t delta);
    static void setPlayerParam(int32_t i, int32_t value);
    static void addToPlayerParam(int32_t i, int32_t delta);
    // Clearing parameter 11 of the object the player holds also lets it go.
    static void scriptSetLinkedObjectParam(int32_t i, int32_t j, int32_t value);
    static void setInteractionCount(int32_t g, int32_t n);
    static void setInteractionEntry(int32_t g, int32_t i, int32_t limit, int32_t value, int32_t weight, int32_t extra);
    static void updateInteractionRange(int32_t g);
    static void resetInteractionSlots();
    // The screen bars: tall ones close to the middle (240 px), others to a band (58 px); the steps
    // move them 7 px and answer true when they are in or out.
    static void setupLetterbox(int32_t tall, int32_t instant, int32_t skippable);
    static bool letterboxInStep();
    static bool letterboxOutStep();
    static void setOptionBit(int32_t bit, int32_t on);

    // ---- world/script_entry.cpp: a script started by number, the cut-scene skip, the scripted walk ----
    static bool startEventScriptAt(int32_t n);
    // The cut-scene skip; true when it reached the script's end.
    static bool skipEventScript();
    // One frame of the player's walk to its route's end (in side view to the x in params[21]);
    // true when it has ended.
    static bool walkPlayerAlongRoute(CObject* player);

    // ---- world/script_support.cpp: the scripts' call stack and object operations ----
    // A frame of the running script on the call stack; past ten frames only a trace.
    static void pushScriptFrame();
    static void restoreScriptAnim();
    static void setListedObjectLink(int32_t i, int32_t a, int32_t b);
    // Mode 0 unmarks, mode 1 marks the cells of object i of the type-15 (type-62) list.
    static void targetObjectOfList(int32_t i, int32_t mode);
    static void targetObjectOfSecondList(int32_t i, int32_t mode);
    // True when the entry's animation has ended (it then shows its last frame) or there is no entry.
    static bool isEntryAnimFinished(int32_t type, int32_t id);

    // ---- world/frame_lists.cpp: the per-frame object lists ----
    static constexpr int32_t kSparkCapacity = 49;
    // Files an object of the frame: its sort key, the display list (all but type 21), the side
    // list of its type. A full list drops the entry with a trace.
    static void addToObjectLists(CObject* o);
    // Appends to the deferred-paint list (display-list indices).
    static void addSpark(int32_t v);
    static void addActiveObject(CObject* o);
    // Counts one member of group n (< 20) and raises the highest group; listIndexMax only raises it.
    static void listIndexSet(int32_t n);
    static void listIndexMax(int32_t n);
    // Starts the free ones of the two ambient animations at random places of the screen.
    static void emitRandomParticles();

    // ---- world/particles.cpp: the particle pool, its emissions and painting ----
    // Kills emitter e's particles and ends its active time.
    static void stopEmitter(int32_t e);
    // The shared instances (once) and the pool for the emitter table; every emitter freed and cleared.
    static void createParticleInstances();
    // Emitter e's live particles on g, their sprites in the palette when it has one.
    static void paintParticles(Graphics* g, int32_t e, int32_t palette);
    // One burst of emitter e: its kind's count of particles into its free slots.
    static void emitParticles(int32_t e);
    // The sprite and base life of emitter e's particle type.
    static ASprite* getEmitterSprite(int32_t e);
    static int32_t getEmitterTypeField2(int32_t e);
    // Adds emitter e's live particles to the frame's live count.
    static void countLiveParticles(int32_t e);
    static void clearEmitterParticles(int32_t e);

    // ---- world/upgrades.cpp: the player's upgrade levels, the modifiers they give, the statistics' maxima and the item effects ----
    // Element 0 (Alt: 1) of the kind's levels: the offered ones while the upgrade screen previews
    // them, else the owned ones; 0 for kind 5 or above.
    static int32_t getUpgradeLevel(int32_t kind);
    static int32_t getUpgradeLevelAlt(int32_t kind);
    // The upgrade accounts (columns 0 and 1 of the upgrade table): the steps of a level from the
    // HUD layout; complete once the owned level reaches the offered one; the points (whole) still
    // missing from the current step, 0 when complete; step (fixed point) added to the counter, a full
    // counter advancing the step and a level's steps the level.
    static void refreshUpgradeTableValues();
    static bool getUpgradeValue(int32_t kind, int32_t column);
    static int32_t getUpgradeCounterGap(int32_t kind, int32_t column);
    static void addUpgradeProgress(int32_t kind, int32_t step, int32_t column);
    // The bar steps and the player's two maxima from the statistics; returns 50.
    static int32_t computeViewCenter();
    // Modifiers of a value v by an upgrade level; v itself while that level is below 1.
    static int32_t scaleByUpgradeLevel(int32_t kind, int32_t v);
    static int32_t reduceWhileHolding(int32_t kind, int32_t v);
    static int32_t chargeDivisor();
    static int32_t scaleBySelectedUpgrade(int32_t v);
    static int32_t reduceByUpgrade2(int32_t v);
    static int32_t scaleByUpgrade2(int32_t v);
    // The item effect instances (HUD elements 25 and 26) over the player.
    static void createItemEffectInstances();
    static void resetItemEffects(bool clearSprites);
    static void startDirectionalEffectAt(CObject* o);
    static void updatePlayerEffectInstance(bool noAdvance);
    static void startPlayerOverlayAnims();
    static void restartIndexedTimer();

    // ---- actors/player_states.cpp: the player's state machine ----
    static void initPlayerStatics();
    // The only way to change the player's state: the old state's leave action (leaving 21 in
    // sub-states 4-7 refuses the request), the new state and sub-state, the new state's enter
    // action, the animation restarted. The same state again changes nothing. Entering 6 changes
    // the game state: callers re-read it afterwards.
    static void setPlayerState(int32_t state, int32_t subState, CObject* player);
    static void setPlayerStateKeepParam(int32_t state, CObject* player);
    // Once a gameplay frame; always false.
    static bool updatePlayer(CObject* player);
    // The speed gears, braking and the states' decelerations, once a frame before the handler.
    static void updatePlayerGear();

    // ---- actors/player_death.cpp: the death sequence (game state 12) and menu 8's choice ----
    // The update of game state 12, and of menu 8 over it.
    static void updateDeath(CObject* player);
    // Entering player state 6: the death state, the death sound.
    static void killPlayer();
    // A death outside game state 12: the timers paused and menu 8 opened.
    static void openDeathMenu();

    // ---- actors/player_movement.cpp: the movement step, the handler tables, standing, walking, running ----
    // Once a frame: the ground (or airborne) move in the state's direction, the gears, then the
    // handler of the state in the play mode's table (play modes 0 and 2; none for others).
    static void updatePlayerMovement(CObject* player);
    static void playerHandlerMode0(CObject* player);
    static void playerHandlerMode2(CObject* player);
    // The common ground input of stand, walk and run: what it consumed (a held direction, which
    // turns the player when `turns`, or another action).
    static constexpr int32_t kInputNone = 0, kInputDirection = 1, kInputOther = 2;
    static int32_t playerGroundInput(CObject* player, bool turns);
    // Jump keys (side view) pressed this frame: the take-off; true when a jump started.
    static bool playerJumpTest(CObject* player);
    static void standMode0(CObject* player);
    static void standMode2(CObject* player);
    static void walkMode0(CObject* player);
    static void walkMode2(CObject* player);
    static void runMode0(CObject* player);
    static void runMode2(CObject* player);
    // Gear 0 in a direction: walking (state 1).
    static void startPlayerMoving(CObject* player, int32_t direction);
    // A running player's input: stops when blocked, brakes or turns.
    static void changePlayerDirection(CObject* player, int32_t direction);
    // State 3 (braking), served for the fallback handler.
    static void updatePlayerBrake(CObject* player);

    // ---- actors/player_ground.cpp: the other ground states ----
    // Searches the nearest free place up, down, left or right in 32-pixel steps inside the grid
    // and enters state 14 toward it; false when there is none.
    static bool startPlayerPushOut(CObject* player);
    static void updatePlayerPushOut(CObject* player);
    // After a block or a climb: a pit or water cell kills; otherwise the push-out search (when
    // the box is blocked; its landing sub-state 6 when none) or, without the search, state 0.
    static void checkPlayerFall(CObject* player, bool searchPushOut);
    static void updatePlayerRecover(CObject* player);
    // States 19 and 23 end with their animation.
    static void endOneShot(CObject* player);
    static void updatePlayerCentring(CObject* player);
    static void updatePlayerCharge(CObject* player);
    // State 15 showing entry n of the player's animation pair table.
    static void showScriptedPlayerFrame(CObject* player, int32_t entry);


    // ---- actors/player_jumps.cpp: jumps, falls, edge steps and climbs ----
    // The airborne step of state 25 with the player's velocity: sub-steps of at most 16 px, each
    // pushed back out of the map; sets s_playerBlocked.
    static void moveAirborne(CObject* player);
    // The handler of state 25 in side view.
    static void updateAirborne(CObject* player);
    // 0: a fall (0 x 128); 1: a jump (192 x 128); 2: the edge step (192 x 128, sub-state 9).
    static void startStandingJump(CObject* player, int32_t kind);
    // With exactly one bottom corner supported, the player faces it and steps off the edge.
    static bool tryEdgeSlide(CObject* player);
    // A climb (state 9) of extentA along the direction, lengthened to end on a cell edge (aligned);
    // the plain form keeps the extents as given and requests no sound.
    static void startClimb(CObject* player, int32_t direction, int32_t extentA, int32_t extentB, bool aligned);
    static void updateClimb(CObject* player);
    // Top view: the climb's target tested and the player settled there (atEnd) or steered down.
    static void finishClimb(CObject* player, bool atEnd);
    // Only under progress flag 0x2000: the first anchor cell ahead within the view starts state 22.
    static bool scanForAnchor(CObject* player, int32_t direction);
    // The player's box rests on the map (the row under it is blocked).
    static bool isPlayerSupported(CObject* player);
    static void resetPlayerSpeed();

    // ---- actors/player_hanging.cpp: hanging from an edge and moving blocks ----
    static void updateHangDrop(CObject* player);
    static void updateHang(CObject* player);
    // State 21 on the block, the player lined up with it across the facing.
    static void grabBlock(CObject* block, CObject* player);
    static void updateBlockGrab(CObject* player);

    // ---- actors/player_attacks.cpp: attacks, item specials, timed prompts ----
    // The fallback handler of the player's states (3, 6, 11, 12, 18 and 26; the others do
    // nothing); -1 without a player.
    static int32_t playerAction();
    // The handler of state 7.
    static void updatePlayerAttack(CObject* player);
    // The special action of an item kind, from the common ground input.
    static void startItemSpecial(CObject* player, int32_t item);
    // The pending interaction of the selected item, each frame while it is pending.
    static void runItemInteraction(CObject* player);
    // States 11 (the special under way) and 18 (the item in use); direction: the held keys'
    // direction code.
    static void finishItemSpecial(CObject* player, int32_t item, int32_t param);
    static void updateItemUse(CObject* player, int32_t item, int32_t direction);

    // ---- actors/player_aiming.cpp: aiming a mounted object, operating a device ----
    // The handlers of states 24 and 20.
    static void updatePlayerAiming(CObject* player);
    static void updatePlayerDevice(CObject* player);

    // ---- actors/player_support.cpp: small operations on the player ----
    // The player's timer allocated, or restarted when set (three entry helpers of the states).
    static void ensureTimerStarted();
    static void restartPlayerTimerA() { ensureTimerStarted(); }
    static void restartPlayerTimerB() { ensureTimerStarted(); }
    static void restartPlayerTimerForDirection();
    static void selectItem(CObject* o, int32_t item, int32_t next, bool keepOverlay);
    // Gives up owned item n; the last of items 0-6 leaves item 5 and the stand state.
    static void removeSelectableItem(int32_t item);
    // Onto an edge (state 10) unless the ground lies under 96 px below; false when it stayed.
    static bool trySnapPlayerToTile(CObject* player, bool shift);
    static void settlePlayerOnGround(CObject* player);
    // Starts or ends the camera's pan toward a message area by where the target stands; a player
    // fallen below the active area dies.
    static void updatePlayerCameraZone(CObject* target);
    // Sets the condition (element 4) of message area n, then re-applies the player's zone.
    static void scriptSetCameraZoneValue(int32_t n, int32_t value);
    static void scriptMoveObjectToRangePoint(CObject* player, bool immediate, int32_t n);
    static void setControlMode(int32_t m);

    // ---- actors/contact.cpp: perception tables, radius and limit tests, the item-2 hold ----
    // Lets go of a pending or held interaction; the previous item comes back while still owned.
    static void checkInteraction();
    // distanceSquared (whole pixels) within group's perception radius plus extra.
    static bool isWithinRadius(int32_t group, int32_t distanceSquared, int32_t extra);
    static bool isWithinRadiusOnLayer(CObject* o, CObject* other, int32_t group, int32_t distanceSquared,
                                      int32_t extra);
    // The entry's load plus the object's weight (params[13]) stays within the entry's capacity.
    static bool isWithinTableLimit(CObject* o, int32_t group, int32_t entry);
    static bool isWithinTableLimitOnLayer(CObject* o, CObject* other, int32_t group, int32_t entry);
    // b on a's pixel row; the player counts only outside state 10 (or in its sub-states 3 and 6).
    static bool isSameRowForPlayer(CObject* a, CObject* b);
    // The tables the level data fills; those already made are kept.
    static void allocInteractionTables();
    // An actor's perception of the player: false when a ground walker without a route lost it.
    static bool handleObjectTouch(int32_t group, CObject* actor);
    // The item-2 hold on the nearest actor the player's frame touches; acts in player state 0 only.
    static void commitInteraction(CObject* player, int32_t playerState, int32_t keys);

    // ---- actors/play_screen.cpp: play-screen services ----
    // The debug overlay of the gameplay paint: the grid, the object boxes, the player and the view.
    static void paintSceneWithText(Graphics* g);
    // The listed objects' frame outlines with their type and id, and the player's box.
    static void paintDebugBoxes(Graphics* g);
    // An ambush squad's record (int[]) sends its waiting members, of its range of the type-5
    // objects, into its area.
    static void runSequence(IntArray* area, int32_t x, int32_t y);
    // Kind 1: a pan request toward the area (x, y, w, h) carrying value; move: the camera goes there now.
    static void setCameraOnObject(int32_t x, int32_t y, int32_t w, int32_t h, int32_t kind, int32_t value, int32_t move);
    // Camera requests; a locked camera (mode 99) keeps its mode, the target is stored all the same.
    static void followObject(CObject* o);
    static void moveCameraTo(CObject* o, int32_t ms);
    static void moveCameraToEntry(int32_t kind, int32_t index, int32_t ms);
    static void updateCameraPan();
    // Enters the recordable slots of the event id into the current level's progress block.
    static void recordProgressEvent(int32_t id);
    static void saveWithLevel(int32_t level);
    // A checkpoint record (int[]) at (x, y) that the player comes within 16 px of is reached (the
    // type-30 trigger routine): its companion (element 4 of the linked list) loops animation
    // element 7 and the game is saved.
    static void checkpointReached(IntArray* record, int32_t x, int32_t y);
    // Each frame: the display list and the side lists rebuilt from the level's lists, then sorted.
    static void buildDisplayLists();
    // The frame's active objects among list[0..count).
    static void collectActiveObjects(ObjectArray* list, int32_t count);
    // In side view, the falling edge of the scene effect ends an active pan.
    static void updateCameraShake();

    // ---- actors/object_events.cpp: alarms over the level's actors and an object action ----
    // Every type-5 actor alerted; the all-alarm flag set.
    static void resetAllObjects();
    // Every type-5 actor recoils from the attacker.
    static void runOnActiveObjects(CObject* attacker);
    // Every type-5 actor calmed, every type-21 object re-armed; the all-alarm flag cleared.
    static void updateAllObjectsB();
    // Actions 1 and 2 hit the target, 3 kills it with the animation; others nothing.
    static void dispatchObjectAction(CObject* attacker, CObject* target, int32_t action, int32_t damage,
                                     int32_t anim);

    // ---- actors/linked_parts.cpp: the player's sub-state set from an object operation ----
    static void setPlayerStateValue(int32_t v, CObject* object, bool reanimate);

    // ---- actors/collision_rects.cpp: view tests of sprite instances, the object the player stands on ----
    // The instance meets the 800 x 480 view (touching edges count); a sprite without palettes
    // never does.
    static bool isInstanceOnScreen(ASpriteInstance* instance);
    // The same against the view grown by 400 pixels left and right, 240 above and below.
    static bool isObjectOnScreen(ASpriteInstance* instance);
    static bool rectIntersectsInstance(ASpriteInstance* instance, int32_t x, int32_t y, int32_t w, int32_t h);
    // Makes o (or nothing) the object the player stands on: the leave action of the previous one,
    // the enter action of the new one.
    static int32_t updatePlayerLink(CObject* o);
    // Debug: the player's collision rectangle in view coordinates.
    static void drawPlayerBox(Graphics* g, int32_t colour);
    // Some object of the table (s_templates) is on screen.
    static bool anyTableObjectOnScreen();
    // Debug, in view coordinates with g's colour: the instance rectangles of the table's type-84
    // objects, and the rectangle items of the current frames of the type-20 objects on screen.
    static void drawKind84Boxes(Graphics* g);
    static void drawFrameBoxes(Graphics* g);

    // ---- actors/waypoints.cpp: waypoint and path movement ----
    // The movement script of every object of the list whose params[6] names a start point.
    static void startMovementScripts(ObjectArray* list);

    // ---- actors/object_drawing.cpp: object painters by type, the display-list filter, the HUD's framed drawings ----
    // The letterbox bars' frames (sprite 4) at the bars' edges; the bottom one only while no
    // script menu is open.
    static void paintScoreBoard(Graphics* g);
    // A vertical bar of frames: top a, `count` body frames c each the height of frame b apart, d,
    // the modules of b down to `length`, bottom e.
    static void paintBar(Graphics* g, ASprite* sprite, int32_t a, int32_t e, int32_t b, int32_t count, int32_t d,
                         int32_t c, int32_t x, int32_t y, int32_t length);
    // The blinking gauge rectangle filled with a sprite frame (flag 8 switches it on; flags 2 or 4
    // repeat it downwards, otherwise rightwards).
    static void paintGaugeStrip(Graphics* g, ASprite* sprite, int32_t frame, int32_t x, int32_t y, int32_t flags);
    // A gauge in the box (x, y, w, h) less its pads, value of max filled (layoutBox's flags 1, 2, 4
    // and 8): the housing frame with its bounds at (x, y) unless kGaugeNoHousing; the fill frame
    // tiled over the filled part, downwards for flags 2 or 4, else rightwards; with
    // kGaugeFramedBox (fillFramedRect) or kGaugeTranslucentBox (drawTranslucentBox, at
    // boxOpacity: a percentage with 14 fraction bits) the rest of the box covered in boxColour,
    // laid from the other end; then the strip frame blinking over the marks' segment (flag 8).
    // The clip returns to the whole screen.
    static void drawGauge(Graphics* g, ASprite* sprite, int32_t frame, int32_t fill, int32_t strip, int32_t x,
                          int32_t y, int32_t w, int32_t h, int32_t padX, int32_t padY, int32_t max, int32_t value,
                          int32_t boxColour, int32_t boxOpacity, int32_t flags);
    static constexpr int32_t kGaugeNoHousing = 16, kGaugeFramedBox = 32, kGaugeTranslucentBox = 64;
    static IntArray* getFrameRectSimple(ASprite* sprite, int32_t frame);

    // ---- actors/placement.cpp: pushing, freeing and placing objects ----
    // The type-5 blocks of the hit list (kind 9 excepted) that o's box touches are pushed from it.
    static void pushBlocksFromObject(CObject* o);
    // The blocks under the player's feet are pushed; a push stops the player's horizontal motion.
    static void pushBlocksFromPlayer(CObject* player);
    // The type-5 actors of the list standing in o's cells move out to the nearest free cell.
    static void displaceKind5Objects(ObjectArray* list, CObject* o);
    // The held block moves a step with the player (input = facing) or after it (the opposite).
    static void pushOrPullBlock(CObject* player, int32_t facing, int32_t input, int32_t mask);
    // Side view: a pushed block left over a gap drops into it (actors in it are pushed aside or
    // crushed); true when it dropped.
    static bool dropBlockIntoGap(CObject* block, int32_t mask);
    // Up to eight random places in the area (size params 2 and 3) from (x, y); o goes back where
    // it was when none is free. An area without width or height places nothing.
    static bool placeInArea(IntArray* area, int32_t x, int32_t y, CObject* o);
    static bool isPlaceFree(IntArray* area, int32_t x, int32_t y, CObject* o);
    // A pick-up burst of `kind` from a free object of the tile pool at pixel (x, y).
    static void placeAtTile(int32_t x, int32_t y, int32_t kind);

    // ---- actors/screen_operations.cpp: the HUD panel's slide, text panels, camera target and focus hand-over ----
    // s_alertSeen once an enabled projectile-pool object with a non-zero parameter 11 is on screen.
    static void checkAlertObjectsInView();
    // Each gameplay frame: the HUD steps, and the HUD panel shown while something is going on,
    // slid away 3000 ms after the last activity.
    static void updateGameplayStep();
    // Every object of the list keeps its instance rectangle in its parameters.
    static void resetObjectRects(ObjectArray* list);
    // Mode 0 opens the side panel (entering from the right) on string `string` of pack `pack`,
    // 1 closes it, any other mode slides it out.
    static void openTextPanel(int32_t mode, int32_t a, int32_t b, int32_t c, int32_t pack, int32_t string);
    // The counter panel enters from the left.
    static void openCounterPanel();
    // The camera moves over to obj (null: nothing changes).
    static void setCameraTarget(CObject* obj, int32_t mode, int32_t a, int32_t b);
    static void clearObjectRect();
    // The object with the id in list 0-3 becomes the goal (list 4: the path point id).
    static void selectMapObject(int32_t list, int32_t id);
    // Mode 1 as selectMapObject; any other mode clears the goal.
    static void scriptSelectFocusEntry(int32_t list, int32_t id, int32_t mode);
    // The script menu: the prompt box's bottom panel with fonts[index] in palette a, text c of
    // group b (text argument d) and speaker `layout`, whose voice sets the reveal step or shakes it.
    static void openMenu(ObjectArray* fonts, int32_t index, int32_t a, int32_t b, int32_t c, int32_t d, int32_t layout);
    // Whether the script menu is open: from its opening until its prompt ends.
    static bool isMenuOpen();
    static void paintLayoutWithArg(Graphics* g, int32_t layout, bool highlight, int32_t group, int32_t subId);
    // A fresh flag list and upgrade table, written as the game-state record.
    static void resetStatistics();
    // Deletes every record of the store `name` (one that does not exist is traced and left).
    static void clearRecordStore(String* name);

    // ---- actors/life_cycle.cpp: creation helpers, launches from instances, thin wrappers ----
    // A type-62 or 63 object (null for another type); a type-18 sign stored at index c of the type-18 list.
    static CObject* createSwitchObject(int32_t id, ObjectType type, int32_t x, int32_t y, IntArray* params);
    static void createSignObject(int32_t id, ObjectType owner, int32_t v, int32_t x, int32_t y, int32_t c, int32_t d);
    // The device partner (templates[s_interactionTarget]) is notified, unless the device mode is set.
    static void notifyNearestObject();
    // A projectile from the instance's sprite and animation at its position; its pool index or -1.
    static int32_t launchFromInstance(ASpriteInstance* instance, int32_t a, int32_t flag, int32_t b);
    static int32_t launchAnimatedFromInstance(ASpriteInstance* instance, int32_t anim, int32_t a, int32_t b);
    static void selectItemPlain(CObject* o, int32_t item, int32_t next);
    static void setPlayerSubStateAnim(int32_t sub, CObject* p);

    // ---- actors/boss_phases.cpp: the event scripts' object commands ----
    // The object commands 165-169 of the event scripts (position: the command's first operand).
    static void scriptApplyTemplateOpcode(int32_t script, int32_t opcode, int32_t position, bool immediate);

    // ---- actors/characters.cpp: the AI modes ----
    // Stores the mode in params[18] and enters it: 0 restart, 1 waypoint run, 2 linked mode, 3 the
    // re-plan script; others only stored.
    static void setObjectAiMode(CObject* o, int32_t mode);

    // ---- actors/effect_pools.cpp: the effect pools' generators ----
    // A short-lived effect (type 302) at (x, y) (fixed point) showing anim (its end at once unless
    // animate), with a start timer of startDelay and a life timer of life ms (none when not above
    // 0); the pool index. Never refused: with every entry in use the oldest round-robin entry is
    // taken over.
    static int32_t launchProjectile(ASprite* sprite, int32_t anim, int32_t x, int32_t y, int32_t startDelay,
                                    int32_t layered, int32_t animate, int32_t life, int32_t paintFlags,
                                    int32_t moduleMapping, int32_t palette, int32_t drawDepth);
    // A thrown object (type 305) at pixel (x, y) showing anim plus the direction's index, filed as a
    // rider of list `route` (>= 0); -1 when the pool is full, else the last step's result (the
    // rider filing's, or 1).
    static int32_t launchDirectional(ASprite* sprite, int32_t anim, int32_t flightAnim, int32_t breakAnim,
                                     int32_t damage, int32_t x, int32_t y, int32_t direction, int32_t drawLayer,
                                     int32_t route);
    // A hit effect (type 306) at (x, y) (fixed point), moved by the actor source's hit-effect
    // entry; the pool index, -1 when the pool is full or the entry does not exist.
    static int32_t createFromTable(CObject* source, int32_t x, int32_t y);

    // ---- actors/projectiles.cpp: shots launched into the projectile pool ----
    // A shot from pixel (x, y) in the direction code's angle, or aimed at (tx, ty); the pool index,
    // -1 when the pool is full.
    static int32_t launchProjectileAngled(ASprite* sprite, int32_t anim, int32_t x, int32_t y, int32_t tx, int32_t ty,
                                          int32_t damage, int32_t aimedType, bool aim, int32_t direction,
                                          int32_t passType, int32_t tinted, int32_t speed, int32_t impactAnim,
                                          bool flag, int32_t moduleMapping, int32_t palette);
    // The same with two random levels between y and ty (none with noLevels or outside play mode 0).
    static int32_t launchProjectileAngledRandom(ASprite* sprite, int32_t anim, int32_t x, int32_t y, int32_t tx,
                                                int32_t ty, int32_t damage, int32_t aimedType, bool aim,
                                                int32_t direction, int32_t passType, int32_t tinted, int32_t speed,
                                                int32_t impactAnim, bool flag, bool noLevels);

    // ---- actors/hits.cpp: trigger scripts and an actor's parameters from its kind ----
    // Event script n, ending a pending interaction first when the script has no level entries.
    static void fireTriggerScript(int32_t n);
    // As fireTriggerScript, but an airborne player first lands and the script waits for it;
    // whether the script ran.
    static bool fireTriggerScriptDeferred(int32_t n);
    static void runScriptQuiet(int32_t n);
    // An actor's parameter block from its kind (params[3]): a copy 36 longer (40 for kind 8), or
    // params itself. Allocates: callers re-read their params afterwards.
    static IntArray* createFromTemplate(IntArray* params, bool copy);

    // ---- actors/riders.cpp: a mover's route steps ----
    // A mover's route step from point n (the mover fields params[21..27]).
    static void stepMoverRoute(CObject* mover, int32_t n, bool useWait);

    // ---- actors/world_paint.cpp: the world painting pass ----
    // One frame of the world: the display list in painter's order (the objects that stand above
    // the smear deferred), their boxes behind the foreground, the effect objects, the overlays,
    // the HUD and the full-screen layers.
    static void paintWorld(Graphics* g);
    // The deferred objects, while the smear effect runs.
    static void paintDeferredObjects(Graphics* g);
    // The type-69 objects raised over the world (params[4] == 1).
    static void paintOverlayObjects(Graphics* g);
    // Layout 6's texts, the popup, the HUD panel where it slides, the item icons.
    static void paintHudLayer(Graphics* g);
    // The fade of the spot overlay around the player, the overlay and the player over it.
    static void paintPlayerSpotOverlay(Graphics* g);

    // ---- actors/object_records.cpp: placed records, their timers, drop pacing, movers in view ----
    // A copy of the record 7 elements longer: [17..19] 0, [21] a new timer, [22] -1, [23] 0.
    static IntArray* extendObjectRecord(IntArray* record);
    static void startRecordTimer(IntArray* record);
    // The timers of the list's type-23 objects, while the game leaves play and when it comes back.
    static void pauseTimersOfType23Objects(ObjectArray* list);
    static void resumeTimersOfType23Objects(ObjectArray* list);
    // Per animation of the sprite (loaded and released again) its frame count.
    static IntArray* loadAnimFrameCounts(int32_t pack, int32_t entry);
    // Paces the random drops of kind k (0-2): spends step at the table's limit position and gives it
    // back three entries on.
    static void collectItem(int32_t k);
    // Files every mover of the list whose footprint meets the view into the frame's lists.
    static void addVisibleMovers(ObjectArray* list);
};

namespace mrc {
// The Game class factory and the constructor hook KetraKRVD runs; idempotent.
void registerGameClasses();
}  // namespace mrc
