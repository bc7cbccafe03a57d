/*
 * Keeps one process-wide log state: the sink, the echo and verbose switches, an optional append
 * file, the kinds mrc_logOnce has said and the prefixes it treats as debug. Each setter and each
 * emitted line takes the state's mutex through LogLock. logLine formats into a stack buffer before
 * it takes the lock, then writes to standard error, the file and the sink, in that order.
 * mrc_logOnce decides under the lock whether a kind is a repeat and releases the lock before
 * logging. LogCapture puts in a sink that appends to its own guarded list and puts the previous
 * sink back when it is destroyed.
 */
#include "host/core/log_sinks.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/sync.h"

namespace host {
namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
    bool echo = true;
    bool verbose = false;
    FILE* file = nullptr;
    std::set<std::string, std::less<>> kindsSaid;  // of mrc_logOnce
    std::vector<std::string> kindPrefixesSaid;     // of sayKindsAsDebug
};

// A function-local static, built on its first call whatever order the statics are initialised in.
LogState& state() {
    static LogState s;
    return s;
}

// Counts as a held lock: a thread stopped for the collector while holding the log's lock would
// keep the collector from logging.
struct LogLock {
    HeldLockScope held;
    std::lock_guard<std::mutex> guard{state().mutex};
};

}  // namespace

LogSink setLogSink(LogSink sink) {
    LogLock lock;
    LogSink previous = std::move(state().sink);
    state().sink = std::move(sink);
    return previous;
}

void setLogEcho(bool echo) {
    LogLock lock;
    state().echo = echo;
}

void setLogVerbose(bool verbose) {
    LogLock lock;
    state().verbose = verbose;
}

void sayKindsAsDebug(std::string_view kindPrefix) {
    LogLock lock;
    state().kindPrefixesSaid.emplace_back(kindPrefix);
}

void forgetKindsSaid() {
    LogLock lock;
    state().kindsSaid.clear();
}

void forgetKindsAsDebug() {
    LogLock lock;
    state().kindPrefixesSaid.clear();
}

namespace {
std::atomic<bool> g_traceStates{false};
std::atomic<bool> g_traceReads{false};
}

void setTraceStates(bool on) { g_traceStates.store(on, std::memory_order_relaxed); }
bool traceStates() { return g_traceStates.load(std::memory_order_relaxed); }
void setTraceReads(bool on) { g_traceReads.store(on, std::memory_order_relaxed); }
bool traceReads() { return g_traceReads.load(std::memory_order_relaxed); }

bool setLogFile(const std::string& path) {
    LogLock lock;
    if (state().file) {
        std::fclose(state().file);
        state().file = nullptr;
    }
    // An empty path only closes the current file and counts as success.
    if (path.empty()) return true;
    // Mode "a" appends to an existing file. When fopen fails, no file is left set and false is
    // returned.
    state().file = std::fopen(path.c_str(), "a");
    return state().file != nullptr;
}

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

LogCapture::LogCapture(bool echo) : m_state(new State) {
    // The sink captures the State pointer, not this, and uses the State's own mutex, so lines may
    // come from any thread.
    State* s = m_state;
    m_previous = setLogSink([s](std::string_view line) {
        std::lock_guard lock(s->mutex);
        s->lines.emplace_back(line);
    });
    setLogEcho(echo);
}

LogCapture::~LogCapture() {
    // The previous sink goes back before the State is deleted, so no line logged meanwhile can
    // reach freed memory.
    setLogSink(std::move(m_previous));
    // Echo goes back to true, whatever it was before the capture.
    setLogEcho(true);
    delete m_state;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(m_state->mutex);
    // Returns a copy taken under the lock, so the caller can walk it while other threads keep
    // logging.
    return m_state->lines;
}

bool LogCapture::contains(std::string_view needle) const {
    std::lock_guard lock(m_state->mutex);
    for (const auto& l : m_state->lines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

void LogCapture::clear() {
    std::lock_guard lock(m_state->mutex);
    m_state->lines.clear();
}

}  // namespace host

namespace {

enum class LineLevel { Debug, Line, Fatal };

void logLine(LineLevel level, const char* format, va_list args) {
    char line[host::kLogLineMax];
    int n = std::vsnprintf(line, sizeof line, format, args);
    if (n < 0) return;
    // vsnprintf returns the length the whole line would have had. A 1500-character line gives n =
    // 1500 and is cut to len = 1023, the buffer less its terminator.
    std::size_t len = static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1;

    auto& s = host::state();
    // Formatting has already happened, so the lock covers only the output.
    host::LogLock lock;
    // Fatal lines reach standard error even with echo off. Debug lines reach it only while both
    // echo and verbose are set.
    if ((s.echo && (level != LineLevel::Debug || s.verbose)) || level == LineLevel::Fatal) {
        std::fwrite(line, 1, len, stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(line, 1, len, s.file);
        std::fputc('\n', s.file);
        std::fflush(s.file);
    }
    // The sink is called with the log's lock held.
    if (s.sink) s.sink(std::string_view(line, len));
}

}  // namespace

void mrc_vlog(const char* format, va_list args) { logLine(LineLevel::Line, format, args); }

void mrc_log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logLine(LineLevel::Line, format, args);
    va_end(args);
}

void mrc_debug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logLine(LineLevel::Debug, format, args);
    va_end(args);
}

void mrc_logFatal(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logLine(LineLevel::Fatal, format, args);
    va_end(args);
}

void mrc_logOnce(const char* kind, const char* format, ...) {
    bool repeat;
    {
        host::LogLock lock;
        auto& s = host::state();
        // emplace's second member is false when the kind was already stored. The first "fs: x" is
        // inserted, and the second one counts as a repeat.
        repeat = !s.kindsSaid.emplace(kind).second;
        // A matching prefix turns even a kind's first line into a debug line.
        for (const std::string& prefix : s.kindPrefixesSaid) repeat = repeat || std::string_view(kind).starts_with(prefix);
    }
    va_list args;
    va_start(args, format);
    // The lock is already released here because logLine takes the same non-recursive mutex again.
    logLine(repeat ? LineLevel::Debug : LineLevel::Line, format, args);
    va_end(args);
}
