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

// ---- world/level_records.cpp ----

void Game::resolveObjectLinks() { GAME_NOT_BUILT_YET("Game::resolveObjectLinks"); }

// ---- world/world_operations.cpp ----

void Game::placeMovedObjectBesidePlayer(CObject*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    GAME_NOT_BUILT_YET("Game::placeMovedObjectBesidePlayer");
}
void Game::setUpViewTracking(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    GAME_NOT_BUILT_YET("Game::setUpViewTracking");
}

// ---- world/level_tables.cpp ----

void Game::initPlayerParams(IntArray*) { GAME_NOT_BUILT_YET("Game::initPlayerParams"); }
void Game::markParam11(IntArray*) { GAME_NOT_BUILT_YET("Game::markParam11"); }
void Game::updateOverlayAnimation() { GAME_NOT_BUILT_YET("Game::updateOverlayAnimation"); }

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
void CObject::followPathStep(int32_t, int32_t) { GAME_NOT_BUILT_YET("CObject::followPathStep"); }

// ---- world/event_scripts.cpp + world/event_script_commands.cpp ----


// ---- actors/contact.cpp ----

bool CObject::isActiveOrVisible(CObject* o) {
    GAME_NOT_BUILT_YET("CObject::isActiveOrVisible");
    auto seam = mrc::pendingSeams().isActiveOrVisible;
    return seam ? seam(o) : false;
}
void CObject::clearInteraction(CObject* player) {
    GAME_NOT_BUILT_YET("CObject::clearInteraction");
    if (auto seam = mrc::pendingSeams().clearInteraction) seam(player);
}
void CObject::shootAtNearest(CObject*, ObjectArray*, int32_t, int32_t) { GAME_NOT_BUILT_YET("CObject::shootAtNearest"); }
void Game::commitInteraction(CObject*, int32_t, int32_t) { GAME_NOT_BUILT_YET("Game::commitInteraction"); }

void Game::checkInteraction() { GAME_NOT_BUILT_YET("Game::checkInteraction"); }
void Game::allocInteractionTables() { GAME_NOT_BUILT_YET("Game::allocInteractionTables"); }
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


// ---- actors/life_cycle.cpp ----

void CObject::randomWander(CObject*, int32_t) { GAME_NOT_BUILT_YET("CObject::randomWander"); }
CObject* Game::createSwitchObject(int32_t, int32_t, int32_t, int32_t, IntArray*) {
    GAME_NOT_BUILT_YET("Game::createSwitchObject");
    return nullptr;
}
void Game::createSignObject(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    GAME_NOT_BUILT_YET("Game::createSignObject");
}
void CObject::detach(CObject*) { GAME_NOT_BUILT_YET("CObject::detach"); }
void CObject::reappear() { GAME_NOT_BUILT_YET("CObject::reappear"); }
void CObject::releaseGroupMembers(CObject* o) {
    GAME_NOT_BUILT_YET("CObject::releaseGroupMembers");
    if (auto seam = mrc::pendingSeams().releaseGroupMembers) seam(o);
}
void CObject::dropFromSky(CObject*, int32_t) { GAME_NOT_BUILT_YET("CObject::dropFromSky"); }
void CObject::createAtLinkedFrameItems(CObject*) { GAME_NOT_BUILT_YET("CObject::createAtLinkedFrameItems"); }
int32_t Game::launchAnimatedFromInstance(ASpriteInstance*, int32_t, int32_t, int32_t) {
    GAME_NOT_BUILT_YET("Game::launchAnimatedFromInstance");
    return -1;
}
void Game::notifyNearestObject() { GAME_NOT_BUILT_YET("Game::notifyNearestObject"); }
void CObject::updateAttachedEmitter(CObject*) { GAME_NOT_BUILT_YET("CObject::updateAttachedEmitter"); }
void CObject::updateActivation(CObject*) { GAME_NOT_BUILT_YET("CObject::updateActivation"); }
void CObject::updateGroupCounted(CObject*) { GAME_NOT_BUILT_YET("CObject::updateGroupCounted"); }
void CObject::updateHomingPickup(CObject*) { GAME_NOT_BUILT_YET("CObject::updateHomingPickup"); }
void CObject::updateWhenVisible(CObject*) { GAME_NOT_BUILT_YET("CObject::updateWhenVisible"); }
void CObject::findTemplateIndex(CObject*) { GAME_NOT_BUILT_YET("CObject::findTemplateIndex"); }
void CObject::resetState(CObject*) { GAME_NOT_BUILT_YET("CObject::resetState"); }
void CObject::applyScriptHit(CObject*, int32_t) { GAME_NOT_BUILT_YET("CObject::applyScriptHit"); }

// ---- actors/screen_operations.cpp ----

bool Game::isMenuOpen() {
    GAME_NOT_BUILT_YET("Game::isMenuOpen");
    return false;
}
void Game::openMenu(ObjectArray*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    GAME_NOT_BUILT_YET("Game::openMenu");
}

// ---- actors/actor.cpp ----

void CObject::updateActor(ObjectArray*, int32_t, ObjectArray*, int32_t) { GAME_NOT_BUILT_YET("CObject::updateActor"); }

// ---- actors/boss.cpp + actors/boss_phases.cpp ----

void CObject::updateKind80() { GAME_NOT_BUILT_YET("CObject::updateKind80"); }
void CObject::resetForLevelStart() { GAME_NOT_BUILT_YET("CObject::resetForLevelStart"); }
void Game::scriptApplyTemplateOpcode(int32_t, int32_t, int32_t, bool) {
    GAME_NOT_BUILT_YET("Game::scriptApplyTemplateOpcode");
}

// ---- actors/characters.cpp ----

void Game::setObjectAiMode(CObject*, int32_t) { GAME_NOT_BUILT_YET("Game::setObjectAiMode"); }
void CObject::updatePlatformPart() { GAME_NOT_BUILT_YET("CObject::updatePlatformPart"); }
void CObject::updateScriptedCharacter() { GAME_NOT_BUILT_YET("CObject::updateScriptedCharacter"); }
void CObject::updatePartController() { GAME_NOT_BUILT_YET("CObject::updatePartController"); }
void CObject::updateAnimatedPart() { GAME_NOT_BUILT_YET("CObject::updateAnimatedPart"); }
void CObject::updateCirclingFlyer() { GAME_NOT_BUILT_YET("CObject::updateCirclingFlyer"); }
void CObject::updateSlotFlyer() { GAME_NOT_BUILT_YET("CObject::updateSlotFlyer"); }
void CObject::setUpScriptedCharacter() { GAME_NOT_BUILT_YET("CObject::setUpScriptedCharacter"); }
void CObject::resetAiMode() { GAME_NOT_BUILT_YET("CObject::resetAiMode"); }

// ---- actors/hazards.cpp ----

void CObject::updateHurtFrame() { GAME_NOT_BUILT_YET("CObject::updateHurtFrame"); }
void CObject::updateLinkedHitBoxes() { GAME_NOT_BUILT_YET("CObject::updateLinkedHitBoxes"); }
void CObject::updateArea(IntArray*, int32_t, int32_t) { GAME_NOT_BUILT_YET("CObject::updateArea"); }

// ---- actors/shots.cpp ----

void CObject::updateProjectile() { GAME_NOT_BUILT_YET("CObject::updateProjectile"); }
void CObject::updateThrowable() { GAME_NOT_BUILT_YET("CObject::updateThrowable"); }

// ---- actors/movers_pickups.cpp ----

void CObject::updatePathProp() { GAME_NOT_BUILT_YET("CObject::updatePathProp"); }
void CObject::updatePickup() { GAME_NOT_BUILT_YET("CObject::updatePickup"); }
