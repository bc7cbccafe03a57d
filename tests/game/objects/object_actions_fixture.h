// Objects on the cell-grid fixture's level with every seam of the routines not built yet recording
// into the fixture's one ordered record of stand-in calls: the stand-ins' names, the events sent, the
// sounds the sound manager is asked for, and the arguments of the seams that answer (tile probes,
// loot, launches).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "game/flow/menu_statics.h"
#include "game/flow/state_statics.h"
#include "game/pending.h"
#include "tests/game/cell_grid_fixture.h"
#include "tests/game/recorded_sound.h"

namespace mrc::test {

class ObjectActionsTest : public CellGridTest {
protected:
    void SetUp() override {
        CellGridTest::SetUp();
        pendingSeams().onEvent = [](int32_t event, CObject*) { note("event " + std::to_string(event)); };
        RecordedSound::install([](int32_t s) { note("sound " + std::to_string(s)); });
        pendingSeams().placeAtTile = [](int32_t x, int32_t y, int32_t kind) { note("loot " + join({x, y, kind})); };
        Game::menuStatics.soundEffectsOn = 1;
        Game::initTimers(0);
        Game::updateGameTime();
    }

    static std::string join(std::initializer_list<int32_t> values) {
        std::string s;
        for (int32_t v : values) {
            if (!s.empty()) s.append(" ");
            s.append(std::to_string(v));
        }
        return s;
    }
    // The log's entries that begin with `prefix`.
    static std::vector<std::string> logged(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& s : log())
            if (s.rfind(prefix, 0) == 0) out.push_back(s);
        return out;
    }
    void advance(int32_t ms) {
        clock.advance(ms);
        Game::updateGameTime();
    }
    static void frame(int64_t ms) { Game::stateStatics.s_frameTime = ms; }

    // An entry of a seam, in order with the stand-ins' names.
    static void note(std::string entry) { g_pendingCalls.push_back(std::move(entry)); }
    // The record without the names of the stand-ins whose seams note richer entries.
    static std::vector<std::string> log() {
        static const std::set<std::string> notedBySeam = {
            "CObject::onEvent",
            "Game::placeAtTile", "Game::findObjectInRange",     "Game::launchProjectile"};
        std::vector<std::string> entries;
        for (const std::string& s : g_pendingCalls)
            if (!notedBySeam.contains(s)) entries.push_back(s);
        return entries;
    }
};

}  // namespace mrc::test
