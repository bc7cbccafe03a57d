// The collection stress's stop at a swept object met where a reference is checked, and the checks
// that read references on their callers' behalf, whose frames its report looks past.
#pragma once

namespace mrc {

// Set under the collection stress (MRC_GC_STRESS) as the runtime starts: a swept object met where
// a reference is checked then stops the program instead of reading as null, since a reference
// outlived its object, kept where the collector does not look. Written once, before any other
// thread runs: an atomic load would cost every check an instruction the game's count sees.
extern bool g_sweptReadsStop;

// Places a check that reads on its caller's behalf (lib::isNullReported, lib::rangeOk,
// arrayAccessOk, JArray's accessors) among the others in one section of the program: a stop met in
// a frame there is named by the first caller outside it.
#define MRC_CHECK_CODE __attribute__((section("mrc_checks")))
// A check defined in a header or as a template (isNull, lengthOf, elementOrNull<T>, the accessors'
// templates) has no frame of its own: it is inlined wherever it is called, into a check or into the
// code that asked, as part of it. In a section, GCC would put a template's code elsewhere, and an
// inline function's copies into another's group.
#define MRC_INLINE_CHECK [[gnu::always_inline]] inline

// The stop is a trap where the runtime knows its architecture's trap instruction, which the
// handler recognises (swept_reads.cpp): a call, however cold, makes the compiler inline less
// around each of the thousands of checks, and the game run more instructions. Elsewhere a call.
#if defined(__x86_64__) || defined(__aarch64__)
#define MRC_SWEPT_READ_TRAPS 1
#else
[[noreturn, gnu::cold, gnu::noinline]] void stopAtSweptReadCall();
#endif

[[gnu::always_inline]] inline void stopAtSweptRead() {
#ifdef MRC_SWEPT_READ_TRAPS
    __builtin_trap();
#else
    stopAtSweptReadCall();
#endif
}

// Sets g_sweptReadsStop and takes the trap's signal; once per process, as the first runtime under
// the stress starts.
void armSweptReadStops();

// The instruction sets whose trap the stop knows, and the one this program runs.
enum class TrapArch { X86_64, Aarch64 };
#if defined(__aarch64__)
inline constexpr TrapArch kTrapArch = TrapArch::Aarch64;
#else
inline constexpr TrapArch kTrapArch = TrapArch::X86_64;
#endif

// Whether `signal`, raised by the instruction at `at`, is the trap __builtin_trap() compiles to
// on `arch`: x86-64's ud2 (SIGILL), aarch64's brk of any immediate (SIGTRAP; GCC's is 0x3e8,
// clang's 1).
bool isCompilersTrap(TrapArch arch, int signal, const void* at);

// `returnAddress` (a return address on the calling thread's stack, or one past the instruction of
// a frame that a signal interrupted), unless it lies in a check's code (MRC_CHECK_CODE): then the
// first frame outward that does not, the code whose check it was.
const void* outsideChecks(const void* returnAddress);

}  // namespace mrc
