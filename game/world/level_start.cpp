// The last steps of a level's loading script: the loaded world made ready for play (loader action
// 2), the recorded event scripts replayed and play entered (loader action 5) with the level's title
// card; the collectibles a saved game has already taken; the unsnapped doors joined to their rooms;
// and a new player's parameters from its kind record.
#include "framework/core/directions.h"
#include "framework/core/game_timers.h"
#include "framework/sound/sound_manager.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/support/object_checks.h"
#include "game/support/timer_slots.h"
#include "game/world/camera_statics.h"
#include "game/world/level_data_statics.h"
#include "game/world/level_view_statics.h"
#include "host/core/log.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"
#include "runtime/core/runtime_access.h"

int32_t Game::s_pendingStartScript = -1;

namespace {

constexpr int32_t kGameplay = Game::kStateGameplay;
constexpr int32_t kSideView = 2;
constexpr int32_t kStartScriptByte = 11, kLevelPaletteByte = 2;
constexpr int32_t kLevelSpriteSlot = 18;
constexpr int32_t kTakenMark = 2;      // a pickup's mode once taken
constexpr int32_t kSecondAnimSet = 0x80;  // of the progress flags: the player's second animation set
constexpr int32_t kSettingOn = 2;
constexpr int32_t kStampInstance = 17;
constexpr int32_t kReplayKeys = Game::kConfirmMask;

template <class Each>
void forEach(ObjectArray* list, Each each) {
    for (int32_t i = 0; !isNull(list) && i < list->length; ++i)
        if (CObject* o = objectAtOrRaise(list, i); !isNull(o)) each(o);
}

bool settingOn(int32_t byte) { return JArray::getByte(Game::flowStatics.s_settings, byte) == kSettingOn; }

// The camera block back to rest: no mode, no move, no look-ahead, shake or pan; no pending look;
// the view at the map's origin, wherever the level before left it, so that a level reached from
// another starts as one continued from a save.
void resetCamera() {
    CameraStatics& c = Game::camera;
    c = CameraStatics{};
    c.s_pendingLookObject = -1;
    GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
    Game::levelData.s_cameraAreaActive = 0;
}

// The camera starts on the player: a transition of no length (a snap) from the view at rest; the
// first update puts the view on the player.
void cameraOnPlayer(CObject* player) { Game::setCameraTarget(player, 0, 0, 0); }

// The letterbox bars down and the skip prompt off; the timed overlay stopped.
void resetScreenBars() {
    PaintStatics& p = Game::paintStatics;
    p.s_letterbox = 0;
    p.s_scriptSkipAllowed = 0;
    p.s_letterboxActive = 0;
    HudStatics& h = Game::hudStatics;
    h.s_overlayAnimActive = 0;
    h.s_overlayAnimPhase = -1;
    h.s_overlayAnimDuration = 0;
    freeTimer(h.s_overlayAnimTimer);
}

}  // namespace

void Game::resetCarriedState() {
    CObject::Statics& s = CObject::statics;
    s.s_playerStateParam = -1;
    s.s_arcDistance = s.s_arcHeight = 0;
    s.s_cyclicPosition = 0;
    playerStatics.s_traversePos = 0;
    // No script of this level has changed an animation yet: none to restore.
    layouts.s_savedAnim = layouts.s_savedAnimFrom = -1;
}

void Game::startLevel() {
    GameObjectStatics& g = objects;
    const int32_t entryState = overlayStatics.s_gameState;
    ByteArray* header = levelView.s_levelHeader;
    // 1. Timers running again; the level's start script at once.
    GameTimers::resumeAllTimers();
    resetCarriedState();
    allocInteractionTables();
    const int32_t startScript = JArray::getByte(header, kStartScriptByte);
    if (startScript >= 0 && countLevelEntries(startScript)) {
        runEventScript(startScript, true);
        stateStatics.s_redraw = 0;
    }
    // 2. Particles, the pick-ups' rectangles, the attachments' offsets; back to the state before
    // the level script (the title card's own return then comes back to play).
    createParticleInstances();
    resetObjectRects(g.s_type16Objects);
    CObject::updateList(g.s_type18Objects);
    popState();
    // 3. A black back buffer with its whole clip; the world grid current.
    if (Graphics* b = stateStatics.s_bufferGraphics; !isNull(b)) {
        b->setClip(0, 0, kScreenWidth, kScreenHeight);
        b->setColor(0);
        b->fillRect(0, 0, kScreenWidth, kScreenHeight);
    }
    setCurrentRoom(nullptr);
    // The path points snapped to the map's own cells (no room current: origin 0) and linked back,
    // before the objects below are put on them.
    alignRangeRecords();
    // 4. Marks and rectangles of the level's lists.
    for (ObjectArray* list : {g.s_attachedObjects, g.s_type61Objects, g.s_type62Objects, g.s_type16Objects})
        resetObjects(list);
    forEach(g.s_type15Objects, [](CObject* o) { o->randomizeOffset(); });
    forEach(g.s_attachedObjects, [](CObject* o) {
        if (o->m_type == ObjectType::kParallaxStrip) CObject::fitWidthToFrame(o);
    });
    // 5. The camera.
    resetCamera();
    if (!isNull(g.s_player)) cameraOnPlayer(g.s_player);
    updatePlayerCameraZone(g.s_player);
    // 6. Screen bars and the timed overlay.
    resetScreenBars();
    // 7. Movers, hazards, groups, switches, characters, doors.
    startMovementScripts(g.s_layerObjects);
    if (!isNull(g.s_type20Objects)) resetObjectArray(g.s_type20Objects);
    CObject::updateGroup(g.s_type61Objects);
    updateTriggerList(g.s_type62Objects);
    forEach(g.s_templates, [](CObject* o) {
        // A slot flyer enters the level without its child (setAnim0 clears the reference), so
        // that its launch makes a fresh one; the set-up table's rewind keeps the old reference.
        if (o->m_type == ObjectType::kSlotFlyer) {
            o->setParam(SlotFlyerField::kFlying, 0);
            o->setAnim0();
        } else {
            o->setUpCharacter();
        }
    });
    updateDoors(g.s_type15Objects);
    resetObjects(g.s_type15Objects);
    CObject::allocTypeLists();
    // 8. The player, its run start, the level buffers and the per-level helpers.
    if (CObject* p = g.s_player; !isNull(p)) {
        setupPlayerForLevel(p);
        if (!isNull(p->m_sprite)) {
            CObject::statics.s_anchorX = p->m_sprite->x;
            CObject::statics.s_anchorY = p->m_sprite->y;
        }
        CObject::statics.s_stepIndex = 0;
    }
    allocLevelBuffers();
    forEach(g.s_type5Objects, [](CObject* o) { CObject::updateMoveMode(o); });
    createEffectInstances();
    resetHudAnimations();
    initPathFinding();
    hudStatics.s_targetSignFrame = -1;
    // 9. The level sprite's palette from the header (one the sprite has).
    if (ASprite* level = spriteSlot(kLevelSpriteSlot); !isNull(level) && !isNull(header))
        level->setPalette(JArray::getByte(header, kLevelPaletteByte));
    // 10. The cinematic actors, the sprites of the actors the tracks make, and the sounds, unless
    // the level plan is being rebuilt.
    if (entryState != kStateLevelPlan) {
        clearCinematicActors();
        gatherCinematicActors();
        gatherCinematicSprites();
        if (!isNull(flowStatics.sound)) flowStatics.sound->forEachSound();
    }
}

void Game::setupPlayerForLevel(CObject* player) {
    if (isNull(player)) return;
    PlayerStatics& p = playerStatics;
    CObject::Statics& s = CObject::statics;
    GameObjectStatics& g = objects;
    p.s_pendingScript = -1;
    p.s_itemAreaRect = mrc::newIntArray(4);
    computeViewCenter();
    GameTimers::stopTimer(p.s_playerTimerC);
    p.s_playerTimerC = GameTimers::timerAlloc();
    const bool sideView = stateStatics.s_playMode == kSideView;
    CObject::setPlayerBox(player, sideView);
    if (sideView) player->tryMove(s.s_boxOffsetX, s.s_boxOffsetY, s.s_boxWidth, s.s_boxHeight, s.s_playerCollisionMask);
    s.s_inputDirection = s.s_moveDirection = sideView ? kDirRight : kDirDown;
    if (!isNull(player->m_sprite)) {
        s.s_anchorX = player->m_sprite->x;
        s.s_anchorY = player->m_sprite->y;
    }
    s.s_stepIndex = 0;
    p.s_groundObject = nullptr;
    GameTimers::stopTimer(p.s_effectTimer);
    p.s_effectTimer = GameTimers::timerAlloc();
    const int32_t set = g.s_currentItem + ((g.s_playerFlags & kSecondAnimSet) != 0 ? 7 : 0);
    player->setParam(CObject::PARAM_MODULE_MAPPING, JArray::getInt(s.s_itemAnims, set));
    // The stand state entered afresh, its enter action included.
    if (s.s_playerState == PlayerState::kStand) s.s_playerState = -1;
    setPlayerState(PlayerState::kStand, s.s_playerStateParam, player);
    auto* stamp = mrc::newObject<ASpriteInstance>();
    if (!isNull(stamp)) JArray::setRef(stateStatics.hudInstances, kStampInstance, stamp);
    selectItem(player, g.s_currentItem, g.s_nextItem, true);
}

void Game::enterPlayAfterLoad() {
    replayLevelEventScripts();
    if (layouts.s_scriptLeft > 0) {
        setState(kGameplay, 1);  // a replayed script waits on a blocking command
    } else {
        setState(kGameplay, 0);
        if (s_pendingStartScript >= 0) {
            runEventScript(s_pendingStartScript, true);
            s_pendingStartScript = -1;
        }
    }
    resetPooledObjects();
    beginLevelIntro();
}

void Game::beginLevelIntro() {
    updateGameplay(1);
    repaintBackgroundBuffer();
    // The title card's fade runs on the level screens' timer.
    startLevelTimer();
    setState(kStateLevelIntro, 0);
    stateStatics.stateTicks = 0;
}

void Game::replayLevelEventScripts() {
    GameInput::Statics& in = inputStatics;
    ASpriteInstance::Statics& clock = ASpriteInstance::statics;
    const int32_t pressed = in.s_keysPressed, held = in.s_keysHeld, steps = clock.logicStepsThisFrame;
    in.s_keysPressed = in.s_keysHeld = kReplayKeys;
    clock.logicStepsThisFrame = 1;
    ByteArray* progress = flowStatics.s_levelProgress;
    const int32_t base = stateStatics.s_currentLevel * kProgressPerLevel;
    for (int32_t i = 0; i < kProgressPerLevel && !isNull(progress) && base + i < progress->length; ++i) {
        const int32_t id = JArray::getByte(progress, base + i);
        if (id < 0) break;
        ShortArray* scripts = layouts.s_eventScriptOfId;
        const int32_t script = isNull(scripts) || id >= scripts->length ? -1 : scripts->elements()[id];
        if (script < 0) continue;
        if (runEventScript(script, true)) continue;
        int32_t n = 0;
        while (n < kReplayStepLimit && !stepEventScript()) ++n;
        if (n == kReplayStepLimit)
            mrc_log("level start: event script %d of event %d still waits after %d steps; replay goes on", script,
                    id, kReplayStepLimit);
    }
    in.s_keysPressed = pressed;
    in.s_keysHeld = held;
    clock.logicStepsThisFrame = steps;
}

void Game::applyLevelProgress() {
    forEach(objects.s_type69Objects, [](CObject* o) { markTakenCollectible(o); });
}

void Game::markTakenCollectible(CObject* o) {
    if (isNull(o)) return;
    const bool taken = testFlagListBit(stateStatics.s_currentLevel, o->param(PickupField::kFlagBit)) ||
                       (settingOn(6) && o->param(PickupField::kItemKind) != 2);
    if (taken) {
        o->setParam(PickupField::kMode, kTakenMark);
    } else {
        o->setParam(PickupField::kMode, 0);
        o->setSpriteEntry3();
    }
}

// An unsnapped door (type 15, params[14] = 1) joins the members of the room it stands in and sits
// on a whole cell of that room's grid.
void Game::updateDoors(ObjectArray* list) {
    constexpr int32_t kFixedCell = 1 << kFixedCellShift;
    for (int32_t i = 0; i < lengthOf(list); ++i) {
        auto* door = objectAtOrNull(list, i);
        if (door == nullptr || door->m_type != ObjectType::kDoor || door->param(DoorField::kUnsnapped) != 1 ||
            isNull(door->m_sprite))
            continue;
        ASpriteInstance* s = door->m_sprite;
        ObjectArray* rooms = objects.s_layerObjects;
        CObject* room = findObjectInRange(s->x >> kFixed, s->y >> kFixed, rooms, 0, lengthOf(rooms), false, true);
        if (isNull(room) || room->m_type != ObjectType::kTileLayer || isNull(room->m_sprite)) continue;
        addLayerMember(door, room->param(TileLayerField::kRiders));
        // Floored, so that a door left of or above the room's origin keeps to the cell it is in.
        const auto snap = [](int32_t v, int32_t origin) {
            const int64_t offset = int64_t{v} - origin;
            return static_cast<int32_t>(origin + (offset - ((offset % kFixedCell) + kFixedCell) % kFixedCell));
        };
        s->x = snap(s->x, room->m_sprite->x);
        s->y = snap(s->y, room->m_sprite->y);
    }
}

namespace {

// The columns of the player's kind record that give two maxima.
enum : int32_t { kHealthColumn = 3, kPowerColumn = 5 };

void setInside(IntArray* a, int32_t i, int32_t v) {
    if (i < a->length) JArray::setInt(a, i, v);
}
int32_t valueInside(IntArray* a, int32_t i) { return i < a->length ? JArray::getInt(a, i) : 0; }

// Column c of kind record `row` in whole points; 0 without the level's kind records.
int32_t kindValue(int32_t row, int32_t column) {
    ShortArray* index = Game::tables.s_summaryIndex;
    if (isNull(index) || isNull(Game::tables.s_summaryTable) || row < 0 || row >= index->length) return 0;
    return Game::getPackedShort(row, column);
}

}  // namespace

void Game::initPlayerParams(IntArray* params) {
    // The record's own values (its sprite, its box at elements 7-10) stay as placed. The gauges
    // start full from the player's kind record (row element 4); the points gauge starts empty under
    // the record's maximum, given in whole points.
    if (isNull(params)) return;
    // A player whose record lacks its kind row (absent, -1) is of the first: every kind table is
    // indexed by it.
    const int32_t row = std::max(valueInside(params, PlayerField::kKindRow), 0);
    setInside(params, PlayerField::kKindRow, row);
    const int32_t health = kindValue(row, kHealthColumn) << kFixed, power = kindValue(row, kPowerColumn) << kFixed;
    setInside(params, PlayerField::kHealth, health);
    setInside(params, PlayerField::kHealthMax, health);
    setInside(params, PlayerField::kPower, power);
    setInside(params, PlayerField::kPowerMax, power);
    setInside(params, PlayerField::kCharge, 0);
    setInside(params, PlayerField::kPoints, 0);
    setInside(params, PlayerField::kPointsMax, valueInside(params, PlayerField::kPointsMax) << kFixed);
}

void Game::markParam11(IntArray* params) {
    if (!isNull(params)) setInside(params, PlayerField::kPaintedAbove, 1);
}
