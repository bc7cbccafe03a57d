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
void Game::updateRecord(int32_t, int32_t, int32_t, int32_t) { GAME_NOT_BUILT_YET("Game::updateRecord"); }

// ---- world/event_scripts.cpp + world/event_script_commands.cpp ----


// ---- actors/screen_operations.cpp ----

bool Game::isMenuOpen() {
    GAME_NOT_BUILT_YET("Game::isMenuOpen");
    return false;
}
void Game::openMenu(ObjectArray*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    GAME_NOT_BUILT_YET("Game::openMenu");
}

