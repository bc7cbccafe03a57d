// The tagged scene streams of a level: each parser walks its stream once to count, allocates its
// tables in the shape the counts give, and walks again to fill them. The streams are byte[]s on
// the movable data heap and every allocation may move them: positions are indices and each byte
// is read through the array.
//
// Shapes take the largest count of each kind and group, so that a stream whose entries differ in
// length never writes past a row (well-formed level data gives every entry of a kind one count).
// An entry that runs past the end of its stream ends the walk; entries that need a group and come
// before the first group tag are skipped. Each fault is told once, by the counting walk, naming the
// pack entry the stream was read from (the level pack's, read just before its parser runs).
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/core/directions.h"
#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/actors/player_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/particle_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/objects/cobject.h"
#include "game/support/byte_reads.h"
#include "game/support/cell_math.h"
#include "game/world/level_data_statics.h"
#include "host/core/log.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"
#include "runtime/core/runtime_access.h"

namespace {

// The body of a tag: nothing (not a tag of the stream), a counted value list, a pair, or a pair
// followed by a counted value list.
enum class Body { None, Values, Pair, PairValues };

// One entry of a stream: its tag, where its counted values start and how many, and its end.
struct Entry {
    int32_t tag = 0;
    int32_t a = 0, b = 0;       // the pair (Pair and PairValues)
    int32_t values = 0;         // offset of the first counted value
    int32_t count = 0;          // number of counted values
    int32_t end = 0;
};

using Grammar = Body (*)(int32_t tag);

// How a parser's traces begin: "Game::parser", then the pack entry its stream came from.
std::string traceName(const char* parser) {
    const std::string entry = mrc::currentDataEntry();
    return "Game::" + std::string(parser) + (entry.empty() ? "" : ": " + entry);
}

// Reads the entry at `at`; false at the end of the stream or for an entry that runs past it
// (traced under `trace`; a null trace says nothing).
bool readEntry(ByteArray* d, int32_t at, Grammar grammar, const std::string* trace, Entry& e) {
    const int32_t length = isNull(d) ? 0 : d->length;
    if (at >= length) return false;
    e.tag = u8(d, at);
    e.count = 0;
    const auto runsPast = [&] {
        if (trace)
            mrc_log("%s: the entry of tag %d at byte %d runs past the stream's %d bytes: the rest is skipped",
                    trace->c_str(), e.tag, at, length);
        return false;
    };
    int32_t p = at + 1;
    switch (grammar(e.tag)) {
        case Body::None: e.end = p; return true;
        case Body::Values: break;
        case Body::Pair:
        case Body::PairValues:
            if (p + 4 > length) return runsPast();
            e.a = s16(d, p);
            e.b = s16(d, p + 2);
            p += 4;
            if (grammar(e.tag) == Body::Pair) {
                e.end = p;
                return true;
            }
            break;
    }
    if (p >= length) return runsPast();
    e.count = u8(d, p);
    e.values = p + 1;
    e.end = e.values + 2 * e.count;
    return e.end <= length || runsPast();
}

// Walks the entries of a stream, calling f(entry) for each: the counting walk, which tells of an
// entry that ends it, and the filling walk, which meets that entry again and says nothing.
template <class F>
void countWalk(ByteArray* d, Grammar grammar, const std::string& trace, F f) {
    Entry e;
    for (int32_t at = 0; readEntry(d, at, grammar, &trace, e); at = e.end) f(e);
}
template <class F>
void fillWalk(ByteArray* d, Grammar grammar, F f) {
    Entry e;
    for (int32_t at = 0; readEntry(d, at, grammar, nullptr, e); at = e.end) f(e);
}

// Division rounding toward negative infinity (the grid snap of positions left of the origin).

ShortArray* newShorts(int32_t n) { return mrc::newShortArray(n < 0 ? 0 : n); }

// A new short[rows][columns], stored in `slot` (or in `holder` at `index`) before its rows are
// made, so that it stays reachable while they are.
ObjectArray* newShortTable(int32_t rows, int32_t columns, ObjectArray*& slot) {
    slot = mrc::newObjectArray(mrc::kClass_ShortArray, rows);
    if (isNull(slot)) return nullptr;
    for (int32_t r = 0; r < rows; ++r) {
        ShortArray* row = newShorts(columns);
        if (row == nullptr) return nullptr;
        JArray::setRef(slot, r, row);
    }
    return slot;
}
ObjectArray* newShortTableIn(ObjectArray* holder, int32_t index, int32_t rows, int32_t columns) {
    ObjectArray* table = mrc::newObjectArray(mrc::kClass_ShortArray, rows);
    if (isNull(table)) return nullptr;
    JArray::setRef(holder, index, table);
    for (int32_t r = 0; r < rows; ++r) {
        ShortArray* row = newShorts(columns);
        if (row == nullptr) return nullptr;
        JArray::setRef(table, r, row);
    }
    return table;
}

JArray* row(ObjectArray* table, int32_t r) { return mrc::elementOrNull<JArray>(table, r); }
JArray* row(ObjectArray* table, int32_t g, int32_t r) {
    return mrc::elementOrNull<JArray>(mrc::elementOrNull<ObjectArray>(table, g), r);
}

// Stores the entry's counted values into `target` from element `from`, as far as it reaches.
void putValues(ByteArray* d, const Entry& e, JArray* target, int32_t from) {
    if (isNull(target)) return;
    for (int32_t v = 0; v < e.count && from + v < target->length; ++v) JArray::setShort(target, from + v, s16(d, e.values + 2 * v));
}
// {a, b, d0 .. d(c-1)}
void putRecord(ByteArray* d, const Entry& e, JArray* target) {
    if (isNull(target) || target->length < 2) return;
    JArray::setShort(target, 0, e.a);
    JArray::setShort(target, 1, e.b);
    putValues(d, e, target, 2);
}

void traceOrphans(const std::string& trace, int32_t orphans) {
    if (orphans > 0) mrc_log("%s: %d entries before the first group skipped", trace.c_str(), orphans);
}

// ---- stream A ----

bool isGroupA(int32_t t) { return t == '%' || t == '&' || t == '\''; }
Body grammarA(int32_t t) {
    if (isGroupA(t)) return Body::Values;
    if (t == '+') return Body::Pair;
    if (t == ')' || t == '*' || t == '-') return Body::PairValues;
    return Body::None;  // "(" and "," are ignored like any other byte
}

// ---- stream B ----

Body grammarB(int32_t t) {
    if (t == ',' || t == '+') return Body::Pair;
    if (t == '*') return Body::PairValues;
    return Body::None;
}

// ---- stream C ----

Body grammarC(int32_t t) { return t == '.' || t == '/' ? Body::Values : Body::None; }

// A direction number of a prompt step as the key code it stands for.
int32_t directionCode(int32_t v) {
    switch (v) {
        case 0: return 0x820;
        case 1: return kDirUp;
        case 2: return kDirDown;
        case 3: return kDirLeft;
        case 4: return kDirRight;
        default: return v;
    }
}

// ---- stream D ----

Body grammarD(int32_t t) { return t == '0' || t == '1' ? Body::Values : Body::None; }

}  // namespace

void Game::parseSceneData(ByteArray* data) {
    LevelDataStatics& s = levelData;
    const std::string trace = traceName("parseSceneData");
    // Counting: groups, their values, and per group its ")" and "*" entries and widest counts.
    int32_t groups = 0, values = 0, boxes = 0, boxWidth = 0, orphans = 0;
    std::vector<int32_t> actions, actionWidth;
    int32_t groupBoxes = 0;
    countWalk(data, grammarA, trace, [&](const Entry& e) {
        if (isGroupA(e.tag)) {
            ++groups;
            values += e.count;
            groupBoxes = 0;
            actions.push_back(0);
            actionWidth.push_back(0);
        } else if (grammarA(e.tag) != Body::None && groups == 0) {
            ++orphans;
        } else if (e.tag == ')') {
            boxes = std::max(boxes, ++groupBoxes);
            boxWidth = std::max(boxWidth, e.count);
        } else if (e.tag == '*') {
            ++actions.back();
            actionWidth.back() = std::max(actionWidth.back(), e.count);
        }
    });
    traceOrphans(trace, orphans);
    // The level's actors and the player find their kind here by number: none at all is damage.
    if (groups == 0)
        mrc::reportDataFault("Game::parseSceneData", mrc::currentDataEntry(),
                             "holds no kind: the level's actors and the player have no boxes or actions");

    // The kinds' values are the packed kind records that getPackedShort reads: one storage.
    Game::tables.s_summaryTable = newShorts(values);
    Game::tables.s_summaryIndex = newShorts(groups);
    newShortTable(groups, 2, s.s_scenePairs);
    newShortTable(groups, 6, s.s_hitEffectTable);
    motionTables.s_kindBoxes = mrc::newObjectArray(mrc::kClass_ObjectArray, groups);
    for (int32_t g = 0; g < groups && !isNull(motionTables.s_kindBoxes); ++g)
        if (newShortTableIn(motionTables.s_kindBoxes, g, boxes, boxWidth + 2) == nullptr) return;
    s.s_actionTable = mrc::newObjectArray(mrc::kClass_ObjectArray, groups);
    for (int32_t g = 0; g < groups && !isNull(s.s_actionTable); ++g)
        if (newShortTableIn(s.s_actionTable, g, actions[std::size_t(g)], actionWidth[std::size_t(g)] + 2) == nullptr)
            return;

    int32_t g = -1, k = 0, j = 0, filled = 0;
    fillWalk(data, grammarA, [&](const Entry& e) {
        if (isGroupA(e.tag)) {
            ++g;
            k = j = 0;
            JArray::setShort(Game::tables.s_summaryIndex, g, filled);
            putValues(data, e, Game::tables.s_summaryTable, filled);
            filled += e.count;
            return;
        }
        if (g < 0) return;
        switch (e.tag) {
            case '+': putRecord(data, e, row(s.s_scenePairs, g)); break;
            case ')': putRecord(data, e, row(motionTables.s_kindBoxes, g, k++)); break;
            case '*': putRecord(data, e, row(s.s_actionTable, g, j++)); break;
            case '-': {
                JArray* r = row(s.s_hitEffectTable, g);
                const int32_t d0 = e.count > 0 ? s16(data, e.values) : 0;
                const int32_t d1 = e.count > 1 ? s16(data, e.values + 2) : 0;
                if (isNull(r)) break;
                const int32_t effect[6] = {e.a, e.b, -std::abs(d0), -std::abs(d1), 0, d0};
                for (int32_t i = 0; i < 6; ++i) JArray::setShort(r, i, effect[i]);
                break;
            }
            default: break;
        }
    });
}

void Game::parseSceneDataB(ByteArray* data) {
    LevelDataStatics& s = levelData;
    const std::string trace = traceName("parseSceneDataB");
    int32_t groups = 0, attacks = 0, width = 0, orphans = 0, groupAttacks = 0;
    countWalk(data, grammarB, trace, [&](const Entry& e) {
        if (e.tag == ',') {
            ++groups;
            groupAttacks = 0;
        } else if (grammarB(e.tag) != Body::None && groups == 0) {
            ++orphans;
        } else if (e.tag == '*') {
            attacks = std::max(attacks, ++groupAttacks);
            width = std::max(width, e.count);
        }
    });
    traceOrphans(trace, orphans);
    // The player's items find their attacks here by number: none at all is damage.
    if (groups == 0)
        mrc::reportDataFault("Game::parseSceneDataB", mrc::currentDataEntry(),
                             "holds no item's attack sequences: the player's attacks do nothing");

    newShortTable(groups, 2, Game::playerStatics.s_upgradeOffered);
    newShortTable(groups, 2, motionTables.s_itemOffsets);
    s.s_attackRecords = mrc::newObjectArray(mrc::kClass_ObjectArray, groups);
    for (int32_t g = 0; g < groups && !isNull(s.s_attackRecords); ++g)
        if (newShortTableIn(s.s_attackRecords, g, attacks, width + 2) == nullptr) return;

    int32_t g = -1, k = 0;
    fillWalk(data, grammarB, [&](const Entry& e) {
        if (e.tag == ',') {
            ++g;
            k = 0;
            putRecord(data, e, row(Game::playerStatics.s_upgradeOffered, g));
        } else if (g >= 0 && e.tag == '+') {
            putRecord(data, e, row(motionTables.s_itemOffsets, g));
        } else if (g >= 0 && e.tag == '*') {
            putRecord(data, e, row(s.s_attackRecords, g, k++));
        }
    });
}

void Game::parseSceneDataC(ByteArray* data) {
    LevelDataStatics& s = levelData;
    const std::string trace = traceName("parseSceneDataC");
    int32_t groups = 0, width = 0, orphans = 0;
    std::vector<int32_t> steps;
    countWalk(data, grammarC, trace, [&](const Entry& e) {
        if (e.tag == '.') {
            ++groups;
            width = std::max(width, e.count);
            steps.push_back(0);
        } else if (e.tag == '/') {
            if (groups == 0) ++orphans;
            else ++steps.back();
        }
    });
    traceOrphans(trace, orphans);

    newShortTable(groups, width, s.s_promptHeaders);
    s.s_promptSteps = mrc::newObjectArray(mrc::kClass_ObjectArray, groups);
    // A group without steps keeps a null entry, but the last always gets its (possibly empty) array.
    for (int32_t g = 0; g < groups && !isNull(s.s_promptSteps); ++g)
        if (steps[std::size_t(g)] > 0 || g == groups - 1)
            JArray::setRef(s.s_promptSteps, g, mrc::newObjectArray(mrc::kClass_ShortArray, steps[std::size_t(g)]));

    int32_t g = -1, j = 0;
    fillWalk(data, grammarC, [&](const Entry& e) {
        if (e.tag == '.') {
            ++g;
            j = 0;
            putValues(data, e, row(s.s_promptHeaders, g), 0);
            return;
        }
        if (g < 0 || e.tag != '/') return;
        ShortArray* step = newShorts(e.count);
        if (step == nullptr) return;
        auto* list = mrc::elementOrNull<ObjectArray>(s.s_promptSteps, g);
        if (list == nullptr || j >= list->length) return;
        JArray::setRef(list, j++, step);
        putValues(data, e, step, 0);
        if (step->length > 2) JArray::setShort(step, 2, directionCode(JArray::getShort(step, 2)));
    });
}

void Game::parseParticleTypes(ByteArray* data) {
    LevelDataStatics& s = levelData;
    const std::string trace = traceName("parseParticleTypes");
    int32_t types = 0, kindWidth = 0, typeWidth = 0, orphans = 0;
    countWalk(data, grammarD, trace, [&](const Entry& e) {
        if (e.tag == '0') {
            ++types;
            kindWidth = std::max(kindWidth, e.count);
        } else if (e.tag == '1') {
            if (types == 0) ++orphans;
            else typeWidth = std::max(typeWidth, e.count);
        }
    });
    traceOrphans(trace, orphans);

    newShortTable(types, kindWidth, particles.s_emitterKinds);
    newShortTable(types, typeWidth, s.s_particleTypes);

    int32_t t = -1;
    fillWalk(data, grammarD, [&](const Entry& e) {
        if (e.tag == '0') {
            putValues(data, e, row(particles.s_emitterKinds, ++t), 0);
            return;
        }
        if (t < 0 || e.tag != '1') return;
        JArray* r = row(s.s_particleTypes, t);
        putValues(data, e, r, 0);
        if (isNull(r)) return;
        // Percentages become amounts: [3] of [2], [5] of [4], where the row has them.
        for (int32_t i = 3; i <= 5 && i < r->length; i += 2)
            JArray::setShort(r, i, JArray::getShort(r, i - 1) * JArray::getShort(r, i) / 100);
    });
}

void Game::parsePaintEntries(ByteArray* data) {
    LevelDataStatics& s = levelData;
    const std::string trace = traceName("parsePaintEntries");
    int32_t rows = 0, width = 0;
    // No tags: every entry is a count and its values. The counting walk tells of a group cut short.
    auto counted = [&](bool tell, auto f) {
        const int32_t length = isNull(data) ? 0 : data->length;
        for (int32_t at = 0; at < length;) {
            Entry e;
            e.count = u8(data, at);
            e.values = at + 1;
            e.end = e.values + 2 * e.count;
            if (e.end > length) {
                if (tell)
                    mrc_log("%s: the group at byte %d runs past the stream's %d bytes: the rest is skipped",
                            trace.c_str(), at, length);
                return;
            }
            f(e);
            at = e.end;
        }
    };
    counted(true, [&](const Entry& e) {
        ++rows;
        width = std::max(width, e.count);
    });
    newShortTable(rows, width + 2, s.s_paintEntries);
    int32_t r = 0;
    counted(false, [&](const Entry& e) {
        JArray* target = row(s.s_paintEntries, r++);
        putValues(data, e, target, 0);
        // The two trailing shorts are state that starts at 0, where the row has them.
        for (int32_t i = 14; !isNull(target) && i <= 15 && i < target->length; ++i) JArray::setShort(target, i, 0);
    });
}

void Game::appendGroupByte(int32_t group, int32_t value) {
    InteractionStatics& s = interaction;
    auto* members = mrc::elementOrNull<ByteArray>(s.s_groupMembers, group);
    if (isNull(s.s_groupCounts) || group < 0 || group >= s.s_groupCounts->length || members == nullptr) {
        mrc_log("Game::appendGroupByte: group %d has no member list: %d dropped", group, value);
        return;
    }
    const int32_t n = JArray::getInt(s.s_groupCounts, group);
    if (n >= members->length) {
        // More members than the level's counting gave the group: the list keeps what it was sized for.
        mrc_log("Game::appendGroupByte: group %d already holds its %d members: %d dropped", group, members->length,
                value);
        return;
    }
    JArray::setByte(members, n, value);
    JArray::setInt(s.s_groupCounts, group, n + 1);
}

void Game::alignRangeRecords() {
    ObjectArray* records = tables.s_rangeEntries;
    if (isNull(records)) return;
    auto* owner = static_cast<CObject*>(overlayStatics.currentRoom);
    const int32_t originX = isNull(owner) || isNull(owner->m_sprite) ? 0 : owner->m_sprite->x >> kFixed;
    const int32_t n = records->length;
    for (int32_t i = 0; i < n; ++i) {
        JArray* r = row(records, i);
        if (r == nullptr || r->length < 7) continue;
        if (JArray::getShort(r, 2) < 0) JArray::setShort(r, 2, i);
        JArray* head = row(records, JArray::getShort(r, 2));
        if (head != nullptr && head->length >= 7 && JArray::getShort(head, 6) == -1) JArray::setShort(head, 6, i);
        for (int32_t e = 0; e < 2; ++e)
            JArray::setShort(r, e, originX + floorToCell(JArray::getShort(r, e) - originX));
    }
}
