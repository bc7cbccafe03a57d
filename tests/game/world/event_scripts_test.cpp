// The event-script interpreter on hand-made scripts: ends, jumps, calls through the ten-frame
// stack, the wait step and its question, the screen bars, the skip of a scene and its no-ops.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "framework/core/game_timers.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/hud_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/menu_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/prompt_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/world/cinematic_statics.h"
#include "game/world/level_data_statics.h"
#include "host/core/log_sinks.h"
#include "runtime/core/class_ids.h"
#include "runtime/core/data_faults.h"
#include "runtime/lang/throwable.h"
#include "tests/game/recorded_sound.h"
#include "tests/game/world/script_tables.h"
#include "tests/game/world_fixture.h"
#include "tests/runtime/io/captured_out.h"
#include "tools/formats/cinematic_block.h"

namespace event_scripts_test {

using namespace mrc;
using test::Script;

constexpr int32_t kBackKey = 0x80000;

class EventScriptsTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        test::installConstants({{449, "call stack full"}});
        captured.emplace();
        GameTimers::initTimers(0);
        Game::overlayStatics.s_gameState = Game::kStateGameplay;
        Game::overlayStatics.s_gameSubState = 0;
        Game::hudStatics.s_targetSignFrame = -1;
        Game::paintStatics.s_letterbox = 0;
        Game::paintStatics.s_letterboxActive = 0;
        Game::stateStatics.s_frameTime = 100;
        Game::layouts.s_scriptSkipping = false;
        Game::layouts.s_scriptTimer = -1;
        Game::layouts.s_promptState = 0;
        Game::inputStatics.s_keysPressed = 0;
        Game::stateStatics.s_currentLevel = 0;
        Game::flowStatics.s_levelProgress = om()->newByteArray(Game::kLevelProgressLength);
        for (int32_t i = 0; i < Game::kLevelProgressLength; ++i) JArray::setByte(Game::flowStatics.s_levelProgress, i, -1);
        test::logPlayer(12);
    }
    // Opcode 131 shows its operand as the target sign's frame: the commands' trace here.
    static int32_t shown() { return Game::hudStatics.s_targetSignFrame; }
    static int32_t subState() { return Game::overlayStatics.s_gameSubState; }
    static int32_t left() { return Game::layouts.s_scriptLeft; }
    // Event slot 0 records script 0 in the level's progress block.
    static void recordScriptZero() { Game::layouts.s_eventScriptOfId = shorts({0}); }
    static int32_t firstProgressByte() { return JArray::getByte(Game::flowStatics.s_levelProgress, 0); }
    std::optional<test::CapturedOut> captured;
};

// A script without commands ends at once: it is recorded, the sub-state is back to 0 and its end
// action runs; the wait step runs the end action once more after the interpreter did.
TEST_F(EventScriptsTest, AnEmptyScriptEndsAtOnceWithItsEndAction) {
    test::installScripts({{}, {{179, {}}, {131, {1}}}});
    recordScriptZero();
    Game::overlayStatics.s_gameSubState = 1;
    EXPECT_TRUE(Game::runEventScript(0, true));
    EXPECT_EQ(subState(), 0);
    EXPECT_EQ(firstProgressByte(), 0) << "recorded";

    struct Case {
        int32_t action, state;
    };
    for (const Case& c : {Case{0, Game::kStateGameplay}, Case{1, Game::kStateLevelEnd}, Case{2, Game::kStateStoryText}}) {
        SCOPED_TRACE(c.action);
        Game::overlayStatics.s_gameState = Game::kStateGameplay;
        EXPECT_TRUE(Game::startScriptWithAction(0, c.action));
        EXPECT_EQ(Game::overlayStatics.s_gameState, c.state);

        Game::overlayStatics.s_gameState = Game::kStateGameplay;
        EXPECT_FALSE(Game::startScriptWithAction(1, c.action)) << "waits one frame";
        EXPECT_EQ(subState(), 1);
        const int32_t depth = Game::overlayStatics.stateHistoryIndex;
        EXPECT_TRUE(Game::stepEventScript());
        EXPECT_EQ(Game::overlayStatics.s_gameState, c.state);
        // The end action's state change and, for actions 1 and 2, its repeat by the wait step.
        const int32_t changes = (Game::overlayStatics.stateHistoryIndex - depth + 10) % 10;
        EXPECT_EQ(changes, c.action == 0 ? 1 : 3);
    }
}

// A comparison's jump is not counted: the target starts with its whole length. Mode 0 jumps when
// the comparison holds, 1 when it fails, others never; a negative target never.
// A script the level lacks is said once per run and script, naming the entry its asker reads (a
// level's records): the records ask at every frame.
TEST_F(EventScriptsTest, AMissingScriptIsSaidOncePerScriptNamingTheEntryRead) {
    Game::layouts.s_scriptOffsets = nullptr;
    host::LogCapture log(/*echo=*/true);
    testing::internal::CaptureStderr();
    {
        const mrc::DataEntryScope reading("entry 8 of /pack09");
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(Game::isEventScript(4));
    }
    EXPECT_FALSE(Game::isEventScript(-1));
    // Asked with no reader reading (a script's call, a record's script played): the level's
    // records that name scripts and the tagged records the scripts were read from.
    test::installConstants({{449, "call stack full"}, {422, "/pack09"}});
    Game::levelData.s_recordsEntry = 7 + 2;
    EXPECT_FALSE(Game::isEventScript(1004));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Game::isEventScript: entry 8 of /pack09: event script 4 does not exist: nothing runs\n"
              "Game::isEventScript: event script -1 does not exist: nothing runs\n"
              "Game::isEventScript: entry 9 of /pack09 (its scripts: entry 0 of /pack09): event script 1004 does not "
              "exist: nothing runs\n");
}

TEST_F(EventScriptsTest, AJumpStartsItsTargetWithItsWholeLength) {
    struct Case {
        int32_t op, value, mode, target;
        bool jumps;
    };
    const Case cases[] = {
        {0, 5, 0, 1, true},  {0, 4, 0, 1, false}, {1, 4, 0, 1, true},  {2, 6, 0, 1, true},
        {3, 4, 0, 1, true},  {3, 5, 0, 1, false}, {0, 4, 1, 1, true},  {0, 5, 1, 1, false},
        {0, 5, 2, 1, false}, {0, 5, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.op << " " << c.value << " mode " << c.mode);
        // The player's parameter 3 is 5.
        test::installScripts({{{122, {3, c.op, c.value, c.mode, c.target}}, {131, {99}}}, {{131, {5}}, {131, {6}}}});
        Game::objects.s_player->setParam(3, 5);
        Game::hudStatics.s_targetSignFrame = -1;
        EXPECT_TRUE(Game::runEventScript(0, true));
        EXPECT_EQ(shown(), c.jumps ? 6 : 99);
        EXPECT_EQ(Game::layouts.s_scriptIndex, c.jumps ? 1 : 0);
    }
    // Opcode 121 compares entry o6 of the type-1 objects.
    Game::objects.s_type1Objects = list({object(1, ObjectType::kProp), object(2, ObjectType::kProp, {{4, 8}})});
    test::installScripts({{{121, {4, 0, 8, 0, 1, 0, 1}}, {131, {99}}}, {{131, {5}}, {131, {6}}}});
    EXPECT_TRUE(Game::runEventScript(0, true));
    EXPECT_EQ(shown(), 6);
}

// A call as a script's last command leaves a frame with nothing left; when the callee ends, the
// return pops through every such frame. A caller with commands left goes on after the call.
TEST_F(EventScriptsTest, CallsAsLastCommandsPopThroughTheirFrames) {
    test::installScripts({{{131, {1}}, {120, {1}}}, {{120, {2}}}, {{131, {7}}}, {{120, {2}}, {131, {8}}}});
    EXPECT_TRUE(Game::runEventScript(0, true));
    EXPECT_EQ(shown(), 7);
    EXPECT_EQ(Game::levelData.s_scriptCallDepth, -1);
    EXPECT_EQ(Game::layouts.s_scriptIndex, 0) << "back in the first caller";
    EXPECT_EQ(left(), 0);

    EXPECT_TRUE(Game::runEventScript(3, true));
    EXPECT_EQ(shown(), 8);
    EXPECT_EQ(Game::levelData.s_scriptCallDepth, -1);
}

// Ten frames fit; the eleventh push is refused with trace 449, the call still switches and its
// caller is lost.
TEST_F(EventScriptsTest, TheEleventhPushIsRefused) {
    // Scripts 0-10 call the next, then count one on the player's parameter 0; script 11 ends.
    std::vector<Script> scripts;
    for (int32_t n = 0; n <= 10; ++n) scripts.push_back({{120, {n + 1}}, {129, {0, 1}}});
    scripts.push_back({{131, {11}}});
    test::installScripts(scripts);
    EXPECT_TRUE(Game::runEventScript(0, true));
    EXPECT_EQ(shown(), 11);
    EXPECT_EQ(Game::objects.s_player->param(0), 10) << "script 10 was not resumed";
    EXPECT_EQ(Game::levelData.s_scriptCallDepth, -1);
    EXPECT_NE(captured->text().find("call stack full"), std::string::npos);

    // A frame whose low word is negative fills the high half with ones.
    Game::layouts.s_scriptIndex = 3;
    Game::layouts.s_scriptLeft = 0x8000;
    Game::layouts.s_scriptPos = 12;
    Game::levelData.s_scriptCallDepth = -1;
    Game::pushScriptFrame();
    EXPECT_EQ(JArray::getLong(Game::layouts.s_scriptTimers, 0), int64_t(int32_t(0x80000003)));
}

// Scripts that never wait (one calling itself, bytes 78 01 00 00; two calling each other; one
// jumping to its own start) end after the interpreter's budget of commands with one trace line,
// in play and while a level loads, instead of holding the game thread.
TEST_F(EventScriptsTest, AScriptThatNeverWaitsEndsAfterTheStepBudget) {
    const struct {
        const char* name;
        std::vector<Script> scripts;
    } cases[] = {
        {"calls itself", {{{120, {0}}}}},
        {"two call each other", {{{120, {1}}}, {{120, {0}}}}},
        {"jumps to its start", {{{131, {5}}, {122, {0, 0, 0, 0, 0}}}}},
    };
    for (const auto& c : cases) {
        for (int32_t state : {int32_t(Game::kStateGameplay), int32_t(Game::kStateLoading)}) {
            SCOPED_TRACE(std::string(c.name) + " in state " + std::to_string(state));
            test::installScripts(c.scripts);
            Game::overlayStatics.s_gameState = state;
            host::LogCapture log;
            EXPECT_TRUE(Game::runEventScript(0, true));
            EXPECT_EQ(left(), 0);
            EXPECT_EQ(Game::levelData.s_scriptCallDepth, -1);
            EXPECT_EQ(subState(), 0);
            int32_t traces = 0;
            for (const std::string& line : log.lines()) traces += line.find("ran 2000 commands") != std::string::npos;
            EXPECT_EQ(traces, 1);
        }
    }
}

// The script tables are sized by the level's records and filled from its tagged records: damage
// to either can leave a command past the bytes. The last command that fits runs; one a byte
// short, or a script that starts past the end, ends the script with one line naming both entries,
// and nothing is left pending.
TEST_F(EventScriptsTest, ACommandPastTheScriptsBytesEndsTheScript) {
    // Script 0: 131 (bytes 0-3), a call of script 1 (4-7); script 1: 131 (8-11).
    const struct {
        const char* name;
        int32_t bytes;   // of the 12 installed, those the tables hold
        int32_t offset;  // of script 1
        int32_t shownAfter;
        const char* said;  // "" for none
    } cases[] = {
        {"whole", 12, 8, 7, ""},
        {"the call's last byte cut", 7, 8, 5, "event script 0's command at byte 4 runs past the 7 bytes of the scripts"},
        {"script 1 at the end", 8, 8, 5, "event script 1's command at byte 8 runs past the 8 bytes of the scripts"},
        {"script 1 before the start", 12, -1, 5, "event script 1's command at byte -1 runs past the 12 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::installScripts({{{131, {5}}, {120, {1}}}, {{131, {7}}}});
        LayoutStatics& l = Game::layouts;
        ByteArray* held = om()->newByteArray(c.bytes);
        for (int32_t i = 0; i < c.bytes; ++i) JArray::setByte(held, i, JArray::getByte(l.s_scriptBytes, i));
        l.s_scriptBytes = held;
        JArray::setInt(l.s_scriptOffsets, 1, c.offset);
        mrc::forgetDataFaults();
        host::LogCapture log;
        EXPECT_TRUE(Game::runEventScript(0, true));
        EXPECT_EQ(shown(), c.shownAfter);
        EXPECT_EQ(left(), 0);
        EXPECT_EQ(Game::levelData.s_scriptCallDepth, -1);
        EXPECT_EQ(app()->getPendingException(), nullptr);
        if (*c.said) EXPECT_TRUE(log.contains(c.said)) << (log.lines().empty() ? "" : log.lines()[0]);
        else EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    }
}

// Garbled scripts (a level's records cut, their tables holding other bytes) give commands operands
// outside the game's arrays: the command that meets one ends the script, said once, and leaves
// nothing pending; the last parameter in is written.
TEST_F(EventScriptsTest, ACommandThatFailsEndsTheScript) {
    const int32_t params = Game::objects.s_player->m_params->length;
    for (int32_t index : {params - 1, params}) {
        SCOPED_TRACE(index);
        test::installScripts({{{129, {index, 1}}, {131, {9}}}});
        Game::hudStatics.s_targetSignFrame = -1;
        mrc::forgetDataFaults();
        host::LogCapture log;
        EXPECT_TRUE(Game::runEventScript(0, true));
        EXPECT_EQ(app()->getPendingException(), nullptr);
        EXPECT_EQ(left(), 0);
        EXPECT_EQ(Game::levelData.s_scriptCallDepth, -1);
        const bool fails = index == params;
        EXPECT_EQ(shown(), fails ? -1 : 9) << "the command after it runs only when it did not fail";
        EXPECT_EQ(log.contains("event script 0's command 129 at byte 0 met java_lang_ArrayIndexOutOfBoundsException: "
                               "the script is ended"),
                  fails)
            << (log.lines().empty() ? "" : log.lines()[0]);
    }
}

// An Error pending (the heap exhausted) is the run's, not the script's: the commands do not take
// it as their failure, and it stays for the caller.
TEST_F(EventScriptsTest, AnErrorPendingIsNotTakenAsACommandsFailure) {
    test::installScripts({{{131, {9}}}});
    Game::hudStatics.s_targetSignFrame = -1;
    mrc::raise(mrc::kClass_java_lang_Error);
    EXPECT_TRUE(Game::runEventScript(0, true));
    EXPECT_EQ(shown(), 9);
    ASSERT_NE(app()->getPendingException(), nullptr);
    EXPECT_TRUE(Object::instanceOf(app()->getPendingException(), mrc::kClass_java_lang_Error));
    app()->clearPendingException();
}

// A wait that fails as it starts (a walk to a path point the level has not) ends the script
// there, said once, nothing pending; the point the level has starts the walk and waits.
TEST_F(EventScriptsTest, AWaitThatFailsAsItStartsEndsTheScript) {
    Game::allocRangeTable(2);
    for (int32_t point : {1, 2}) {
        SCOPED_TRACE(point);
        test::installScripts({{{184, {point}}, {131, {9}}}});
        Game::hudStatics.s_targetSignFrame = -1;
        Game::overlayStatics.s_gameSubState = 0;
        mrc::forgetDataFaults();
        host::LogCapture log;
        const bool fails = point == 2;
        EXPECT_EQ(Game::runEventScript(0, true), fails) << "a walk that starts waits";
        EXPECT_EQ(app()->getPendingException(), nullptr);
        EXPECT_EQ(subState(), fails ? 0 : 1);
        EXPECT_EQ(left(), fails ? 0 : 2);
        EXPECT_EQ(log.contains("event script 0's command 184 at byte 0 met java_lang_ArrayIndexOutOfBoundsException: "
                               "the script is ended"),
                  fails)
            << (log.lines().empty() ? "" : log.lines()[0]);
    }
}

// A real script and its calls never come near the budget: 200 commands through ten calls.
TEST_F(EventScriptsTest, ALongScriptWithCallsRunsWhole) {
    std::vector<Script> scripts;
    for (int32_t n = 0; n < 10; ++n) {
        Script s(19, test::ScriptCommand{129, {0, 1}});
        s.push_back({120, {n + 1}});
        scripts.push_back(s);
    }
    scripts.push_back({{131, {9}}});
    test::installScripts(scripts);
    host::LogCapture log;
    EXPECT_TRUE(Game::runEventScript(0, true));
    EXPECT_EQ(shown(), 9);
    EXPECT_EQ(Game::objects.s_player->param(0), 190);
    EXPECT_FALSE(log.contains("commands in one frame"));
}

// Operands are signed 16-bit little-endian values.
TEST_F(EventScriptsTest, OperandsAreSigned) {
    for (auto [raw, value] : {std::pair{0xFFFF, -1}, {0xFFFE, -2}, {0x8000, -32768}, {0x7FFF, 32767}, {0x0102, 258}}) {
        test::installScripts({{{131, {raw}}}});
        Game::runEventScript(0, true);
        EXPECT_EQ(shown(), value) << raw;
    }
}

// Opcode 149 leaves the level and ends the run at once: no count, no end steps.
TEST_F(EventScriptsTest, LeavingTheLevelReturnsAtOnce) {
    test::installScripts({{{149, {1}}, {131, {5}}}});
    recordScriptZero();
    EXPECT_TRUE(Game::runEventScript(0, true));
    EXPECT_EQ(shown(), -1);
    EXPECT_EQ(left(), 2) << "not counted";
    EXPECT_EQ(firstProgressByte(), -1) << "not recorded";
    EXPECT_EQ(Game::overlayStatics.s_gameState, Game::kStateMenu) << "the menu after a summary";
}

// The question of opcode 178 calls script o7 on a non-zero answer, else script o5; the caller,
// with nothing left, ends when the callee does.
TEST_F(EventScriptsTest, TheQuestionCallsTheScriptOfItsAnswer) {
    for (auto [answer, script] : {std::pair{1, 2}, {0, 1}, {0x101, 2}, {0x100, 1}}) {
        SCOPED_TRACE(answer);
        test::installScripts({{{178, {0, 0, 0, 33, 44, 1, 0, 2}}}, {{131, {1}}}, {{131, {2}}}});
        EXPECT_FALSE(Game::runEventScript(0, true));
        EXPECT_EQ(Game::layouts.s_promptState, 3) << "the question is open";
        // Its answers are texts o3 and o4, read 6 and 8 bytes past the position the prompt keeps.
        const int32_t answers = Game::prompts.s_promptScriptPos;
        EXPECT_EQ(Game::readShortLE(Game::layouts.s_scriptBytes, answers + 6), 33);
        EXPECT_EQ(Game::readShortLE(Game::layouts.s_scriptBytes, answers + 8), 44);
        Game::layouts.s_scriptSkipping = true;  // answered at once
        Game::layouts.s_promptPacked = answer;
        EXPECT_TRUE(Game::stepEventScript());
        EXPECT_EQ(shown(), script);
        EXPECT_EQ(Game::levelData.s_scriptCallDepth, -1);
        Game::layouts.s_scriptSkipping = false;
    }
}

// Opcode 171 opens the dialogue menu (operands below 0 from the script object) with its flag kept
// while the menu is open; the confirm step closes it and the script goes on.
TEST_F(EventScriptsTest, TheDialogueOpensTheScriptMenuUntilItIsConfirmed) {
    Game::objects.s_selectedObject = object(40, ObjectType::kAmbushSquad, {{3, 16}, {4, 2}});
    struct Case {
        int32_t o1, o2, flag, text, speaker;
    };
    for (const Case& c : {Case{-1, -1, 1, 16, 2}, Case{7, 3, 0, 7, 3}, Case{-5, 4, 2, 16, 4}}) {
        SCOPED_TRACE(testing::Message() << c.o1 << " " << c.o2 << " flag " << c.flag);
        test::installScripts({{{171, {5, c.o1, c.o2, 0, 0, c.flag, -1}}, {131, {9}}}});
        Game::hudStatics.s_targetSignFrame = -1;
        EXPECT_FALSE(Game::runEventScript(0, true));
        EXPECT_TRUE(Game::isMenuOpen());
        const PromptStatics& p = Game::prompts;
        EXPECT_EQ(std::make_tuple(p.s_promptFont, p.s_promptPalette, p.s_promptTextGroup, p.s_promptTextId,
                                  p.s_promptTextArg, p.s_promptSpeaker),
                  std::make_tuple(0, 1, 5, c.text, 0, c.speaker));
        EXPECT_EQ(p.s_promptValueB, c.flag == 1 ? 1 : 0);
        EXPECT_FALSE(Game::stepEventScript()) << "waits for the confirm key";
        Game::layouts.s_scriptSkipping = true;
        EXPECT_TRUE(Game::stepEventScript());
        Game::layouts.s_scriptSkipping = false;
        EXPECT_FALSE(Game::isMenuOpen());
        EXPECT_EQ(Game::prompts.s_promptValueB, 0);
        EXPECT_EQ(shown(), 9);
    }
}

// Opcode 175 opens the framed notice with its first font back in palette 0.
TEST_F(EventScriptsTest, TheNoticeOpensWithItsFontInItsFirstPalette) {
    auto* font = newObject<ASprite>();
    font->paletteCount = 3;
    font->setPalette(2);
    Game::stateStatics.fonts = om()->newObjectArray(kClass_ASprite, 1);
    Game::stateStatics.fonts->elements()[0] = font;
    test::installScripts({{{175, {4, 6, 1, 1}}}});
    EXPECT_FALSE(Game::runEventScript(0, true));
    EXPECT_EQ(font->getPalette(), 0);
    EXPECT_EQ(Game::prompts.s_promptTextGroup, 4);
    EXPECT_EQ(Game::prompts.s_promptTextId, 6);
    EXPECT_EQ(Game::layouts.s_promptState, 1) << "open";
    EXPECT_TRUE(Game::prompts.s_promptPaged);
}

// The scripts' data start from the saved statistics: what was counted since the last save is
// gone, in a new flag list.
TEST_F(EventScriptsTest, ResettingTheScriptDataTakesTheSavedStatisticsBack) {
    test::installConstants(test::saveConstants());
    Game::initSaveData();
    Game::initList40();
    Game::initSlots3440();
    JArray::setInt(Game::tables.s_flagList, 2, 0x30);
    Game::tables.s_counterC = 3;
    Game::setUpgradeShort(1, 0, 4);
    Game::saveGameState(true);
    IntArray* before = Game::tables.s_flagList;
    JArray::setInt(Game::tables.s_flagList, 2, 0x7F);
    JArray::setInt(Game::tables.s_flagList, 5, 1);
    Game::tables.s_counterA = 9;
    Game::tables.s_counterC = 8;
    Game::setUpgradeShort(1, 0, 8);
    Game::setUpgradeShort(2, 3, 1);

    Game::resetEventScriptData();
    EXPECT_NE(Game::tables.s_flagList, before) << "a new list";
    EXPECT_EQ(JArray::getInt(Game::tables.s_flagList, 2), 0x30);
    EXPECT_EQ(JArray::getInt(Game::tables.s_flagList, 5), 0);
    EXPECT_EQ(Game::tables.s_counterA, 0);
    EXPECT_EQ(Game::tables.s_counterC, 3);
    EXPECT_EQ(Game::getUpgradeShort(1, 0), 4);
    EXPECT_EQ(Game::getUpgradeShort(2, 3), 0);
}

// The bars close in 7-pixel steps to 240 (tall) or 58, or at once; they open the same way.
TEST_F(EventScriptsTest, TheScreenBarsStepToTheirTarget) {
    struct Case {
        int32_t tall, instant, target, steps;
    };
    for (const Case& c : {Case{1, 0, 240, 35}, Case{0, 0, 58, 9}, Case{1, 1, 240, 1}, Case{2, 1, 58, 1}}) {
        SCOPED_TRACE(testing::Message() << c.tall << " " << c.instant);
        test::installScripts({{{176, {c.tall, c.instant, 1}}, {177, {}}}});
        Game::paintStatics.s_letterbox = 0;
        EXPECT_FALSE(Game::runEventScript(0, true));
        EXPECT_EQ(Game::paintStatics.s_letterboxActive, 1);
        int32_t steps = 1;
        while (Game::layouts.s_scriptPos == test::commandPos(0, 0) && steps < 100) {
            Game::stepEventScript();
            ++steps;
        }
        EXPECT_EQ(steps - 1, c.steps);
        EXPECT_EQ(Game::paintStatics.s_letterbox, c.target);
        steps = 0;
        while (!Game::stepEventScript() && steps < 100) ++steps;
        EXPECT_EQ(steps + 1, (c.target + 6) / 7);
        EXPECT_EQ(Game::paintStatics.s_letterbox, 0);
        EXPECT_EQ(Game::paintStatics.s_letterboxActive, 0);
    }
}

// With the bars in, the back key and a skippable scene, the skip runs the scene within one call
// up to its bars-out command (177), its timed overlay (183) or its end.
TEST_F(EventScriptsTest, TheSkipStopsAtBarsOutTimedOverlayOrTheEnd) {
    struct Case {
        int32_t stop;  // 177, 183 or 0 for none
        bool ended;
    };
    for (const Case& c : {Case{177, false}, Case{183, false}, Case{0, true}}) {
        SCOPED_TRACE(c.stop);
        Script scene = {{176, {0, 1, 1}}, {180, {5000}}, {179, {}}, {131, {3}}};
        if (c.stop != 0) scene.push_back({c.stop, {}});
        scene.push_back({131, {4}});
        test::installScripts({scene});
        Game::hudStatics.s_overlayAnimPhase = 0;
        Game::hudStatics.s_overlayAnimTimer = Game::timerAlloc();
        Game::hudStatics.s_overlayAnimDuration = 1000;
        EXPECT_FALSE(Game::runEventScript(0, true));
        EXPECT_FALSE(Game::skipEventScript()) << "no back key";
        Game::inputStatics.s_keysPressed = kBackKey;
        EXPECT_EQ(Game::skipEventScript(), c.ended);
        EXPECT_FALSE(Game::layouts.s_scriptSkipping);
        EXPECT_EQ(shown(), c.ended ? 4 : 3);
        if (!c.ended) {
            EXPECT_EQ(Game::layouts.s_scriptPos, test::commandPos(0, 4)) << "waits at " << c.stop;
        }
        Game::inputStatics.s_keysPressed = 0;
    }
    // Without a skippable scene nothing is skipped.
    test::installScripts({{{176, {0, 1, 0}}, {179, {}}}});
    Game::runEventScript(0, true);
    Game::inputStatics.s_keysPressed = kBackKey;
    EXPECT_FALSE(Game::skipEventScript());
    EXPECT_EQ(Game::layouts.s_scriptPos, 0);
}

// A wait that a skip cannot end (the overlay's timer on a manual clock) stops the skip there.
TEST_F(EventScriptsTest, ASkipOverAWaitThatNeverEndsIsBounded) {
    test::installScripts({{{176, {0, 1, 1}}, {182, {}}, {131, {3}}}});
    Game::hudStatics.s_overlayAnimDuration = 1000;
    EXPECT_FALSE(Game::runEventScript(0, true));
    Game::stepEventScript();  // the bars are in: the overlay starts
    Game::inputStatics.s_keysPressed = kBackKey;
    EXPECT_FALSE(Game::skipEventScript());
    EXPECT_EQ(Game::layouts.s_scriptPos, test::commandPos(0, 1));
    EXPECT_EQ(shown(), -1);
    EXPECT_FALSE(Game::layouts.s_scriptSkipping);
}

// In skip mode (here: while a level loads) these commands do nothing, and their waits end at once.
TEST_F(EventScriptsTest, SkipModeCommandsDoNothing) {
    struct Case {
        int32_t op;
        std::vector<int32_t> operands;
        std::function<bool()> untouched;
    };
    Game::overlayStatics.s_gameState = Game::kStateLoading;
    Game::hudStatics.s_overlayAnimActive = 0;
    const Case cases[] = {
        {160, {}, [] { return Game::overlayStatics.s_gameState == Game::kStateLoading; }},
        {178, {0, 0, 0, 0, 0, -1, 0, -1}, [] { return Game::layouts.s_promptState == 0; }},
        {180, {100}, [] { return Game::layouts.s_scriptTimer == -1; }},
        {182, {}, [] { return Game::hudStatics.s_overlayAnimActive == 0; }},
        {174, {0, 5}, [] { return Game::hudStatics.s_refillPending[0] == 0; }},
        {171, {5, 6, 1, 0, 0, 1, -1}, [] { return !Game::isMenuOpen(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        test::installScripts({{{c.op, c.operands}, {131, {c.op}}}});
        Game::runEventScript(0, true);
        for (int32_t n = 0; n < 3 && left() > 0; ++n) Game::stepEventScript();
        EXPECT_TRUE(c.untouched());
        EXPECT_EQ(shown(), c.op) << "ran on";
    }
}

// Opcode 128 plays the sound of its event (event 6: sound 1) unless the script is skipped; its
// second operand changes nothing.
std::vector<int32_t> g_sounds;
TEST_F(EventScriptsTest, TheEventSoundPlaysUnlessTheScriptIsSkipped) {
    Game::menuStatics.soundEffectsOn = 1;
    auto record = [] { test::RecordedSound::install([](int32_t sound) { g_sounds.push_back(sound); }); };
    const struct {
        int32_t second;
        bool skip;
        std::vector<int32_t> sounds;
    } cases[] = {{0, false, {1}}, {9, false, {1}}, {0, true, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.second << " skip " << c.skip);
        g_sounds.clear();
        record();
        test::installScripts({{{128, {6, c.second}}, {131, {128}}}});
        // Scripts replayed while the level loads run in skip mode.
        Game::overlayStatics.s_gameState = c.skip ? Game::kStateLoading : Game::kStateGameplay;
        Game::runEventScript(0, true);
        EXPECT_EQ(g_sounds, c.sounds);
        EXPECT_EQ(shown(), 128) << "ran on";
        g_sounds.clear();
        record();
        Game::playEventSoundUnlessSkipped(6, c.second, c.skip);
        EXPECT_EQ(g_sounds, c.sounds);
    }
    Game::flowStatics.sound = nullptr;
}

// Opcode 117 in skip mode runs its cinematic group to the end; 172 waits for it as well.
TEST_F(EventScriptsTest, ASkipRunsCinematicGroupsToTheirEnd) {
    using namespace formats;
    Game::cinematics = CinematicStatics{};
    Game::cinematics.s_cineActors = om()->newObjectArray(kClass_CObject, 4);
    CObject* actor = object(7, ObjectType::kProp);
    Game::addCinematicActor(actor);
    const std::vector<uint8_t> block =
        cinematicBlock({{1, {{2, 1, 7, {{0, {cineCommand(21, {10, 20})}}, {10, {cineCommand(21, {86, 58})}}}}}}});
    ByteArray* data = om()->newByteArray(static_cast<int32_t>(block.size()));
    for (std::size_t i = 0; i < block.size(); ++i) data->elements()[i] = static_cast<int8_t>(block[i]);
    Game::loadCinematicTracks(data);
    for (int32_t op : {117, 172}) {
        SCOPED_TRACE(op);
        actor->m_sprite->x = 0;
        test::installScripts({{{176, {0, 1, 1}}, {179, {}}, {op, {0}}, {131, {op}}}});
        Game::hudStatics.s_targetSignFrame = -1;
        Game::runEventScript(0, true);
        Game::inputStatics.s_keysPressed = kBackKey;
        EXPECT_TRUE(Game::skipEventScript());
        EXPECT_TRUE(Game::isCinematicGroupDone(0));
        EXPECT_EQ(actor->m_sprite->x, 86 << 14);
        EXPECT_EQ(shown(), op);
    }
}

}  // namespace event_scripts_test
