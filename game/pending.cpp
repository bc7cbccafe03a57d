// Stand-ins for the routines that later work builds (see game/pending.h), one block per file that
// will hold each routine, in the order of the level, actor and promotion code. Each body traces once
// and answers a neutral value (or its seam's answer); none of them is the routine itself. The issue
// that builds a file deletes its block here, in game.h or cobject.h and in game/pending.h.
#include "game/pending.h"

#include "game/flow/game.h"
#include "game/objects/cobject.h"

mrc::PendingSeams& mrc::pendingSeams() {
    static PendingSeams seams;
    return seams;
}

// ---- world/load_plan.cpp ----

void Game::buildLevelLoadList() { GAME_NOT_BUILT_YET("Game::buildLevelLoadList"); }

// ---- world/level_placement.cpp ----

void Game::updateLevelLoad() { GAME_NOT_BUILT_YET("Game::updateLevelLoad"); }

// ---- world/level_reset.cpp ----

void Game::restartAtLevel(int32_t level) {
    GAME_NOT_BUILT_YET("Game::restartAtLevel");
    if (auto seam = mrc::pendingSeams().restartAtLevel) seam(level);
}
void Game::resetLevel(int32_t) { GAME_NOT_BUILT_YET("Game::resetLevel"); }

// ---- world/level_records.cpp ----

void Game::setRangeEntry(int32_t n, int32_t x, int32_t y, IntArray* values) {
    GAME_NOT_BUILT_YET("Game::setRangeEntry");
    if (auto seam = mrc::pendingSeams().setRangeEntry) seam(n, x, y, values);
}
int32_t Game::findMessageEntryById(int32_t id) {
    GAME_NOT_BUILT_YET("Game::findMessageEntryById");
    auto seam = mrc::pendingSeams().findMessageEntryById;
    return seam ? seam(id) : -1;
}
void Game::clampCameraToArea() { GAME_NOT_BUILT_YET("Game::clampCameraToArea"); }

// ---- world/tile_map.cpp ----

ObjectArray* Game::buildShortTable(ObjectArray* templ, ByteArray* bytes) {
    GAME_NOT_BUILT_YET("Game::buildShortTable");
    auto seam = mrc::pendingSeams().buildShortTable;
    return seam ? seam(templ, bytes) : nullptr;
}
ObjectArray* Game::buildShortTable3(ByteArray* a, ByteArray* b) {
    GAME_NOT_BUILT_YET("Game::buildShortTable3");
    auto seam = mrc::pendingSeams().buildShortTable3;
    return seam ? seam(a, b) : nullptr;
}
int32_t Game::getMapWidthPixels() {
    GAME_NOT_BUILT_YET("Game::getMapWidthPixels");
    auto seam = mrc::pendingSeams().getMapWidthPixels;
    return seam ? seam() : 0;
}
int32_t Game::getMapHeightPixels() {
    GAME_NOT_BUILT_YET("Game::getMapHeightPixels");
    auto seam = mrc::pendingSeams().getMapHeightPixels;
    return seam ? seam() : 0;
}

// ---- world/map_movement.cpp ----

int32_t Game::computeBorderDistance(CObject* o, int32_t direction, int32_t margin, int32_t x, int32_t y, int32_t w,
                                    int32_t h) {
    GAME_NOT_BUILT_YET("Game::computeBorderDistance");
    auto seam = mrc::pendingSeams().computeBorderDistance;
    return seam ? seam(o, direction, margin, x, y, w, h) : 0;
}
bool CObject::canMoveTo(CObject* o, int32_t offsetX, int32_t offsetY, int32_t w, int32_t h, int32_t mask) {
    GAME_NOT_BUILT_YET("CObject::canMoveTo");
    auto seam = mrc::pendingSeams().canMoveTo;
    return seam ? seam(o, offsetX, offsetY, w, h, mask) : false;
}
int32_t CObject::clampMoveToBlocked(CObject* o, int32_t offsetX, int32_t offsetY, int32_t w, int32_t h, int32_t code,
                                    int32_t mask, int32_t flag) {
    GAME_NOT_BUILT_YET("CObject::clampMoveToBlocked");
    auto seam = mrc::pendingSeams().clampMoveToBlocked;
    return seam ? seam(o, offsetX, offsetY, w, h, code, mask, flag) : 0;
}
int32_t Game::clampPlayerMove(CObject*, int32_t, int32_t, int32_t step) {
    GAME_NOT_BUILT_YET("Game::clampPlayerMove");
    return step;
}
int32_t Game::clampPlayerMoveAlt(CObject*, int32_t, int32_t, int32_t step) {
    GAME_NOT_BUILT_YET("Game::clampPlayerMoveAlt");
    return step;
}
void Game::initCameraFromObject(CObject*) { GAME_NOT_BUILT_YET("Game::initCameraFromObject"); }

// ---- world/world_queries.cpp + world/world_operations.cpp ----

int32_t CObject::getFacingTile() {
    GAME_NOT_BUILT_YET("CObject::getFacingTile");
    return 0;
}
int32_t CObject::getDrawOrderKey() {
    GAME_NOT_BUILT_YET("CObject::getDrawOrderKey");
    return 0;
}
void Game::addToCounter(int32_t, int32_t) { GAME_NOT_BUILT_YET("Game::addToCounter"); }
void Game::setPlayerAnimState() { GAME_NOT_BUILT_YET("Game::setPlayerAnimState"); }
CObject* Game::findObjectInRange(int32_t x, int32_t y, ObjectArray* objects, int32_t from, int32_t to, bool option,
                                 bool stopAtFirst) {
    GAME_NOT_BUILT_YET("Game::findObjectInRange");
    auto seam = mrc::pendingSeams().findObjectInRange;
    return seam ? seam(x, y, objects, from, to, option, stopAtFirst) : nullptr;
}
void Game::startObjectSound(Graphics*, ASpriteInstance*, IntArray*) { GAME_NOT_BUILT_YET("Game::startObjectSound"); }
bool CObject::probeLeavesBox(int32_t direction, CObject* o, int32_t x, int32_t y, int32_t w, int32_t h) {
    GAME_NOT_BUILT_YET("CObject::probeLeavesBox");
    auto seam = mrc::pendingSeams().probeLeavesBox;
    return seam ? seam(direction, o, x, y, w, h) : false;
}
int32_t CObject::getMoveDirectionCode(CObject*, CObject*) {
    GAME_NOT_BUILT_YET("CObject::getMoveDirectionCode");
    return 0;
}
int32_t CObject::parseActionData(CObject* o, int32_t kind, ByteArray* data, int32_t offset) {
    GAME_NOT_BUILT_YET("CObject::parseActionData");
    auto seam = mrc::pendingSeams().parseActionData;
    return seam ? seam(o, kind, data, offset) : offset;
}
bool Game::updateProgressFade() {
    GAME_NOT_BUILT_YET("Game::updateProgressFade");
    auto seam = mrc::pendingSeams().updateProgressFade;
    return seam ? seam() : false;
}
CObject* Game::findObjectContainingRect(int32_t x, int32_t y, int32_t w, int32_t h, ObjectArray* list, int32_t count) {
    GAME_NOT_BUILT_YET("Game::findObjectContainingRect");
    auto seam = mrc::pendingSeams().findObjectContainingRect;
    return seam ? seam(x, y, w, h, list, count) : nullptr;
}
bool CObject::isFacing(CObject* o, CObject* other) {
    GAME_NOT_BUILT_YET("CObject::isFacing");
    auto seam = mrc::pendingSeams().isFacing;
    return seam ? seam(o, other) : false;
}
bool CObject::getNextFrameIndex(CObject*, int32_t) {
    GAME_NOT_BUILT_YET("CObject::getNextFrameIndex");
    return false;
}
int32_t CObject::getRangeFactor(CObject* o) {
    GAME_NOT_BUILT_YET("CObject::getRangeFactor");
    auto seam = mrc::pendingSeams().getRangeFactor;
    return seam ? seam(o) : 0;
}
void CObject::resolveObjectIdParam(IntArray*) { GAME_NOT_BUILT_YET("CObject::resolveObjectIdParam"); }
void CObject::resolveEntryIdParam(IntArray*) { GAME_NOT_BUILT_YET("CObject::resolveEntryIdParam"); }

// ---- world/gameplay_passes.cpp ----

void Game::updateGameplay(int32_t) { GAME_NOT_BUILT_YET("Game::updateGameplay"); }
void Game::updateAllObjectLists() { GAME_NOT_BUILT_YET("Game::updateAllObjectLists"); }
void Game::updateTemplateObjects() { GAME_NOT_BUILT_YET("Game::updateTemplateObjects"); }

// ---- world/level_tables.cpp ----

void Game::restartTimerOf() { GAME_NOT_BUILT_YET("Game::restartTimerOf"); }
bool Game::popupActive(Graphics*) {
    GAME_NOT_BUILT_YET("Game::popupActive");
    return false;
}
void Game::updateAnimatedTiles() { GAME_NOT_BUILT_YET("Game::updateAnimatedTiles"); }
void Game::refreshUpgradeTableValues() { GAME_NOT_BUILT_YET("Game::refreshUpgradeTableValues"); }
bool Game::getUpgradeValue(int32_t kind, int32_t column) {
    GAME_NOT_BUILT_YET("Game::getUpgradeValue");
    auto seam = mrc::pendingSeams().getUpgradeValue;
    return seam ? seam(kind, column) : false;
}
int32_t Game::getUpgradeCounterGap(int32_t kind, int32_t column) {
    GAME_NOT_BUILT_YET("Game::getUpgradeCounterGap");
    auto seam = mrc::pendingSeams().getUpgradeCounterGap;
    return seam ? seam(kind, column) : 0;
}
void Game::addUpgradeProgress(int32_t kind, int32_t step, int32_t column) {
    GAME_NOT_BUILT_YET("Game::addUpgradeProgress");
    if (auto seam = mrc::pendingSeams().addUpgradeProgress) seam(kind, step, column);
}
int32_t Game::findOnScreenObject(int32_t x, int32_t y, int32_t a, int32_t b, int32_t c) {
    GAME_NOT_BUILT_YET("Game::findOnScreenObject");
    auto seam = mrc::pendingSeams().findOnScreenObject;
    return seam ? seam(x, y, a, b, c) : -1;
}
void Game::setGridFlagsInRect(int32_t layerIndex, int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode,
                              int32_t bits) {
    GAME_NOT_BUILT_YET("Game::setGridFlagsInRect");
    if (auto seam = mrc::pendingSeams().setGridFlagsInRect) seam(layerIndex, x, y, w, h, mode, bits);
}
void Game::selectTarget(CObject* o, int32_t snap) {
    GAME_NOT_BUILT_YET("Game::selectTarget");
    if (auto seam = mrc::pendingSeams().selectTarget) seam(o, snap);
}
void Game::clearTarget(CObject* o) {
    GAME_NOT_BUILT_YET("Game::clearTarget");
    if (auto seam = mrc::pendingSeams().clearTarget) seam(o);
}
void CObject::followPathStep(int32_t, int32_t) { GAME_NOT_BUILT_YET("CObject::followPathStep"); }
void Game::allocIdSlotTables(int32_t) { GAME_NOT_BUILT_YET("Game::allocIdSlotTables"); }
CObject* Game::placeNewObject(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                              int32_t) {
    GAME_NOT_BUILT_YET("Game::placeNewObject");
    return nullptr;
}
int32_t CObject::runScript(Object*, int32_t, int32_t count, ObjectArray*, CObject*) {
    GAME_NOT_BUILT_YET("CObject::runScript");
    return count;
}
void Game::bindCurrentRecordToObject(CObject*) { GAME_NOT_BUILT_YET("Game::bindCurrentRecordToObject"); }

// ---- world/event_scripts.cpp + world/event_script_commands.cpp ----

bool Game::runEventScript(int32_t n, bool clearSkip) {
    GAME_NOT_BUILT_YET("Game::runEventScript");
    auto seam = mrc::pendingSeams().runEventScript;
    return seam ? seam(n, clearSkip) : false;
}

// ---- world/particles.cpp ----

void Game::paintParticles(Graphics*, int32_t, int32_t) { GAME_NOT_BUILT_YET("Game::paintParticles"); }
void Game::emitParticles(int32_t) { GAME_NOT_BUILT_YET("Game::emitParticles"); }
ASprite* Game::getEmitterSprite(int32_t) {
    GAME_NOT_BUILT_YET("Game::getEmitterSprite");
    return nullptr;
}
int32_t Game::getEmitterTypeField2(int32_t) {
    GAME_NOT_BUILT_YET("Game::getEmitterTypeField2");
    return 0;
}

// ---- world/upgrades.cpp ----

int32_t Game::getUpgradeLevelAlt(int32_t item) {
    GAME_NOT_BUILT_YET("Game::getUpgradeLevelAlt");
    auto seam = mrc::pendingSeams().getUpgradeLevelAlt;
    return seam ? seam(item) : 0;
}
int32_t Game::getUpgradeLevel(int32_t item) {
    GAME_NOT_BUILT_YET("Game::getUpgradeLevel");
    auto seam = mrc::pendingSeams().getUpgradeLevel;
    return seam ? seam(item) : 0;
}
void Game::computeViewCenter() { GAME_NOT_BUILT_YET("Game::computeViewCenter"); }
int32_t Game::scaleBySelectedUpgrade(int32_t v) {
    GAME_NOT_BUILT_YET("Game::scaleBySelectedUpgrade");
    auto seam = mrc::pendingSeams().scaleBySelectedUpgrade;
    return seam ? seam(v) : v;
}

// ---- actors/player_states.cpp ----

void Game::setPlayerState(int32_t state, int32_t param, CObject* o) {
    GAME_NOT_BUILT_YET("Game::setPlayerState");
    if (auto seam = mrc::pendingSeams().setPlayerState) seam(state, param, o);
}
void Game::updatePlayerCameraZone(CObject*) { GAME_NOT_BUILT_YET("Game::updatePlayerCameraZone"); }

// ---- actors/player_death.cpp ----

void Game::updateDeath(CObject*) { GAME_NOT_BUILT_YET("Game::updateDeath"); }

// ---- actors/player_attacks.cpp ----

int32_t Game::playerAction() {
    GAME_NOT_BUILT_YET("Game::playerAction");
    return -1;
}
void CObject::remove(CObject* o) {
    GAME_NOT_BUILT_YET("CObject::remove");
    if (auto seam = mrc::pendingSeams().remove) seam(o);
}

// ---- actors/player_support.cpp ----

void Game::removeSelectableItem(int32_t) { GAME_NOT_BUILT_YET("Game::removeSelectableItem"); }
void Game::selectItem(CObject*, int32_t, int32_t, bool) { GAME_NOT_BUILT_YET("Game::selectItem"); }

// ---- actors/contact.cpp ----

void Game::checkInteraction() { GAME_NOT_BUILT_YET("Game::checkInteraction"); }
bool Game::isWithinRadius(int32_t, int32_t, int32_t) {
    GAME_NOT_BUILT_YET("Game::isWithinRadius");
    return false;
}
bool Game::isWithinRadiusOnLayer(CObject*, CObject*, int32_t, int32_t, int32_t) {
    GAME_NOT_BUILT_YET("Game::isWithinRadiusOnLayer");
    return false;
}
bool Game::isWithinTableLimit(CObject* o, int32_t a, int32_t b) {
    GAME_NOT_BUILT_YET("Game::isWithinTableLimit");
    auto seam = mrc::pendingSeams().isWithinTableLimit;
    return seam ? seam(o, a, b) : false;
}
bool Game::isWithinTableLimitOnLayer(CObject* o, CObject* other, int32_t a, int32_t b) {
    GAME_NOT_BUILT_YET("Game::isWithinTableLimitOnLayer");
    auto seam = mrc::pendingSeams().isWithinTableLimitOnLayer;
    return seam ? seam(o, other, a, b) : false;
}
int32_t CObject::resolveContact(CObject* actor, CObject* target, ObjectArray* list, int32_t countOrMode, int32_t x,
                                int32_t y, int32_t w, int32_t h, int32_t isPlayer) {
    GAME_NOT_BUILT_YET("CObject::resolveContact");
    auto seam = mrc::pendingSeams().resolveContact;
    return seam ? seam(actor, target, list, countOrMode, x, y, w, h, isPlayer) : 0;
}
int32_t CObject::onHitBy(CObject* o, CObject* other, int32_t mode, int32_t direction) {
    GAME_NOT_BUILT_YET("CObject::onHitBy");
    auto seam = mrc::pendingSeams().onHitBy;
    return seam ? seam(o, other, mode, direction) : 0;
}
int32_t CObject::resolveHitFromFront(CObject* o, CObject* other) {
    GAME_NOT_BUILT_YET("CObject::resolveHitFromFront");
    auto seam = mrc::pendingSeams().resolveHitFromFront;
    return seam ? seam(o, other) : 0;
}

// ---- actors/play_screen.cpp ----

void Game::paintSceneWithText(Graphics*) { GAME_NOT_BUILT_YET("Game::paintSceneWithText"); }
void Game::runSequence(IntArray* params, int32_t x, int32_t y) {
    GAME_NOT_BUILT_YET("Game::runSequence");
    if (auto seam = mrc::pendingSeams().runSequence) seam(params, x, y);
}
void Game::setCameraOnObject(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a, int32_t b, int32_t flag) {
    GAME_NOT_BUILT_YET("Game::setCameraOnObject");
    if (auto seam = mrc::pendingSeams().setCameraOnObject) seam(x, y, w, h, a, b, flag);
}

// ---- actors/object_events.cpp ----

void CObject::onEvent(int32_t event, CObject* o) {
    GAME_NOT_BUILT_YET("CObject::onEvent");
    if (auto seam = mrc::pendingSeams().onEvent) seam(event, o);
}
void Game::resetAllObjects() { GAME_NOT_BUILT_YET("Game::resetAllObjects"); }
void Game::runOnActiveObjects(CObject*) { GAME_NOT_BUILT_YET("Game::runOnActiveObjects"); }
void Game::updateAllObjectsB() { GAME_NOT_BUILT_YET("Game::updateAllObjectsB"); }

// ---- actors/waypoints.cpp ----

void CObject::applyPathSegment(CObject* o) {
    GAME_NOT_BUILT_YET("CObject::applyPathSegment");
    if (auto seam = mrc::pendingSeams().applyPathSegment) seam(o);
}
void CObject::clearTimers() { GAME_NOT_BUILT_YET("CObject::clearTimers"); }

// ---- actors/collision_rects.cpp ----

bool CObject::updatePlayerAttachment() {
    GAME_NOT_BUILT_YET("CObject::updatePlayerAttachment");
    auto seam = mrc::pendingSeams().updatePlayerAttachment;
    return seam ? seam(this) : false;
}
void CObject::findNearestInView(CObject*) { GAME_NOT_BUILT_YET("CObject::findNearestInView"); }
int32_t Game::updatePlayerLink(CObject*) {
    GAME_NOT_BUILT_YET("Game::updatePlayerLink");
    return 0;
}

// ---- actors/object_drawing.cpp ----

void CObject::paintByKind80To88(javax_microedition_lcdui_Graphics*, CObject*) {
    GAME_NOT_BUILT_YET("CObject::paintByKind80To88");
}
void CObject::paintWithShadow(javax_microedition_lcdui_Graphics* g) {
    GAME_NOT_BUILT_YET("CObject::paintWithShadow");
    if (auto seam = mrc::pendingSeams().paintWithShadow) seam(this, g);
}
void CObject::paintByType(javax_microedition_lcdui_Graphics*) { GAME_NOT_BUILT_YET("CObject::paintByType"); }
void CObject::paintLayered(javax_microedition_lcdui_Graphics*, int32_t) { GAME_NOT_BUILT_YET("CObject::paintLayered"); }
void Game::paintScoreBoard(Graphics*) { GAME_NOT_BUILT_YET("Game::paintScoreBoard"); }
void CObject::paintFrameAndCheckRegion(javax_microedition_lcdui_Graphics*, int32_t, int32_t, int32_t, int32_t) {
    GAME_NOT_BUILT_YET("CObject::paintFrameAndCheckRegion");
}

// ---- actors/placement.cpp ----

void Game::placeAtTile(int32_t x, int32_t y, int32_t kind) {
    GAME_NOT_BUILT_YET("Game::placeAtTile");
    if (auto seam = mrc::pendingSeams().placeAtTile) seam(x, y, kind);
}
void CObject::fallCheck(CObject*, int32_t, int32_t) { GAME_NOT_BUILT_YET("CObject::fallCheck"); }
void CObject::fallCheckSwim(CObject*, int32_t, int32_t) { GAME_NOT_BUILT_YET("CObject::fallCheckSwim"); }
void CObject::findFreeCellAround(CObject*, int32_t, int32_t, int32_t, int32_t, int32_t) {
    GAME_NOT_BUILT_YET("CObject::findFreeCellAround");
}
void CObject::positionRelativeTo(CObject*, CObject*, int32_t, int32_t) {
    GAME_NOT_BUILT_YET("CObject::positionRelativeTo");
}
void Game::displaceKind5Objects(ObjectArray* list, CObject* o) {
    GAME_NOT_BUILT_YET("Game::displaceKind5Objects");
    if (auto seam = mrc::pendingSeams().displaceKind5Objects) seam(list, o);
}

// ---- actors/life_cycle.cpp ----

void CObject::randomWander(CObject*, int32_t) { GAME_NOT_BUILT_YET("CObject::randomWander"); }
void CObject::detach(CObject*) { GAME_NOT_BUILT_YET("CObject::detach"); }
void CObject::reappear() { GAME_NOT_BUILT_YET("CObject::reappear"); }
void CObject::releaseGroupMembers(CObject* o) {
    GAME_NOT_BUILT_YET("CObject::releaseGroupMembers");
    if (auto seam = mrc::pendingSeams().releaseGroupMembers) seam(o);
}

// ---- actors/characters.cpp ----

void Game::setObjectAiMode(CObject*, int32_t) { GAME_NOT_BUILT_YET("Game::setObjectAiMode"); }

// ---- actors/effect_pools.cpp ----

int32_t Game::launchProjectile(ASprite*, int32_t direction, int32_t x, int32_t y, int32_t, int32_t, int32_t, int32_t,
                               int32_t, int32_t, int32_t, int32_t) {
    GAME_NOT_BUILT_YET("Game::launchProjectile");
    auto seam = mrc::pendingSeams().launchProjectile;
    return seam ? seam(direction, x, y) : -1;
}

// ---- actors/hits.cpp ----

IntArray* Game::createFromTemplate(IntArray* params, bool copy) {
    GAME_NOT_BUILT_YET("Game::createFromTemplate");
    auto seam = mrc::pendingSeams().createFromTemplate;
    return seam ? seam(params, copy) : nullptr;
}

// ---- actors/object_records.cpp ----

void Game::pauseTimersOfType23Objects() { GAME_NOT_BUILT_YET("Game::pauseTimersOfType23Objects"); }
void Game::resumeTimersOfType23Objects() { GAME_NOT_BUILT_YET("Game::resumeTimersOfType23Objects"); }
bool CObject::canMoveWithBodyBox() {
    GAME_NOT_BUILT_YET("CObject::canMoveWithBodyBox");
    auto seam = mrc::pendingSeams().canMoveWithBodyBox;
    return seam ? seam(this) : false;
}
