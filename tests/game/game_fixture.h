// A started runtime with the framework and the game's statics initialised (on the manual clock, with
// the record of the calls the tests' hooks note: GameTestBase), and helpers for a constructed game canvas.
#pragma once

#include <vector>

#include "framework/core/ketra_krvd.h"
#include "game/flow/game.h"
#include "game/flow/game_statics.h"
#include "runtime/util/hashtable.h"
#include "tests/game/game_test_base.h"

namespace mrc::test {

class GameTest : public GameTestBase {
protected:
    void SetUp() override {
        registerGameStatics();
        registerFrameworkClasses();
        GameTestBase::SetUp();
        registerGameClasses();
        GameStatics::clinit();
        GameInput::inputHooks = GameInput::Hooks{};
    }
    void TearDown() override {
        Game::initStateTables();
        GameTestBase::TearDown();
    }

    // A constructed game canvas, as KetraKRVD::startApp makes it.
    static Game* newGame() {
        auto* game = static_cast<Game*>(NewInstanceFactory::newInstance(kClass_Game));
        KetraKRVD* midlet = newObject<KetraKRVD>();
        midlet->properties = java_util_Hashtable::newInstance(11);
        gameHooks().initGame(game, midlet, newObject<javax_microedition_lcdui_Display>());
        return game;
    }
    static void state(int32_t state, int32_t sub) {
        GameOverlay::overlayStatics.s_gameState = state;
        GameOverlay::overlayStatics.s_gameSubState = sub;
    }
    // A script: one int[] per command.
    static ObjectArray* script(const std::vector<std::vector<int32_t>>& commands) {
        ObjectArray* s = om()->newObjectArray(kClass_IntArray, static_cast<int32_t>(commands.size()));
        for (std::size_t i = 0; i < commands.size(); ++i) {
            IntArray* c = om()->newIntArray(static_cast<int32_t>(commands[i].size()));
            for (std::size_t k = 0; k < commands[i].size(); ++k) c->elements()[k] = commands[i][k];
            s->elements()[i] = c;
        }
        return s;
    }
    // Preset list n replaced.
    static void preset(int32_t n, ObjectArray* list) { GameOverlay::overlayStatics.eventActions->elements()[n] = list; }

    Game::StateStatics& st = Game::stateStatics;
    GameOverlay::OverlayStatics& ov = GameOverlay::overlayStatics;
    GameInput::Statics& in = GameInput::inputStatics;
};

}  // namespace mrc::test
