// Faults found in the game's data (a damaged entry of data.bar): one line each, naming the entry,
// said once per run, and the end of a run that cannot go on without an entry.
//
// The line is "<reader>: <entry>: <what>": the reader's name ("ASprite::load"), the entry
// ("entry N of /packNN" for an entry of a resource pack, as mrc::packEntryName spells it, or
// the archive's name of a file of data.bar, "/constants.bin") and what is wrong with it. A line
// said before in the run is a debug line (--log FILE keeps it). A stop says the line once, after
// "veltrano: <archive> cannot be used: ", on standard error whatever the log's options; the main
// loop ends and the run exits with code 3. Faults after a stop follow from it: debug lines.
#pragma once

#include <cstdint>
#include <string>

namespace mrc {

void reportDataFault(const char* reader, const std::string& entry, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void stopOnDataFault(const char* reader, const std::string& entry, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Whether this run was stopped on a data fault: the game's loop ends instead of running on
// through what the stop left behind.
bool dataStopped();

// "entry N of PACK" ("entry 4 of /pack09"): how every fault names an entry of a pack.
std::string packEntryName(int32_t n, const std::string& pack);
// "<entry> (its <part>: <partEntry>)": a fault met in one entry that may lie in another it names
// (a sprite, a mapping, cells) names both; the entry alone when the other is unknown or the same.
std::string entryWithPart(const std::string& entry, const char* part, const std::string& partEntry);

// The one channel for the entry the calling thread is reading, where its name cannot be passed to
// the reader that meets a fault in it (the PNG decoder under the image loader, the readers of an
// entry's bytes after the pack reader gave them, the readers of what a level's records name): a
// scope names it while it lives; scopes nest. Outside every scope it is the entry the pack reader
// named last (nameDataEntryRead).
class DataEntryScope {
public:
    explicit DataEntryScope(std::string entry);
    ~DataEntryScope();
    DataEntryScope(const DataEntryScope&) = delete;
    DataEntryScope& operator=(const DataEntryScope&) = delete;

private:
    std::string m_outer;
};
// The innermost scope's entry of the calling thread, else the entry the pack reader named last;
// "" when neither is.
std::string currentDataEntry();
// The pack reader names each entry it is asked for, whose bytes (or whose absence) its caller's
// readers meet after it returned; "" once its pack is closed.
void nameDataEntryRead(std::string entry);

// A reader of data never returns with an exception pending: one it met and went on without is its
// own to take and say; left pending, the next call that checks for failure would take it as its
// own ("closing /pack17 failed"). Held for a reader's run, at its return it finds any exception
// raised meanwhile still pending: with assertions on the run stops there, naming the reader, the
// exception and the entry being read; without, the line is said once and the exception dropped.
// After a data stop, what the stop left behind is dropped with a debug line.
class ReaderReturnCheck {
public:
    explicit ReaderReturnCheck(const char* reader);
    ~ReaderReturnCheck();
    ReaderReturnCheck(const ReaderReturnCheck&) = delete;
    ReaderReturnCheck& operator=(const ReaderReturnCheck&) = delete;

private:
    const char* m_reader;
    bool m_pendingBefore;
};

// The entry the run's first data fault named ("" while none did): a failure met outside every
// reader after it (a null where the data left something out) follows from that damage.
std::string firstDamagedEntry();
// What a line about a failure met outside a reader adds to name the data: ", reading E" while the
// calling thread reads E, else ", after E was found damaged" once a fault named E, else "".
std::string dataFaultContext();

// A failure the game meets again each frame where the data left something out (an effect too big
// for its buffer): the first of `kind` in the run is said, with dataFaultContext(); the repeats,
// and all after a data stop, are debug lines.
void sayOncePerRun(const std::string& kind, const std::string& line);

// The archive as the user named it ("data/data.bar"), for the stop's line; "data.bar" until set.
void setDataArchiveName(std::string name);
// Every run says its faults afresh, and forgets the entry the calling thread read last (the
// runtime's start calls it).
void forgetDataFaults();

}  // namespace mrc
