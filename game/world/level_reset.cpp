// A level torn down so that another (or the same one again) can be placed: every object detached
// from its instance, the lists, pools and level tables dropped, the level's timers stopped, and
// preset script 4 started, which releases the level's resources and reloads the shared ones. A
// full reset also unloads the level's sprites; a retry keeps them and the map.
#include "framework/core/game_timers.h"
#include "framework/sound/sound_manager.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "framework/text/game_text.h"
#include "game/actors/object_drawing_statics.h"
#include "game/actors/player_statics.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_action_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/particle_statics.h"
#include "game/flow/popup_statics.h"
#include "game/flow/prompt_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/objects/path_finding.h"
#include "game/objects/path_finding_statics.h"
#include "game/support/byte_reads.h"
#include "game/support/cell_masks.h"
#include "game/support/object_checks.h"
#include "game/world/camera_statics.h"
#include "game/world/cinematic_statics.h"
#include "game/world/level_data_statics.h"
#include "game/world/level_view_statics.h"
#include "game/world/world_operation_statics.h"
#include "runtime/core/arrays.h"

namespace {

constexpr int32_t kResetScript = 4;
constexpr int32_t kFinalLevel = 13, kFinalLevelSetup = 3;
constexpr int32_t kPlayerSprite = 10, kPlayerSecondSprite = 11;
constexpr int32_t kFirstLevelSpriteSlot = 37;
constexpr int32_t kLevelTextOffset = 7;  // text table slot of a level: the level + 7
constexpr int32_t kSharesPlayerSprites = 6;  // the sprite group of an actor that takes slots 10 and 11

// A sprite the reset keeps loaded: one of the shared slots below 37 (the interface's, the
// fonts', the player's) or the player's own two, wherever else they are held.
bool isSharedSprite(ASprite* sprite) {
    ObjectArray* sprites = Game::stateStatics.s_sprites;
    if (sprite == JArray::getRef(sprites, kPlayerSprite) || sprite == JArray::getRef(sprites, kPlayerSecondSprite))
        return true;
    for (int32_t slot = 0; slot < kFirstLevelSpriteSlot && slot < lengthOf(sprites); ++slot)
        if (JArray::getRef(sprites, slot) == sprite) return true;
    return false;
}

void unloadLevelSprite(CObject* o) {
    if (isNull(o) || isNull(o->m_sprite)) return;
    ASprite* sprite = o->m_sprite->sprite;
    if (!isNull(sprite) && !isSharedSprite(sprite)) sprite->unload();
}

// Each object of the list loses its instance and params; the instance keeps no sprite either.
// `unload` (a full reset) unloads the level's sprites first; a shared sprite an object shows
// stays loaded for the screens that show it too.
void detach(ObjectArray* list, bool unload) {
    for (int32_t i = 0; unload && i < lengthOf(list); ++i) unloadLevelSprite(objectAtOrNull(list, i));
    Game::releaseObjectList(list, false);
}

void detachOne(CObject* o, bool unload) {
    if (isNull(o)) return;
    if (unload) unloadLevelSprite(o);
    if (ASpriteInstance* s = o->m_sprite; !isNull(s)) s->sprite = nullptr;
    o->m_sprite = nullptr;
    o->m_params = nullptr;
}

void emptySpriteSlot(int32_t slot) { JArray::setRef(Game::stateStatics.s_sprites, slot, nullptr); }

void nullEntries(ObjectArray* list) {
    for (int32_t i = 0; i < lengthOf(list); ++i) JArray::setRef(list, i, nullptr);
}

void dropInstances(ObjectArray* list) {
    for (int32_t i = 0; i < lengthOf(list); ++i)
        if (CObject* o = objectAtOrNull(list, i)) o->m_sprite = nullptr;
}

// 1-2: sounds, the player at rest, the level's sprites and cell table, the scene tables.
void stopPlay(bool full) {
    if (!isNull(Game::flowStatics.sound)) Game::flowStatics.sound->forEachSound();
    Game::objectDrawing.s_playerStrength = 0;
    if (CObject* p = Game::objects.s_player; !isNull(p))
        Game::setPlayerState(PlayerState::kStand, CObject::statics.s_playerStateParam, p);
    Game::releaseLevelSprites(full);
    Game::releaseLevelGrid();
    LevelDataStatics& d = Game::levelData;
    // The kinds' packed records come with the level's scene data, which a retry does not load again.
    if (full) Game::tables.s_summaryTable = Game::tables.s_summaryIndex = nullptr;
    d.s_actionTable = d.s_scenePairs = d.s_hitEffectTable = nullptr;
    d.s_attackRecords = nullptr;
    Game::playerStatics.s_upgradeOffered = nullptr;
    d.s_promptHeaders = d.s_promptSteps = nullptr;
    d.s_particleTypes = nullptr;
    Game::particles.s_emitterKinds = nullptr;
}

// 3: the cinematics, the interaction tables, the route finder and the shots.
void stopCinematicsAndRoutes() {
    CinematicStatics& c = Game::cinematics;
    Game::resetAllCinematicTracks();
    Game::clearCinematicActors();
    Game::clearCinematicSprites();
    c.s_cineData = nullptr;
    c.s_cineGroupIds = nullptr;
    c.s_cineGroupTrackCounts = nullptr;
    c.s_cineGroupCount = c.s_cineTrackCount = 0;
    c.s_cineTrackStart = c.s_cineTrackLength = nullptr;
    c.s_cineTrackKind = nullptr;
    c.s_cineTrackFlags = c.s_cineTrackClock = c.s_cineTrackActor = c.s_cineTrackPos = nullptr;
    c.s_cineTrackVx = c.s_cineTrackVy = nullptr;
    c.s_cineTrackActive = nullptr;
    c.s_cineActors = nullptr;
    c.s_cineSprites = nullptr;
    c.s_levelKeyTables = nullptr;
    ObjectOperationStatics& o = Game::operations;
    o.s_interactionLoad = o.s_modifierDurations = o.s_interactionCapacity = o.s_areaBytesA = nullptr;
    // A modifier still waiting would give its amount back to the next level's loads, on a timer
    // the reset hands out again.
    Game::initTimedModifiers();
    // The finder's search state goes with it: a finder still held elsewhere is not ready.
    Game::releasePathFinder();
    Game::pathFinding.s_routeRequests = 0;
    Game::clearShotInstances();
}

// 4: every object detached, list by list.
void detachObjects(bool full) {
    GameObjectStatics& g = Game::objects;
    detach(g.s_attachedObjects, full);
    detach(g.s_type21Objects, full);
    for (int32_t i = 0; i < lengthOf(g.s_type15Objects); ++i) {
        CObject* o = objectAtOrNull(g.s_type15Objects, i);
        // A condition trigger's sprite would be dropped without unloading: the list holds doors only.
        if (o != nullptr) detachOne(o, full && o->m_type != ObjectType::kConditionTrigger);
    }
    detach(g.s_type16Objects, false);
    detach(g.s_type1Objects, full);
    for (int32_t i = 0; i < lengthOf(g.s_type5Objects); ++i) {
        CObject* o = objectAtOrNull(g.s_type5Objects, i);
        if (o == nullptr) continue;
        if (o->param(CObject::PARAM_SPRITE_GROUP) == kSharesPlayerSprites) {
            emptySpriteSlot(kPlayerSprite);
            emptySpriteSlot(kPlayerSecondSprite);
        }
        detachOne(o, full);
    }
    detach(g.s_templates, full);
    detach(g.s_scriptObjects, full);
    detach(g.s_layerObjects, full);
    detach(g.s_type20Objects, full);
    detach(g.s_type61Objects, full);
    detach(g.s_type62Objects, full);
    detach(g.s_type18Objects, false);
    detach(g.s_type69Objects, false);
    detachOne(g.s_player, full);
}

// 5-6: the lists, the map (a full reset) and the pools.
void dropListsAndPools(bool full) {
    GameObjectStatics& g = Game::objects;
    for (ObjectArray** list :
         {&g.s_type1Objects, &g.s_type5Objects, &g.s_attachedObjects, &g.s_type15Objects, &g.s_type16Objects,
          &g.s_type18Objects, &g.s_type20Objects, &g.s_scriptObjects, &g.s_layerObjects, &g.s_type62Objects,
          &g.s_type69Objects, &g.s_type70Objects, &g.s_templates, &g.s_kind0Objects, &g.s_type21Objects,
          &g.s_type61Objects, &g.s_type66Objects, &g.s_type67Objects})
        *list = nullptr;
    g.s_player = nullptr;
    Game::levelView.s_levelHeader = nullptr;
    if (full) {
        g.s_spriteSlots = nullptr;
        g.s_mappingSelectors = nullptr;
        Game::levelView.s_mapLayers = nullptr;
        Game::grids.s_levelGrid = nullptr;
    } else {
        Game::clearGridBits(Game::grids.s_levelGrid, kObjectMarkMask);
    }
    nullEntries(g.s_projectiles);
    nullEntries(g.s_directionalPool);
    detach(g.s_tileObjects, full);
    detach(g.s_emitterPool, full);
    dropInstances(g.s_tableObjects);
    dropInstances(g.s_effectPool);
    g.s_projectiles = g.s_directionalPool = g.s_tileObjects = g.s_emitterPool = g.s_tableObjects = g.s_effectPool =
        nullptr;
    g.s_slotRecords = g.s_slotOwners = nullptr;
}

// 7: the level's tables.
void dropTables(bool full) {
    InteractionStatics& h = Game::interaction;
    h.s_groupMembers = nullptr;
    h.s_groupCounts = nullptr;
    Game::levelData.s_messages = nullptr;
    Game::objectActions.s_cameraZones = nullptr;
    Game::levelData.s_cameraArea = nullptr;
    Game::levelData.s_cameraAreaActive = 0;
    Game::levelData.s_regions = nullptr;
    Game::grids.s_currentGrid = nullptr;
    Game::overlayStatics.currentRoom = nullptr;
    Game::clearPopups(full);
    Game::releaseLevelPart(full);
    Game::tables.s_rangeEntries = nullptr;
    Game::resetScriptState();
    CObject::statics.s_kindCount = 0;
    CObject::statics.s_kindTables = CObject::statics.s_kindHitTables = nullptr;
}

// Every static that could still hold an object of the level, so that the collector frees it.
void forgetLevelObjects() {
    Game::camera.s_cameraTarget = nullptr;
    CObject::statics.s_heldObject = nullptr;
    CObject::statics.s_effectObject = nullptr;
    PlayerStatics& p = Game::playerStatics;
    p.s_groundObject = nullptr;
    p.s_itemAreaRect = nullptr;
    InteractionStatics& h = Game::interaction;
    h.s_indicatorTarget = nullptr;
    h.s_indicatorPointX = h.s_indicatorPointY = -1;
    Game::objects.s_selectedObject = nullptr;
    Game::worldOperations.s_animTarget = nullptr;
    Game::popups.s_popupTarget = nullptr;
    Game::operations.s_lastPickup = nullptr;
    Game::operations.s_interactionObject = nullptr;
}

// 10: the level's sprites past slot 37, but the player's two.
void unloadLevelSpriteSlots() {
    ObjectArray* sprites = Game::stateStatics.s_sprites;
    Object* keep[] = {JArray::getRef(sprites, kPlayerSprite), JArray::getRef(sprites, kPlayerSecondSprite)};
    for (int32_t slot = kFirstLevelSpriteSlot; slot < lengthOf(sprites); ++slot) {
        auto* sprite = mrc::elementOrNull<ASprite>(sprites, slot);
        if (sprite == nullptr || sprite == keep[0] || sprite == keep[1]) continue;
        sprite->unload();
        emptySpriteSlot(slot);
    }
}

// 11: the event scripts and the level's timers.
void stopScriptsAndTimers() {
    LayoutStatics& l = Game::layouts;
    l.s_scriptLeft = 0;
    Game::levelData.s_paintEntries = nullptr;
    PlayerStatics& p = Game::playerStatics;
    for (GameTimers::TimerId* timer : {&Game::prompts.s_promptTimer, &p.s_playerTimerC, &p.s_playerTimer, &p.s_effectTimer})
        GameTimers::stopTimer(*timer);
    p.s_playerTimer = -1;
    GameTimers::initTimers(0);
}

}  // namespace

void Game::resetLevel(bool full) {
    stopPlay(full);
    stopCinematicsAndRoutes();
    detachObjects(full);
    dropListsAndPools(full);
    dropTables(full);
    if (full) GameText::unloadTextTable(stateStatics.s_currentLevel + kLevelTextOffset);
    clearObjectLists(true);
    forgetLevelObjects();
    layouts.s_eventScriptOfId = nullptr;
    layouts.s_eventSaveFlags = nullptr;
    if (full) unloadLevelSpriteSlots();
    stopScriptsAndTimers();
    fillScreen(0);
    resetItemEffects(full);
    startSequence(mrc::elementOrNull<ObjectArray>(overlayStatics.eventActions, kResetScript), true, 0, 100);
}

void Game::restartAtLevel(int32_t level) {
    GameTimers::pauseAllTimers();
    saveGameState(false);
    resetLevel(true);
    if (saves.s_saveEnabled) clearLevelProgress(stateStatics.s_currentLevel);
    stateStatics.s_currentLevel = level;
    if (level == kFinalLevel) enterLevelSetup(kFinalLevelSetup);
    else openLevelSelect(0, false);
}
