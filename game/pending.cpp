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


// ---- world/particles.cpp ----

void Game::createParticleInstances() { GAME_NOT_BUILT_YET("Game::createParticleInstances"); }
void Game::stopEmitter(int32_t) { GAME_NOT_BUILT_YET("Game::stopEmitter"); }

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
void Game::countLiveParticles(int32_t n) {
    GAME_NOT_BUILT_YET("Game::countLiveParticles");
    if (auto seam = mrc::pendingSeams().countLiveParticles) seam(n);
}

// ---- world/route_requests.cpp ----

int32_t Game::requestRoute(int32_t x, int32_t y, int32_t direction, int32_t targetX, int32_t targetY) {
    GAME_NOT_BUILT_YET("Game::requestRoute");
    auto seam = mrc::pendingSeams().requestRoute;
    return seam ? seam(x, y, direction, targetX, targetY) : -1;
}

// ---- actors/player_attacks.cpp ----

int32_t Game::playerAction() {
    GAME_NOT_BUILT_YET("Game::playerAction");
    return -1;
}
void Game::updatePlayerAttack(CObject*) { GAME_NOT_BUILT_YET("Game::updatePlayerAttack"); }
void Game::updatePlayerDevice(CObject*) { GAME_NOT_BUILT_YET("Game::updatePlayerDevice"); }
void Game::updatePlayerAiming(CObject*) { GAME_NOT_BUILT_YET("Game::updatePlayerAiming"); }
void Game::startItemSpecial(CObject*, int32_t) { GAME_NOT_BUILT_YET("Game::startItemSpecial"); }
void CObject::remove(CObject* o) {
    GAME_NOT_BUILT_YET("CObject::remove");
    if (auto seam = mrc::pendingSeams().remove) seam(o);
}
void Game::runItemInteraction(CObject*) { GAME_NOT_BUILT_YET("Game::runItemInteraction"); }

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

// ---- actors/object_events.cpp ----

void CObject::onEvent(int32_t event, CObject* o) {
    GAME_NOT_BUILT_YET("CObject::onEvent");
    if (auto seam = mrc::pendingSeams().onEvent) seam(event, o);
}
void Game::resetAllObjects() { GAME_NOT_BUILT_YET("Game::resetAllObjects"); }
void CObject::alert(CObject* o, bool restricted) {
    GAME_NOT_BUILT_YET("CObject::alert");
    if (auto seam = mrc::pendingSeams().alert) seam(o, restricted);
}
void CObject::takeHit(CObject* o, int32_t damage, CObject* attacker, int32_t hitKind, int32_t mode, int32_t direction) {
    GAME_NOT_BUILT_YET("CObject::takeHit");
    if (auto seam = mrc::pendingSeams().takeHit) seam(o, damage, attacker, hitKind, mode, direction);
}
void Game::runOnActiveObjects(CObject*) { GAME_NOT_BUILT_YET("Game::runOnActiveObjects"); }
void Game::updateAllObjectsB() { GAME_NOT_BUILT_YET("Game::updateAllObjectsB"); }

// ---- actors/waypoints.cpp ----

void CObject::moveBySpeed(CObject*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    GAME_NOT_BUILT_YET("CObject::moveBySpeed");
}
void CObject::updateSlots(CObject*, int32_t) { GAME_NOT_BUILT_YET("CObject::updateSlots"); }
void CObject::createKindObjects(CObject*, int32_t, int32_t, int32_t) { GAME_NOT_BUILT_YET("CObject::createKindObjects"); }
void CObject::applyPathSegment(CObject* o) {
    GAME_NOT_BUILT_YET("CObject::applyPathSegment");
    if (auto seam = mrc::pendingSeams().applyPathSegment) seam(o);
}
void CObject::clearTimers() { GAME_NOT_BUILT_YET("CObject::clearTimers"); }
void CObject::updateMovementScript(CObject*) { GAME_NOT_BUILT_YET("CObject::updateMovementScript"); }
void CObject::clearTarget(CObject*) { GAME_NOT_BUILT_YET("CObject::clearTarget"); }
void CObject::fitWidthToFrame(CObject*) { GAME_NOT_BUILT_YET("CObject::fitWidthToFrame"); }
void Game::startMovementScripts(ObjectArray*) { GAME_NOT_BUILT_YET("Game::startMovementScripts"); }
void CObject::moveStep(CObject*, int32_t, int32_t, int32_t, int32_t) { GAME_NOT_BUILT_YET("CObject::moveStep"); }
void CObject::updateLaunchSequence(CObject*) { GAME_NOT_BUILT_YET("CObject::updateLaunchSequence"); }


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
void Game::notifyNearestObject() { GAME_NOT_BUILT_YET("Game::notifyNearestObject"); }
void CObject::updateAttachedEmitter(CObject*) { GAME_NOT_BUILT_YET("CObject::updateAttachedEmitter"); }
void CObject::updateActivation(CObject*) { GAME_NOT_BUILT_YET("CObject::updateActivation"); }
void CObject::updateGroupCounted(CObject*) { GAME_NOT_BUILT_YET("CObject::updateGroupCounted"); }
void CObject::updateHomingPickup(CObject*) { GAME_NOT_BUILT_YET("CObject::updateHomingPickup"); }
void CObject::updateWhenVisible(CObject*) { GAME_NOT_BUILT_YET("CObject::updateWhenVisible"); }
void CObject::findTemplateIndex(CObject*) { GAME_NOT_BUILT_YET("CObject::findTemplateIndex"); }
void CObject::resetState(CObject*) { GAME_NOT_BUILT_YET("CObject::resetState"); }
void CObject::applyScriptHit(CObject*, int32_t) { GAME_NOT_BUILT_YET("CObject::applyScriptHit"); }
void CObject::updateStretchFrame(CObject*) { GAME_NOT_BUILT_YET("CObject::updateStretchFrame"); }
void CObject::trackHeight(CObject*) { GAME_NOT_BUILT_YET("CObject::trackHeight"); }
IntArray* CObject::getLinkedRect(CObject*) {
    GAME_NOT_BUILT_YET("CObject::getLinkedRect");
    return nullptr;
}
void CObject::createAtFrameItems(CObject*) { GAME_NOT_BUILT_YET("CObject::createAtFrameItems"); }
void CObject::applyScriptWord(CObject*, ByteArray*, int32_t, int32_t) { GAME_NOT_BUILT_YET("CObject::applyScriptWord"); }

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

// ---- actors/linked_parts.cpp ----

void CObject::startTimedState() {
    GAME_NOT_BUILT_YET("CObject::startTimedState");
    if (auto seam = mrc::pendingSeams().startTimedState) seam(this);
}
void CObject::startPhaseTimer(CObject* o) {
    GAME_NOT_BUILT_YET("CObject::startPhaseTimer");
    if (auto seam = mrc::pendingSeams().startPhaseTimer) seam(o);
}
void CObject::advanceAnimation() { GAME_NOT_BUILT_YET("CObject::advanceAnimation"); }
void CObject::startShake() { GAME_NOT_BUILT_YET("CObject::startShake"); }
int32_t CObject::commandLinkedParts(int32_t) {
    GAME_NOT_BUILT_YET("CObject::commandLinkedParts");
    return 1;
}
void CObject::enterLinkedMode() { GAME_NOT_BUILT_YET("CObject::enterLinkedMode"); }

// ---- actors/hazards.cpp ----

void CObject::updateHurtFrame() { GAME_NOT_BUILT_YET("CObject::updateHurtFrame"); }
void CObject::updateLinkedHitBoxes() { GAME_NOT_BUILT_YET("CObject::updateLinkedHitBoxes"); }
void CObject::updateArea(IntArray*, int32_t, int32_t) { GAME_NOT_BUILT_YET("CObject::updateArea"); }
void CObject::hitListInRect(ObjectArray*, int32_t, int32_t, int32_t, int32_t, int32_t, CObject*) {
    GAME_NOT_BUILT_YET("CObject::hitListInRect");
}

// ---- actors/shots.cpp ----

void CObject::updateProjectile() { GAME_NOT_BUILT_YET("CObject::updateProjectile"); }
void CObject::updateThrowable() { GAME_NOT_BUILT_YET("CObject::updateThrowable"); }

// ---- actors/movers_pickups.cpp ----

void CObject::updatePathProp() { GAME_NOT_BUILT_YET("CObject::updatePathProp"); }
void CObject::updatePickup() { GAME_NOT_BUILT_YET("CObject::updatePickup"); }
void CObject::moveMover(int32_t, int32_t, ObjectArray*) { GAME_NOT_BUILT_YET("CObject::moveMover"); }

// ---- actors/effect_pools.cpp ----

int32_t Game::launchProjectile(ASprite*, int32_t direction, int32_t x, int32_t y, int32_t, int32_t, int32_t, int32_t,
                               int32_t, int32_t, int32_t, int32_t) {
    GAME_NOT_BUILT_YET("Game::launchProjectile");
    auto seam = mrc::pendingSeams().launchProjectile;
    return seam ? seam(direction, x, y) : -1;
}
