// Objects on the cell-grid fixture's level with one ordered record of what the tests' hooks note:
// the calls' names, the sounds the sound manager is asked for, and the arguments of the hooks that
// answer (tile probes); the loot dropped is read from the tile pool.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "game/flow/menu_statics.h"
#include "game/flow/state_statics.h"
#include "tests/game/cell_grid_fixture.h"
#include "tests/game/recorded_sound.h"

namespace mrc::test {

class ObjectActionsTest : public CellGridTest {
protected:
    void SetUp() override {
        CellGridTest::SetUp();
        RecordedSound::install([](int32_t s) { note("sound " + std::to_string(s)); });
        emptyLootPool();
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
    // A tile pool of 12 free pick-ups and an emitter table to match.
    static void emptyLootPool() {
        constexpr int32_t kPool = 12;
        Game::objects.s_tileObjects = om()->newObjectArray(kClass_CObject, kPool);
        for (int32_t i = 0; i < kPool; ++i)
            Game::objects.s_tileObjects->elements()[i] = object(200 + i, ObjectType::kHomingPickup, {}, 50, 0, 0);
        Game::objects.s_slotRecords = om()->newObjectArray(kClass_IntArray, kPool);
    }
    // The pick-ups placed, in pool order: "loot X Y KIND".
    static std::vector<std::string> loot() {
        std::vector<std::string> out;
        ObjectArray* pool = Game::objects.s_tileObjects;
        for (int32_t i = 0; i < pool->length; ++i) {
            auto* o = static_cast<CObject*>(pool->elements()[i]);
            if (o->param(0) == 1) out.push_back("loot " + join({o->m_sprite->x >> 14, o->m_sprite->y >> 14, o->param(4)}));
        }
        return out;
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
    // An object's state and sub-state (what the events it was sent made of them).
    static std::vector<int32_t> stateOf(CObject* o) {
        return {o->param(CObject::PARAM_STATE), o->param(CObject::PARAM_SUBSTATE)};
    }

    // An entry of a hook, in order with the calls' names.
    static void note(std::string entry) { g_pendingCalls.push_back(std::move(entry)); }
    // The record without the names of the calls whose hooks note richer entries.
    static std::vector<std::string> log() {
        static const std::set<std::string> notedBySeam = {"Game::findObjectInRange"};
        std::vector<std::string> entries;
        for (const std::string& s : g_pendingCalls)
            if (!notedBySeam.contains(s)) entries.push_back(s);
        return entries;
    }
};

}  // namespace mrc::test
