// Event scripts for tests, laid out as the typed records leave them in the level's script tables
// (commands back to back: opcode, operand count, signed 16-bit little-endian operands), and a set
// of scripts that log their runs in order on the player's parameters.
#pragma once

#include <cstdint>
#include <vector>

#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "game/world/level_data_statics.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/object_manager.h"

namespace mrc::test {

struct ScriptCommand {
    int32_t op;
    std::vector<int32_t> operands;
};
using Script = std::vector<ScriptCommand>;

// Scripts 0 .. n-1 in the level's tables, with an empty call stack of ten frames.
inline void installScripts(const std::vector<Script>& scripts) {
    ObjectManager* om = ApplicationImpl::getApplication()->objectManager;
    std::vector<int8_t> bytes;
    std::vector<int32_t> starts;
    for (const Script& s : scripts) {
        starts.push_back(static_cast<int32_t>(bytes.size()));
        for (const ScriptCommand& c : s) {
            bytes.push_back(static_cast<int8_t>(c.op));
            bytes.push_back(static_cast<int8_t>(c.operands.size()));
            for (int32_t v : c.operands) {
                bytes.push_back(static_cast<int8_t>(v & 0xFF));
                bytes.push_back(static_cast<int8_t>((v >> 8) & 0xFF));
            }
        }
    }
    LayoutStatics& l = Game::layouts;
    const auto n = static_cast<int32_t>(scripts.size());
    l.s_scriptBytes = om->newByteArray(static_cast<int32_t>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) JArray::setByte(l.s_scriptBytes, int32_t(i), bytes[i]);
    l.s_scriptOffsets = om->newIntArray(n);
    l.s_scriptCommandCounts = om->newByteArray(n);
    for (int32_t i = 0; i < n; ++i) {
        JArray::setInt(l.s_scriptOffsets, i, starts[std::size_t(i)]);
        JArray::setByte(l.s_scriptCommandCounts, i, static_cast<int32_t>(scripts[std::size_t(i)].size()));
    }
    l.s_scriptTimers = om->newLongArray(10);
    l.s_scriptIndex = -1;
    Game::levelData.s_scriptCallDepth = -1;
}

// Where command k of script n starts.
inline int32_t commandPos(int32_t n, int32_t k) {
    LayoutStatics& l = Game::layouts;
    int32_t pos = JArray::getInt(l.s_scriptOffsets, n);
    for (int32_t i = 0; i < k; ++i) pos += 2 + 2 * (JArray::getByte(l.s_scriptBytes, pos + 1) & 0xFF);
    return pos;
}

// Logging scripts: a logger writes its value to the player's parameter kLogStart + k, k being
// its parameter 0, which then grows by 1 (up to `depth` entries; later runs are not logged). It
// picks its entry by jumping to one of `depth` writer scripts appended after the others.
constexpr int32_t kLogStart = 10;
inline void makeLogger(std::vector<Script>& scripts, int32_t index, int32_t value, int32_t depth) {
    Script logger;
    for (int32_t k = 0; k < depth; ++k) {
        const auto writer = static_cast<int32_t>(scripts.size());
        logger.push_back({122, {0, 0, k, 0, writer}});  // player param 0 == k: jump to the writer
        scripts.push_back({{123, {kLogStart + k, value}}, {129, {0, 1}}});
    }
    scripts[std::size_t(index)] = logger;
}
// A new logger of `value`; its script number.
inline int32_t addLogger(std::vector<Script>& scripts, int32_t value, int32_t depth) {
    const auto index = static_cast<int32_t>(scripts.size());
    scripts.emplace_back();
    makeLogger(scripts, index, value, depth);
    return index;
}
// Scripts 0 .. count-1, script n logging n.
inline std::vector<Script> loggingScripts(int32_t count, int32_t depth) {
    std::vector<Script> scripts(static_cast<std::size_t>(count));
    for (int32_t n = 0; n < count; ++n) makeLogger(scripts, n, n, depth);
    return scripts;
}
// A player that carries the log; the scripts it ran, in order.
inline CObject* logPlayer(int32_t depth) {
    CObject* p = CObject::create(0, ObjectType::kPlayer, 0, 0,
                                 ApplicationImpl::getApplication()->objectManager->newIntArray(kLogStart + depth));
    Game::objects.s_player = p;
    return p;
}
inline std::vector<int32_t> scriptLog() {
    CObject* p = Game::objects.s_player;
    std::vector<int32_t> log;
    for (int32_t k = 0; k < p->param(0); ++k) log.push_back(p->param(kLogStart + k));
    return log;
}

}  // namespace mrc::test
