// Level data linking: the object links per type, the event-script operands per opcode, and what
// stays unchanged (operands 0 and negative, set targets, missing keys).
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/flow/object_list_statics.h"
#include "game/world/cinematic_statics.h"
#include "game/world/level_data_statics.h"
#include "host/core/log_sinks.h"
#include "runtime/core/static_class.h"
#include "tests/game/world_fixture.h"
#include "tools/formats/cinematic_block.h"

namespace {

using Operands = std::vector<int16_t>;

class LevelLinkingTest : public mrc::test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        root(keys);
        Game::cinematics = CinematicStatics{};
        // Messages: row 2 carries id 33.
        Game::levelData = LevelDataStatics{};
        Game::levelData.s_messages = om()->newShortArray(18);
        JArray::setShort(Game::levelData.s_messages, 2 * 6 + 5, 33);
        // Keys: id 100 -> 7, id 200 -> 8.
        keys = om()->newObjectArray(mrc::kClass_IntArray, 2);
        JArray::setRef(keys, 0, JArray::fillInts(om()->newIntArray(2), {100, 7}));
        JArray::setRef(keys, 1, JArray::fillInts(om()->newIntArray(2), {200, 8}));
        // The level's key tables: the event keys (1) and the range keys (2): range id 300 -> 4.
        ObjectArray* tables = om()->newObjectArray(mrc::kClass_ObjectArray, 3);
        Game::cinematics.s_levelKeyTables = tables;
        JArray::setRef(tables, 1, keys);
        ObjectArray* ranges = om()->newObjectArray(mrc::kClass_IntArray, 1);
        JArray::setRef(tables, 2, ranges);
        JArray::setRef(ranges, 0, JArray::fillInts(om()->newIntArray(2), {300, 4}));
    }

    static std::vector<uint8_t> command(int op, const Operands& operands) {
        std::vector<uint8_t> b = {uint8_t(op), uint8_t(operands.size())};
        for (int16_t v : operands) {
            b.push_back(uint8_t(v & 0xFF));
            b.push_back(uint8_t((v >> 8) & 0xFF));
        }
        return b;
    }
    static Operands operandsOf(ByteArray* script, int32_t offset) {
        Operands out;
        const int32_t n = JArray::getByte(script, offset + 1);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t at = offset + 2 + 2 * i;
            out.push_back(int16_t((JArray::getByte(script, at) & 0xFF) | JArray::getByte(script, at + 1) << 8));
        }
        return out;
    }

    ObjectArray* keys = nullptr;
};

struct Link {
    int32_t j, k, m, f;
};

TEST_F(LevelLinkingTest, EachObjectTypeResolvesItsLinks) {
    const struct {
        ObjectType type;
        std::map<int32_t, int32_t> extra;
        std::vector<Link> links;
    } cases[] = {
        {ObjectType::kProp, {}, {{6, 7, 6, 8}}},
        {ObjectType::kTileLayer, {}, {{6, 7, 6, 8}}},
        {ObjectType::kTouchTrigger, {}, {{5, 6, 5, 0}}},
        {ObjectType::kEnterLeaveTrigger, {}, {{5, 6, 5, 0}, {7, 8, 7, 0}}},
        {ObjectType::kTimerTrigger, {}, {{3, 4, 3, 0}}},
        {ObjectType::kExit, {}, {{-1, 12, 12, -1}}},
        {ObjectType::kMoverCountTrigger, {}, {{1, 2, 1, 0}}},
        {ObjectType::kConditionTrigger, {}, {{1, 2, 1, 0}}},
        {ObjectType::kSquadTrigger, {}, {{1, 2, 1, 0}}},
        {ObjectType::kFollowerCountTrigger, {}, {{1, 2, 1, 0}}},
        {ObjectType::kPlateGroup, {}, {{1, 2, 1, 0}, {8, 9, 8, -1}}},
        {ObjectType::kAmbushSquad, {}, {{13, 14, 13, 0}}},
        {ObjectType::kPickup, {{2, 1}}, {{6, 7, 6, 8}}},
        {ObjectType::kPickup, {}, {{-1, 2, 2, -1}}},  // params[2] holds the id (>= 2)
        {ObjectType::kBoss, {}, {{-1, 6, 6, -1}}},
        {ObjectType::kScriptedCharacter, {}, {{-1, 6, 6, -1}}},
        {ObjectType::kPartController, {}, {{-1, 6, 6, -1}}},
        {ObjectType::kCirclingFlyer, {}, {{-1, 6, 6, -1}, {-1, 17, 17, -1}}},
    };
    for (const auto& c : cases) {
        std::map<int32_t, int32_t> values;
        for (int32_t i = 0; i < 20; ++i) values[i] = -3;
        for (const auto& [i, v] : c.extra) values[i] = v;
        for (const Link& l : c.links) values[l.k] = l.k == 9 || l.k == 17 ? 200 : 100;
        CObject* o = object(1, c.type, values, 20);
        Game::linkObjectKeys(list({nullptr, o}), keys);
        std::vector<int32_t> expected(20);
        for (int32_t i = 0; i < 20; ++i) expected[i] = values[i];
        for (const Link& l : c.links) expected[l.m] = l.k == 9 || l.k == 17 ? 8 : 7;
        EXPECT_EQ(paramsOf(o), expected) << "type " << c.type;
    }
}

TEST_F(LevelLinkingTest, SetTargetsStayAndMissingKeysFallBackByType) {
    host::LogCapture log;
    const struct {
        ObjectType type;
        std::map<int32_t, int32_t> values;
        std::map<int32_t, int32_t> changes;
    } cases[] = {
        {ObjectType::kProp, {{6, 4}, {7, 100}, {8, 5}}, {}},         // target already set
        {ObjectType::kTouchTrigger, {{5, 0}, {6, 100}}, {}},         // 0 counts as set
        {ObjectType::kProp, {{6, -1}, {7, 999}, {8, 5}}, {{8, 0}}},  // missing: the fallback becomes 0
        {ObjectType::kTouchTrigger, {{0, 9}, {5, -1}, {6, 999}}, {{0, 0}}},
        // No fallback, the id in the target itself: an unknown id becomes -1, no link.
        {ObjectType::kBoss, {{6, 999}}, {{6, -1}}},
        {ObjectType::kScriptedCharacter, {{6, 999}, {7, 4}}, {{6, -1}}},
        {ObjectType::kPartController, {{6, 999}}, {{6, -1}}},
        {ObjectType::kCirclingFlyer, {{6, 999}, {17, 200}}, {{6, -1}, {17, 8}}},
        {ObjectType::kPickup, {{2, 999}}, {{2, -1}}},
        {ObjectType::kExit, {{12, 999}, {0, 9}}, {{12, -1}}},  // types 24 and 29 store -1
        {ObjectType::kAmbushSquad, {{0, 9}, {13, -2}, {14, 999}}, {{13, -1}}},
        {ObjectType::kPlateGroup, {{1, 2}, {8, -1}, {9, 999}}, {}},
    };
    for (const auto& c : cases) {
        std::map<int32_t, int32_t> values = c.values;
        CObject* o = object(1, c.type, values, 20);
        Game::linkObjectKeys(list({o}), keys);
        std::vector<int32_t> expected(20);
        for (const auto& [i, v] : c.values) expected[i] = v;
        for (const auto& [i, v] : c.changes) expected[i] = v;
        EXPECT_EQ(paramsOf(o), expected) << "type " << c.type;
    }
    Game::linkObjectKeys(nullptr, keys);
    EXPECT_TRUE(log.contains("object 1 (type 80): id 999 of parameter 6 not found: no link"));
    // An exit's or an ambush squad's script id that misses is -1 too, but said: no script will run.
    EXPECT_TRUE(log.contains("object 1 (type 24): script id 999 of parameter 12 not found: no script runs"));
    EXPECT_TRUE(log.contains("object 1 (type 29): script id 999 of parameter 14 not found: no script runs"));
    // An id of -1 names nothing (a part controller without a death script): no link, no trace.
    log.clear();
    for (const auto& [type, k] : {std::pair{ObjectType::kPartController, 6},
                                  {ObjectType::kBoss, 6},
                                  {ObjectType::kExit, 12},
                                  {ObjectType::kAmbushSquad, 14}}) {
        CObject* o = object(3, type, {{k, -1}, {13, -1}}, 20);
        Game::linkObjectKeys(list({o}), keys);
        EXPECT_EQ(o->param(k), -1) << "type " << type;
    }
    EXPECT_FALSE(log.contains("object 3")) << log.lines().front();
    // Objects whose values stop before a link's parameters keep them as they are.
    for (const auto& [type, length] : {std::pair{ObjectType::kPickup, 6},
                                       {ObjectType::kProp, 8},
                                       {ObjectType::kCirclingFlyer, 6},
                                       {ObjectType::kPlateGroup, 2}}) {
        CObject* o = object(2, type, {{0, -1}, {1, -1}}, length);
        const std::vector<int32_t> before = paramsOf(o);
        Game::linkObjectKeys(list({o}), keys);
        EXPECT_EQ(paramsOf(o), before) << "type " << type;
    }
}

// A checkpoint's eight values take the default link, whose fallback [8] lies past them: its [6],
// the banner's animation, is set, so the link ends there, unsaid; only one whose [6] is unset would
// read past its values, and says so.
TEST_F(LevelLinkingTest, AShortRecordWhoseTargetIsSetEndsItsLinkThere) {
    const struct {
        int32_t target;
        bool said;
    } cases[] = {{8, false}, {0, false}, {-1, true}};
    for (const auto& c : cases) {
        host::LogCapture log;
        CObject* o = object(4, ObjectType::kCheckpoint, {{6, c.target}, {7, 100}}, 8);
        const std::vector<int32_t> before = paramsOf(o);
        Game::linkObjectKeys(list({o}), keys);
        EXPECT_EQ(paramsOf(o), before) << "[6] " << c.target;
        EXPECT_EQ(log.contains("object 4 (type 30) has 8 parameters: no link at 8"), c.said) << "[6] " << c.target;
    }
}

TEST_F(LevelLinkingTest, EventScriptOperandsAreLinkedByOpcode) {
    GameObjectStatics& g = Game::objects;
    g.s_type1Objects = list({object(11, ObjectType::kProp), object(12, ObjectType::kProp)});
    g.s_scriptObjects = list({object(5, ObjectType::kTouchTrigger), object(6, ObjectType::kPlateGroup)});
    g.s_layerObjects = list({object(9, ObjectType::kTileLayer)});
    g.s_type20Objects = list({object(3, ObjectType::kSpikes), object(21, ObjectType::kSpikes)});
    g.s_type62Objects = list({object(4, ObjectType::kLever)});
    g.s_type15Objects = list({object(2, ObjectType::kDoor), object(15, ObjectType::kDoor)});
    Game::loadCinematicTracks(bytes(formats::cinematicBlock({{40, {}}, {41, {}}})));

    const struct {
        int op;
        Operands in, out;
    } cases[] = {
        {110, {1, 12}, {1, 1}},       // list code 1: type 1
        {110, {5, 12}, {5, 12}},      // list code 5: no type
        {119, {2, 15}, {2, 1}},       // list code 2: type 15
        {112, {1, 12, -1, 200}, {1, 1, 8, 200}},
        {112, {1, 12, 3, 200}, {1, 1, 3, 200}},
        {113, {5, -1, 100}, {0, 7, 100}},
        {115, {12}, {1}},
        {115, {0}, {0}},              // 0 and negative operands stay
        {116, {-4}, {-4}},
        {115, {99}, {-1}},            // an unknown id becomes -1
        {117, {41}, {1}},
        {127, {40}, {0}},
        {172, {99}, {-1}},
        {120, {-1, 200}, {8, 200}},
        {121, {0, 0, 0, 0, -1, 100, 12}, {0, 0, 0, 0, 7, 100, 1}},
        {122, {0, 0, 0, 0, -1, 200}, {0, 0, 0, 0, 8, 200}},
        {124, {9, 100}, {0, 7}},
        {125, {15}, {1}},
        {148, {100, 4}, {100, 4}},    // a goal's list code is operand 0: list 100 links nothing
        {148, {3, 4, 1}, {3, 4, 1}},  // a goal in an object list keeps its id
        {150, {21, 200}, {1, 8}},
        {151, {4, 6}, {0, 1}},
        {156, {33}, {2}},
        {156, {34}, {-1}},
        {156, {-33}, {-33}},
        {161, {4}, {0}},
        {178, {0, 0, 0, 0, 0, -1, 100, -1, -3}, {0, 0, 0, 0, 0, 7, 100, -1, -3}},
        // Range operands take their index from the range keys: the player's walk to a range
        // point, the camera's move to a range entry and a goal on a range point (list code 4);
        // an event id is no range id.
        {184, {300}, {4}},
        {184, {200}, {-1}},
        {184, {0}, {0}},
        {173, {4, 300, 500}, {4, 4, 500}},
        {119, {4, 300, 500}, {4, 4, 500}},
        {148, {4, 300, 1}, {4, 4, 1}},  // a goal on a range point
        {148, {4, 100, 1}, {4, -1, 1}},
        {173, {4, 100, 500}, {4, -1, 500}},
        {173, {1, 12, 500}, {1, 1, 500}},
        {118, {1, 12, 0, 0, 1, 11}, {1, 1, 0, 0, 1, 0}},
        {181, {100}, {100}},          // an object-record opcode this linker leaves alone
        {109, {100}, {100}},
        {185, {100}, {100}},
        {115, {}, {}},                // no operand to resolve
    };
    for (const auto& c : cases) {
        ByteArray* script = bytes(command(c.op, c.in));
        Game::linkEventScript(keys, script);
        EXPECT_EQ(operandsOf(script, 0), c.out) << "opcode " << c.op;
    }
}

TEST_F(LevelLinkingTest, AScriptIsWalkedCommandByCommand) {
    Game::objects.s_type1Objects = list({object(11, ObjectType::kProp), object(12, ObjectType::kProp)});
    Game::objects.s_templates = list({object(90, ObjectType::kBoss), object(100, ObjectType::kBoss)});
    std::vector<uint8_t> run;
    for (const auto& c : {command(115, {12}), command(166, {100, 100}), command(184, {300}), command(115, {11, 7})})
        run.insert(run.end(), c.begin(), c.end());
    run.push_back(115);  // a command cut short: the walk ends
    ByteArray* script = bytes(run);
    Game::linkEventScript(keys, script);
    EXPECT_EQ(operandsOf(script, 0), (Operands{1}));
    // A record opcode goes to the record linker: its template id (operand 1, after the command)
    // becomes the template's index, and nothing else of the command is linked by kind.
    EXPECT_EQ(operandsOf(script, 4), (Operands{100, 1}));
    EXPECT_EQ(operandsOf(script, 10), (Operands{4}));
    EXPECT_EQ(operandsOf(script, 14), (Operands{0, 7}));
    Game::linkEventScript(keys, nullptr);
}

}  // namespace
