// The event-script interpreter: a script's commands run one after another until a blocking
// command, on which the game waits in sub-state 1 of state 7 and the wait step polls it once a
// frame; scripts call scripts (ten frames), jump on comparisons and end with an end action.
#include <string>

#include "game/flow/game.h"
#include "game/flow/layout_statics.h"
#include "game/world/event_script_ops.h"
#include "game/world/level_data_statics.h"
#include "host/core/log.h"
#include "runtime/core/application.h"
#include "runtime/core/arrays.h"
#include "runtime/core/class_ids.h"
#include "runtime/core/data_faults.h"

namespace {

using namespace event_scripts;

LayoutStatics& scripts() { return Game::layouts; }

// Scripts run while a level loads run straight to their end.
bool skipMode() {
    return scripts().s_scriptSkipping || Game::overlayStatics.s_gameState == Game::kStateLoading;
}

}  // namespace

bool Game::isEventScript(int32_t n) {
    const LayoutStatics& l = layouts;
    const bool known = !isNull(l.s_scriptOffsets) && !isNull(l.s_scriptCommandCounts) && n >= 0 &&
                       n < l.s_scriptOffsets->length && n < l.s_scriptCommandCounts->length;
    // Once per run and script, naming the entry the asking reader reads (a level's records), else
    // the level's records that name scripts and the entry the scripts were read from.
    if (!known) {
        const std::string reading = mrc::currentDataEntry();
        mrc::reportDataFault("Game::isEventScript", reading.empty() ? scriptsEntry() : reading,
                             "event script %d does not exist: nothing runs", n);
    }
    return known;
}

void Game::makeScriptCurrent(int32_t n) {
    LayoutStatics& l = layouts;
    l.s_scriptIndex = n;
    if (!isEventScript(n)) {
        l.s_scriptLeft = 0;  // a call or jump to it ends the script
        return;
    }
    l.s_scriptPos = JArray::getInt(l.s_scriptOffsets, n);
    l.s_scriptLeft = JArray::getByte(l.s_scriptCommandCounts, n);
}

namespace {

void runEndAction() {
    switch (scripts().s_scriptEndAction) {
        case 1: Game::enterLevelEnd(); break;
        case 2: Game::enterFullScreenText(); break;
        default: break;
    }
}

bool stackEmpty() { return Game::levelData.s_scriptCallDepth < 0; }

// Damaged or hostile level data (a script that calls itself, two that call each other, a jump
// back to itself) must not hold the game thread: one run of the interpreter executes at most this
// many commands, far beyond any real script and its calls, skip mode included.
constexpr int32_t kStepBudget = 2000;

// The target of a call: opcode 120's, and in skip mode that of an object command 165 whose
// sub-command is 1 or 2; -1 none.
int32_t callTarget(int32_t op, int32_t pos, bool skip) {
    if (op == kCall) return operand(pos, 0);
    if (skip && op == kTemplateCommand && (operand(pos, 0) == 1 || operand(pos, 0) == 2)) return operand(pos, 4);
    return -1;
}

void callScript(int32_t target) {
    Game::pushScriptFrame();
    Game::makeScriptCurrent(target);
}

// Whether the command just run failed: left an exception pending, an index its operands gave
// outside the game's arrays. Only garbled scripts do (a level's records cut, so that the tables
// they size hold other bytes): the fault is said once, naming them, and taken.
bool commandFailed(int32_t script, int32_t op, int32_t pos) {
    // An Error (the heap exhausted) is the run's, not the script's: it stays pending.
    Object* pending = mrc::app()->getPendingException();
    if (pending == nullptr || !Object::instanceOf(pending, mrc::kClass_java_lang_Exception)) return false;
    const uint16_t id = pending->classId();
    mrc::app()->clearPendingException();
    mrc::reportDataFault("Game::interpretEventScript", scriptsEntry(),
                         "event script %d's command %d at byte %d met %s: the script is ended", script, op, pos,
                         id < mrc::kClassCount ? mrc::kClassNames[id] : "an exception");
    return true;
}

// Ends the script and its callers at once.
void endScripts() {
    Game::layouts.s_scriptLeft = 0;
    Game::levelData.s_scriptCallDepth = -1;
}

}  // namespace

bool Game::runEventScript(int32_t n, bool clearSkip) {
    if (!isEventScript(n)) return true;
    LayoutStatics& l = layouts;
    if (clearSkip) l.s_scriptSkipping = false;
    l.s_scriptEndAction = 0;
    makeScriptCurrent(n);
    return interpretEventScript();
}

bool Game::startScriptWithAction(int32_t n, int32_t action) {
    if (!isEventScript(n)) return true;
    LayoutStatics& l = layouts;
    l.s_scriptSkipping = false;
    l.s_scriptEndAction = action;
    makeScriptCurrent(n);
    return interpretEventScript();
}

bool Game::interpretEventScript() {
    LayoutStatics& l = layouts;
    const bool skip = skipMode();
    bool keepSubState = false;
    int32_t steps = 0;
    while (l.s_scriptLeft >= 1) {
        const int32_t pos = l.s_scriptPos, script = l.s_scriptIndex;
        if (!commandFits(script, pos)) {
            endScripts();
            break;
        }
        const int32_t op = opcodeAt(pos);
        if (++steps > kStepBudget) {
            mrc_log("event script %d ran %d commands in one frame without waiting: it is ended", script, kStepBudget);
            endScripts();
            break;
        }
        if (op >= kFirstBlocking) {
            startBlocking(op, pos, skip);
            if (commandFailed(script, op, pos)) {
                endScripts();
                break;
            }
            setState(overlayStatics.s_gameState, 1);
            return false;
        }
        // An opcode runs either here or on a template (165-169 run nothing immediate): one check
        // covers the command.
        const After after = runImmediate(op, pos, skip);
        if (after != After::kReturn) scriptApplyTemplateOpcode(script, op, pos + 2, skip);
        if (commandFailed(script, op, pos)) {
            endScripts();
            break;
        }
        if (after == After::kReturn) return true;
        keepSubState = keepSubState || after == After::kKeepSubState;
        if (after == After::kJumped) continue;
        const int32_t target = callTarget(op, pos, skip);
        if (--l.s_scriptLeft > 0) {
            l.s_scriptPos = pos + 2 + 2 * operandCount(pos);
        } else if (target < 0) {
            if (stackEmpty()) break;
            if (!skip) recordProgressEvent(l.s_scriptIndex);
            scriptReturn();
        }
        if (target >= 0) callScript(target);
    }
    if (!skip) recordProgressEvent(l.s_scriptIndex);
    if (!keepSubState) setState(overlayStatics.s_gameState, 0);
    runEndAction();
    return true;
}

bool Game::stepEventScript() {
    LayoutStatics& l = layouts;
    const bool skip = skipMode();
    const int32_t pos = l.s_scriptPos, op = opcodeAt(pos);
    const bool done = blockingDone(op, pos, skip);
    if (commandFailed(l.s_scriptIndex, op, pos)) {
        endScripts();
        setState(overlayStatics.s_gameState, 0);
        runEndAction();
        return true;
    }
    if (!done) return false;
    --l.s_scriptLeft;
    int32_t target = -1;
    if (op == kQuestion) target = (l.s_promptPacked & 0xFF) != 0 ? operand(pos, 7) : operand(pos, 5);
    if (l.s_scriptLeft > 0) {
        l.s_scriptPos = pos + 2 + 2 * operandCount(pos);
    } else if (target < 0) {
        if (!skip) recordProgressEvent(l.s_scriptIndex);
        if (stackEmpty()) {
            setState(overlayStatics.s_gameState, 0);
            runEndAction();
            return true;
        }
        scriptReturn();
    }
    if (target >= 0) callScript(target);
    if (!interpretEventScript()) return false;
    // The interpreter ran the end action already; the wait step runs it once more.
    runEndAction();
    return true;
}

// The scripts' counters start afresh (flag list and counters, a new upgrade table), then take the
// saved statistics back: what a script counted in a level left unsaved is forgotten.
void Game::resetEventScriptData() {
    initList40();
    initSlots3440();
    loadAndApplyProgressRecord();
}
