// Event scripts on a placed level: the input is script bytes back to back (an opcode, an operand
// count, that many signed 16-bit little-endian operands; the last command may be cut short).
// Each command is a script of its own (script k is command k) and the whole run is one more
// script after them, so that calls and jumps between scripts are reached as well as a long
// script's own flow. Sample level 0 is placed afresh for each input, in play; script 0 runs, then
// the whole run, each stepped through its waits for a bounded number of frames as the play state
// polls them. Whatever the bytes, the interpreter returns to its frame (a script that never waits
// must still end) and every read stays inside the script bytes.
#include <algorithm>

#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"
#include "tests/fuzz/fuzz.h"

namespace {

constexpr int32_t kLevel = 0;
constexpr int32_t kPlayState = 7;
constexpr std::size_t kMaxCommands = 64;
constexpr int32_t kWaitFrames = 24;

using mrc::om;

// Where each command starts: one more than the commands when the last is cut short.
std::vector<int32_t> commandStarts(const fuzz::Bytes& bytes) {
    std::vector<int32_t> starts;
    for (std::size_t at = 0; at < bytes.size() && starts.size() < kMaxCommands;) {
        starts.push_back(static_cast<int32_t>(at));
        at += at + 1 < bytes.size() ? 2 + 2 * std::size_t(bytes[at + 1]) : 2;
    }
    return starts;
}

void placeLevel() {
    Game::levelSetup.s_levelSetupKind = 0;
    Game::placeLevelObjects(kLevel);
    fuzz::settle();
    Game::overlayStatics.s_gameState = kPlayState;
    Game::levelData.s_scriptCallDepth = -1;
}

// Runs script n and polls its waits as the play state does, a frame at a time.
void runScript(int32_t n) {
    Game::overlayStatics.s_gameState = kPlayState;
    Game::runEventScript(n, true);
    fuzz::settle();
    for (int32_t frame = 0; frame < kWaitFrames && Game::overlayStatics.s_gameState == kPlayState &&
                            Game::overlayStatics.s_gameSubState == 1;
         ++frame) {
        Game::stepEventScript();
        fuzz::settle();
    }
}

}  // namespace

VELTRANO_FUZZ_TARGET(event_script) {
    fuzz::startGame();
    placeLevel();
    const fuzz::Bytes bytes(data, data + size);
    const std::vector<int32_t> starts = commandStarts(bytes);
    const auto scripts = static_cast<int32_t>(starts.size()) + 1;
    LayoutStatics& l = Game::layouts;
    l.s_scriptBytes = fuzz::byteArray(bytes);
    l.s_scriptOffsets = om()->newIntArray(scripts);
    l.s_scriptCommandCounts = om()->newByteArray(scripts);
    FUZZ_CHECK(l.s_scriptBytes && l.s_scriptOffsets && l.s_scriptCommandCounts, "no room for %d scripts", scripts);
    for (int32_t k = 0; k + 1 < scripts; ++k) {
        l.s_scriptOffsets->elements()[k] = starts[std::size_t(k)];
        l.s_scriptCommandCounts->elements()[k] = 1;
    }
    l.s_scriptOffsets->elements()[scripts - 1] = 0;
    l.s_scriptCommandCounts->elements()[scripts - 1] = static_cast<int8_t>(std::min<std::size_t>(starts.size(), 255));
    if (!starts.empty()) runScript(0);
    runScript(scripts - 1);
    FUZZ_CHECK(Game::levelData.s_scriptCallDepth >= -1, "the call stack's depth fell to %d",
               Game::levelData.s_scriptCallDepth);
    fuzz::settle();
}

std::vector<fuzz::Bytes> seeds_event_script() {
    fuzz::startGame();
    placeLevel();
    // The placed level's own scripts, each as the run of its commands.
    const LayoutStatics& l = Game::layouts;
    std::vector<fuzz::Bytes> seeds;
    const int32_t count = isNull(l.s_scriptOffsets) ? 0 : l.s_scriptOffsets->length;
    const int32_t total = isNull(l.s_scriptBytes) ? 0 : l.s_scriptBytes->length;
    const auto* code = isNull(l.s_scriptBytes) ? nullptr : reinterpret_cast<const uint8_t*>(l.s_scriptBytes->elements());
    for (int32_t n = 0; n < count && code; ++n) {
        int32_t at = l.s_scriptOffsets->elements()[n];
        const int32_t from = at;
        for (int32_t c = l.s_scriptCommandCounts->elements()[n] & 0xFF; c > 0 && at + 1 < total; --c)
            at += 2 + 2 * code[at + 1];
        if (from >= 0 && from < std::min(at, total)) seeds.emplace_back(code + from, code + std::min(at, total));
    }
    // A wait, a call of the next script and a jump.
    seeds.push_back({170, 1, 10, 0, 120, 1, 2, 0, 0, 0});
    return seeds;
}
