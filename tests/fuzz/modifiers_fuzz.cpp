// Timed modifiers: the input shapes the level's load and duration tables (rows missing, short or
// long) and then runs modifiers on any row and entry, raised as their callers raise them, with
// frames of any length between. Once every modifier has expired, each value is back where it
// started and no record is in use; a modifier outside the tables changes nothing.
#include "framework/core/game_timers.h"
#include "game/flow/game.h"
#include "game/flow/object_operation_statics.h"
#include "host/core/clock.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"
#include "tests/fuzz/fuzz.h"

namespace {

constexpr int32_t kMaxRows = 4, kMaxEntries = 8, kMaxSteps = 64;

using mrc::om;

// A table of rows in the static `root`, each missing (shape bit 7) or of a length the input gives.
template <class Row>
void table(fuzz::Reader& in, int32_t rows, Row* (mrc::ObjectManager::*make)(int32_t), ObjectArray*& root) {
    root = om()->newObjectArray(mrc::kClass_Object, rows);
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t shape = in.u8();
        if (shape & 0x80) continue;
        Row* row = (om()->*make)(shape % (kMaxEntries + 1));
        JArray::setRef(root, r, row);
    }
}

int8_t* cell(int32_t a, int32_t b) {
    ObjectArray* load = Game::operations.s_interactionLoad;
    if (isNull(load) || a >= load->length) return nullptr;
    auto* row = static_cast<ByteArray*>(load->elements()[a]);
    return isNull(row) || b >= row->length ? nullptr : row->elements() + b;
}

}  // namespace

VELTRANO_FUZZ_TARGET(modifiers) {
    fuzz::startGame();
    host::ManualClock clock(1000);
    Game::updateGameTime();
    Game::initTimers(0);
    Game::initTimedModifiers();
    fuzz::Reader in(data, size);
    const int32_t rows = in.u8() % (kMaxRows + 1);
    ObjectOperationStatics& s = Game::operations;
    table(in, rows, &mrc::ObjectManager::newByteArray, s.s_interactionLoad);
    table(in, rows, &mrc::ObjectManager::newShortArray, s.s_modifierDurations);
    for (int32_t r = 0; r < rows; ++r) {
        auto* d = static_cast<ShortArray*>(JArray::getRef(s.s_modifierDurations, r));
        for (int32_t e = 0; !isNull(d) && e < d->length; ++e) d->elements()[e] = static_cast<int16_t>(in.u16() % 5000);
        auto* l = static_cast<ByteArray*>(JArray::getRef(s.s_interactionLoad, r));
        for (int32_t e = 0; !isNull(l) && e < l->length; ++e) l->elements()[e] = static_cast<int8_t>(in.u8());
    }
    std::vector<std::vector<int8_t>> start;
    for (int32_t r = 0; r < rows; ++r) {
        auto* l = static_cast<ByteArray*>(JArray::getRef(s.s_interactionLoad, r));
        start.push_back(isNull(l) ? std::vector<int8_t>{} : std::vector<int8_t>(l->elements(), l->elements() + l->length));
    }

    for (int32_t step = 0; step < kMaxSteps && !in.empty(); ++step) {
        switch (in.u8() % 3) {
            case 0: {
                const int32_t a = in.u8() % (kMaxRows + 2), b = in.u8() % (kMaxEntries + 2);
                const int32_t amount = static_cast<int8_t>(in.u8());
                if (int8_t* c = cell(a, b)) *c = static_cast<int8_t>(*c + amount);
                Game::addTimedModifier(a, b, amount);
                break;
            }
            case 1:
                clock.advance(in.u16() % 3000);
                Game::updateGameTime();
                [[fallthrough]];
            default: Game::updateEffects(); break;
        }
        fuzz::settle();
    }
    clock.advance(60000);
    Game::updateGameTime();
    Game::updateEffects();
    fuzz::settle();
    FUZZ_CHECK(s.s_timedModifierCount == 0, "%d modifiers left after they all expired", s.s_timedModifierCount);
    for (int32_t r = 0; r < rows; ++r)
        for (std::size_t e = 0; e < start[std::size_t(r)].size(); ++e)
            FUZZ_CHECK(*cell(r, static_cast<int32_t>(e)) == start[std::size_t(r)][e], "load [%d][%zu] is %d, was %d", r, e,
                       *cell(r, static_cast<int32_t>(e)), start[std::size_t(r)][e]);
    s.s_interactionLoad = s.s_modifierDurations = nullptr;
}

std::vector<fuzz::Bytes> seeds_modifiers() {
    // Two rows of four (durations 100, 0, 4000, 1 ms), loads 1-8, then raises, frames and
    // modifiers outside the tables.
    fuzz::Bytes seed{2, 4, 4, 4, 4};
    for (int r = 0; r < 2; ++r) {
        for (uint16_t d : {100, 0, 4000, 1}) seed.insert(seed.end(), {uint8_t(d), uint8_t(d >> 8)});
        for (int e = 0; e < 4; ++e) seed.push_back(uint8_t(1 + 4 * r + e));
    }
    seed.insert(seed.end(), {0, 1, 2, 5, 0, 0, 3, 250, 1, 200, 0, 0, 9, 9, 7, 2, 1, 0x10, 0x10, 0, 1, 2, 3});
    return {seed, {0}};
}
