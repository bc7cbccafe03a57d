#include "runtime/core/swept_reads.h"

#include <execinfo.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "runtime/core/application.h"
#include "runtime/core/code_places.h"

// The bounds of the checks' section, which the linker defines where any code was placed in it.
extern "C" {
extern const char __start_mrc_checks[] __attribute__((weak));
extern const char __stop_mrc_checks[] __attribute__((weak));
}

namespace mrc {

bool g_sweptReadsStop = false;

namespace {

// How many native frames the stop prints: the check's callers, far enough to reach the code that
// kept the reference.
constexpr int kStopFrames = 24;
// How far outward outsideChecks looks for the checks' caller.
constexpr int kOutwardFrames = 32;

#ifdef MRC_SWEPT_READ_TRAPS
#if defined(__aarch64__)
constexpr int kTrapSignal = SIGTRAP;
#else
constexpr int kTrapSignal = SIGILL;
#endif
#endif

// Whether the call that returns to `returnAddress` lies in a check's code.
bool inChecks(const void* returnAddress) {
    const auto at = reinterpret_cast<uintptr_t>(returnAddress) - 1;
    return at >= reinterpret_cast<uintptr_t>(__start_mrc_checks) && at < reinterpret_cast<uintptr_t>(__stop_mrc_checks);
}

// The read, named by `place` (standing for the frame that met the swept object as a return
// address would), the runtime's call names and the native frames from there outward. Written
// straight to standard error: the tests turn the log's echo off.
[[noreturn]] void reportSweptRead(const void* place) {
    char where[512];
    describeCall(outsideChecks(place), where, sizeof where);
    std::fprintf(stderr,
                 "MRC_GC_STRESS: a swept object read in %s: its reference was kept where the collector does not "
                 "look\n",
                 where);
    if (ApplicationImpl* impl = ApplicationImpl::getInstance(); impl && impl->application) {
        char names[512];
        impl->application->stackTraceText(names, sizeof names);
        std::fputs(names, stderr);
    }
    void* frames[kStopFrames];
    const int count = ::backtrace(frames, kStopFrames);
    const auto* stop = static_cast<const char*>(place);
    int at = 0;  // the frame that met it, below the stop's own
    while (at < count && frames[at] != stop && frames[at] != stop - 1) ++at;
    for (int i = at; i < count; ++i) {
        describeCall(i == at ? place : frames[i], where, sizeof where);
        std::fprintf(stderr, "  #%d %s\n", i - at, where);
    }
    std::abort();
}

#ifdef MRC_SWEPT_READ_TRAPS
// A trap of other code is left to the default action.
void stopAtSweptReadTrap(int signal, siginfo_t* info, void*) {
    if (!isCompilersTrap(kTrapArch, signal, info->si_addr)) {
        ::signal(signal, SIG_DFL);
        return;
    }
    // The trap's own frame is named as a call that would return just after its first byte.
    reportSweptRead(static_cast<const char*>(info->si_addr) + 1);
}
#endif

}  // namespace

#ifndef MRC_SWEPT_READ_TRAPS
void stopAtSweptReadCall() { reportSweptRead(__builtin_return_address(0)); }
#endif

void armSweptReadStops() {
    static const bool armed = [] {
#ifdef MRC_SWEPT_READ_TRAPS
        struct sigaction action {};
        action.sa_sigaction = &stopAtSweptReadTrap;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(kTrapSignal, &action, nullptr);
#endif
        g_sweptReadsStop = true;
        return true;
    }();
    (void)armed;
}

bool isCompilersTrap(TrapArch arch, int signal, const void* at) {
    if (!at) return false;
    switch (arch) {
    case TrapArch::X86_64: {
        const auto* bytes = static_cast<const uint8_t*>(at);
        return signal == SIGILL && bytes[0] == 0x0F && bytes[1] == 0x0B;  // ud2
    }
    case TrapArch::Aarch64: {
        const auto* bytes = static_cast<const uint8_t*>(at);  // little-endian whatever the data's order
        const uint32_t word = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
        return signal == SIGTRAP && (word & 0xFFE0001Fu) == 0xD4200000u;  // brk #imm16
    }
    }
    return false;
}

const void* outsideChecks(const void* returnAddress) {
    if (!inChecks(returnAddress)) return returnAddress;
    void* frames[kOutwardFrames];
    const int count = ::backtrace(frames, kOutwardFrames);
    // A frame interrupted by a signal holds the address of its instruction, one below the return
    // address that stands for it.
    int k = 0;
    while (k < count && frames[k] != returnAddress && static_cast<const char*>(frames[k]) + 1 != returnAddress) ++k;
    while (++k < count)
        if (!inChecks(frames[k])) return frames[k];
    return returnAddress;  // beyond the frames looked at: the check is named
}

}  // namespace mrc
