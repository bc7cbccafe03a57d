// The trace routine of the system: one printf-style line at a time on standard error (standard
// output stays for what the user asked for).
//
// Two levels. mrc_log is for what a user should see: failures, warnings, traces asked for.
// mrc_debug is the system's own chatter (the shell's start-up and shut-down lines, routines not
// built yet, misses that are expected): it goes to the log file and the sink like every line, but
// to standard error only while verbose (--verbose).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string_view>

// Formats into a bounded buffer (longer lines are cut, never overflow) and prints "%s\n".
void mrc_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void mrc_vlog(const char* format, va_list args);
void mrc_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
// For a failure that can repeat all run long (a save folder that cannot be written fails every
// save): the first line of each `kind` in a run as mrc_log, the repeats as mrc_debug, so standard
// error says it once and --log keeps them all. Kinds are compared by their text; a run's kinds are
// forgotten as the next run's runtime starts (host::forgetKindsSaid).
void mrc_logOnce(const char* kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
// For the one line that says why a run ends: on standard error whatever the echo (--quiet, --log
// FILE), and in the log file and the sink like every line.
void mrc_logFatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace host {

// Longest line mrc_log emits; the rest of a longer line is dropped.
inline constexpr std::size_t kLogLineMax = 1024;

// Whether lines go to standard error (on by default; --log, --quiet and tests switch it off).
void setLogEcho(bool echo);
// Whether debug lines go to standard error too, while it is echoed (off by default; --verbose).
void setLogVerbose(bool verbose);
// Diagnostic switch of `--trace-states`: the game logs a line at each change of its state.
void setTraceStates(bool on);
bool traceStates();
// Diagnostic switch of `--trace-reads`: a line for each entry of a resource pack read, so that a
// run tells which of the data's entries it reached (the damage sweep places its cases by them).
void setTraceReads(bool on);
bool traceReads();
// The mrc_logOnce lines of kinds that begin with `kindPrefix` are debug lines from now on: for
// failures that follow from one already said in other words (the save folder that cannot be
// written, said once at start-up, fails every layer that writes a save).
void sayKindsAsDebug(std::string_view kindPrefix);
// A new run: every kind of mrc_logOnce is said again (the runtime's start calls it, with the data
// faults).
void forgetKindsSaid();
// A new launch: the prefixes of sayKindsAsDebug are forgotten (set again by the launch's checks).
void forgetKindsAsDebug();

}  // namespace host
