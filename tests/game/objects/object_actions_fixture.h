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
        answers().clear();
        pendingSeams().onEvent = [](int32_t event, CObject*) { note("event " + std::to_string(event)); };
        RecordedSound::install([](int32_t s) { note("sound " + std::to_string(s)); });
        // The body-box test answers from the queue, true once it is empty; each records the y.
        pendingSeams().canMoveWithBodyBox = [](CObject* o) {
            note("at y " + std::to_string(o->m_sprite->y));
            if (answers().empty()) return true;
            const bool a = answers().front();
            answers().erase(answers().begin());
            return a;
        };
        pendingSeams().clampMoveToBlocked = [](CObject*, int32_t ox, int32_t oy, int32_t w, int32_t h, int32_t code,
                                               int32_t mask, int32_t flag) {
            note("clamp " + join({ox, oy, w, h, code, mask, flag}));
            return 0;
        };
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
            "CObject::onEvent",  "CObject::canMoveWithBodyBox", "CObject::clampMoveToBlocked",
            "Game::placeAtTile", "Game::findObjectInRange",     "Game::launchProjectile"};
        std::vector<std::string> entries;
        for (const std::string& s : g_pendingCalls)
            if (!notedBySeam.contains(s)) entries.push_back(s);
        return entries;
    }
    static std::vector<bool>& answers() {
        static std::vector<bool> queue;
        return queue;
    }
};

}  // namespace mrc::test
