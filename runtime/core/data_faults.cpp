#include "runtime/core/data_faults.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "host/core/log.h"
#include "host/core/sync.h"
#include "runtime/core/application.h"
#include "runtime/core/class_ids.h"

namespace mrc {
namespace {

struct FaultState {
    host::CriticalSection lock;
    std::set<std::string> said;
    std::string archive = "data.bar";
    std::string firstDamaged;  // the entry the run's first fault named
};

FaultState& faultState() {
    static FaultState s;
    return s;
}

// The innermost scope's entry, and how many scopes are open; the entry the pack reader gave last.
thread_local std::string t_entry;
thread_local int t_scopes = 0;
thread_local std::string t_entryRead;

std::string faultLine(const char* reader, const std::string& entry, const char* format, va_list args) {
    char what[host::kLogLineMax];
    std::vsnprintf(what, sizeof what, format, args);
    std::string line = reader ? reader : "data";
    if (!entry.empty()) line += ": " + entry;
    return line + ": " + what;
}

// True the first time the line comes in this run; keeps the first entry a fault named.
bool firstTime(const std::string& line, const std::string& entry = std::string()) {
    FaultState& s = faultState();
    host::CriticalSectionLock lock(s.lock);
    if (s.firstDamaged.empty()) s.firstDamaged = entry;
    return s.said.insert(line).second;
}

}  // namespace

void reportDataFault(const char* reader, const std::string& entry, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = faultLine(reader, entry, format, args);
    va_end(args);
    if (firstTime(line, entry) && !dataStopped()) mrc_log("%s", line.c_str());
    else mrc_debug("%s", line.c_str());
}

void stopOnDataFault(const char* reader, const std::string& entry, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = faultLine(reader, entry, format, args);
    va_end(args);
    ApplicationImpl* impl = ApplicationImpl::getInstance();
    firstTime(line, entry);
    if (impl->noteDataStop(line)) {
        std::string archive;
        {
            FaultState& s = faultState();
            host::CriticalSectionLock lock(s.lock);
            archive = s.archive;
        }
        mrc_logFatal("veltrano: %s cannot be used: %s", archive.c_str(), line.c_str());
    } else {
        // The run is ending on what came first: this follows from it.
        mrc_debug("%s", line.c_str());
    }
    impl->stop();
}

bool dataStopped() { return ApplicationImpl::getInstance()->dataStopped(); }

DataEntryScope::DataEntryScope(std::string entry) : m_outer(std::exchange(t_entry, std::move(entry))) { ++t_scopes; }

DataEntryScope::~DataEntryScope() {
    t_entry = std::move(m_outer);
    --t_scopes;
}

std::string currentDataEntry() { return t_scopes > 0 ? t_entry : t_entryRead; }

void nameDataEntryRead(std::string entry) { t_entryRead = std::move(entry); }

std::string firstDamagedEntry() {
    FaultState& s = faultState();
    host::CriticalSectionLock lock(s.lock);
    return s.firstDamaged;
}

std::string dataFaultContext() {
    const std::string entry = currentDataEntry();
    if (!entry.empty()) return ", reading " + entry;
    const std::string damaged = firstDamagedEntry();
    return damaged.empty() ? std::string() : ", after " + damaged + " was found damaged";
}

void sayOncePerRun(const std::string& kind, const std::string& line) {
    // Kinds apart from the faults' lines: a key no fault line begins with.
    if (firstTime('\x01' + kind) && !dataStopped()) mrc_log("%s%s", line.c_str(), dataFaultContext().c_str());
    else mrc_debug("%s", line.c_str());
}

std::string packEntryName(int32_t n, const std::string& pack) { return "entry " + std::to_string(n) + " of " + pack; }

std::string entryWithPart(const std::string& entry, const char* part, const std::string& partEntry) {
    if (partEntry.empty() || partEntry == entry) return entry;
    if (entry.empty()) return partEntry;
    return entry + " (its " + part + ": " + partEntry + ")";
}

ReaderReturnCheck::ReaderReturnCheck(const char* reader)
    : m_reader(reader), m_pendingBefore(app() != nullptr && app()->getPendingException() != nullptr) {}

ReaderReturnCheck::~ReaderReturnCheck() {
    Object* pending = app() == nullptr ? nullptr : app()->getPendingException();
    if (pending == nullptr || m_pendingBefore) return;
    const uint16_t id = pending->classId();
    const std::string entry = currentDataEntry();
    char line[host::kLogLineMax];
    std::snprintf(line, sizeof line, "%s returned with %s pending%s%s", m_reader,
                  id < kClassCount ? kClassNames[id] : "an exception", entry.empty() ? "" : " while reading ",
                  entry.c_str());
    // What a data stop left behind raises where the game reads on: the stop has said it all.
    if (dataStopped()) {
        mrc_debug("%s after the data stop", line);
        app()->clearPendingException();
        return;
    }
#ifndef NDEBUG
    mrc_logFatal("%s", line);
    std::abort();
#else
    if (firstTime(line)) mrc_log("%s", line);
    app()->clearPendingException();
#endif
}

void setDataArchiveName(std::string name) {
    FaultState& s = faultState();
    host::CriticalSectionLock lock(s.lock);
    s.archive = std::move(name);
}

void forgetDataFaults() {
    // The run's start forgets the last run's entry too (its scopes have ended).
    t_entryRead.clear();
    FaultState& s = faultState();
    host::CriticalSectionLock lock(s.lock);
    s.said.clear();
    s.firstDamaged.clear();
}

}  // namespace mrc
