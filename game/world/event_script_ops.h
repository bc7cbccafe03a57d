// The event-script commands (world/event_script_commands.cpp) as the interpreter
// (world/event_scripts.cpp) runs them. Commands allocate and replace objects' parameters, so a
// command's operands are read from the script bytes by position every time, never through a
// pointer kept across a command.
#pragma once

#include <cstdint>
#include <string>

namespace event_scripts {

// Opcodes from here on block: the script waits on them in sub-state 1.
constexpr int32_t kFirstBlocking = 170;
constexpr int32_t kCall = 120, kQuestion = 178, kTemplateCommand = 165, kBarsOut = 177, kTimedOverlay = 183;
// A skip steps a wait that does not end under it (a real-time wait, a cinematic that never
// finishes) at most this many times before it gives up and lets the script wait.
constexpr int32_t kSkipStepLimit = 2000;

int32_t opcodeAt(int32_t pos);
int32_t operandCount(int32_t pos);
// Operand k of the command at pos: a signed 16-bit little-endian value.
int32_t operand(int32_t pos, int32_t k);
// The script byte at `at`, unsigned; one past the scripts (their records damaged) is said once
// and read as 0.
int32_t scriptByte(int64_t at);
// Whether the command at pos, its operands included, lies within the scripts' bytes. The tables
// are sized by the level's records and filled from its tagged records, and damage to either can
// leave a script running past them: said naming both, and the caller ends the script.
bool commandFits(int32_t script, int32_t pos);
// The entries the scripts come from, as their faults name them.
std::string scriptsEntry();

// What the interpreter does after an immediate command.
enum class After { kNext, kJumped, kReturn, kKeepSubState };
After runImmediate(int32_t op, int32_t pos, bool skip);
void startBlocking(int32_t op, int32_t pos, bool skip);
bool blockingDone(int32_t op, int32_t pos, bool skip);

}  // namespace event_scripts
