// The files of a record store: one index file and one file per record, in the install folder.
//
// Index file (big-endian): the last id given out, the record count C, then C record ids in the
// order they were added. Record file: the record's bytes alone. Every file is replaced whole and
// atomically, so a store interrupted at any moment keeps each file's old or new content; and each
// change is ordered so that the index never lists a record whose file was not written. The index
// is written only when the disk's differs; a folder in its place takes none, and every open then
// finds the records in their files.
//
// A record file that a whole index does not list is, for an id it gave out (1 to its last id), a
// record deleted (a delete empties the file after the index), and no record. Above its last id it
// is a record the index never listed or no longer lists (an add stopped after its record's file,
// an older index put back beside newer records): an open lists it again, as it lists again the
// record files found beside an index that is missing, empty or damaged.
//
// A group of records replaced as one change (setGroup) is first written whole to the store's group
// file, which is then applied record by record and removed. An open finds a group file only when a
// change stopped after it was written: it applies it again and removes it. So after a stop at any
// step the store holds every record of a group old or every one new.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/fs/file.h"

namespace mrc::rms {

struct StoreIndex {
    int32_t lastId = 0;
    std::vector<int32_t> ids;
    bool operator==(const StoreIndex&) const = default;
};

std::vector<uint8_t> encodeIndex(const StoreIndex& index);
// As much as the bytes hold: a short file gives fewer ids (or a last id of 0), a negative count none.
StoreIndex decodeIndex(const std::vector<uint8_t>& bytes);

// How an index file stands.
enum class IndexCondition {
    Whole,    // exactly its count of ids, each given out (1 to the last id) and listed once
    Missing,  // no index file
    Empty,    // 0 bytes
    Cut,      // shorter than its header says, what it holds so far sound
    Damaged,  // anything else: a negative last id or count, more bytes than its count, an id not given out or listed twice
    Unreadable,  // there, but not a file that opens for reading (its permissions, a folder)
};

struct IndexFile {
    IndexCondition condition = IndexCondition::Missing;
    std::size_t size = 0;      // its length in bytes
    std::size_t expected = 0;  // the length its header asks for (8 + 4 x count) when it says; else 0
    StoreIndex index;          // what it holds, as far as it goes (decodeIndex)
    host::fs::Unreadable why = host::fs::Unreadable::Missing;  // of an unreadable one: why
    int error = 0;                                             // and the system's error number
};
// The condition of an index file's bytes; nothing for a missing file.
IndexFile inspectIndex(const std::optional<std::vector<uint8_t>>& bytes);

// The texts the file names are made of (string constants 167, 168, 169 and 171 of the data).
struct StoreFileNames {
    std::u16string separator;
    std::u16string prefix;
    std::u16string suffix;
    std::u16string recordSeparator;
};

// The store path, which is also the index file's path and the store's name: the install folder,
// separator, prefix, name, suffix; or, when vendor and suite are both non-empty, the Program Files
// folder, separator, vendor, separator, suite, separator, prefix, name, suffix. Then each of
// / : * ? < > | becomes '_'.
std::u16string storePath(const StoreFileNames& names, std::u16string_view storeName, std::u16string_view vendor = {},
                         std::u16string_view suite = {});

enum class RecordStatus { Ok, InvalidId, WriteFailed };
enum class Relisted { Failed, FileKept, Written };

// Records by id, replaced together.
using RecordGroup = std::vector<std::pair<int32_t, std::vector<uint8_t>>>;
// Group file (big-endian): the count C, then C times the id, the length and the bytes; then the
// CRC-32 of all that.
std::vector<uint8_t> encodeGroup(const RecordGroup& group);
// Nothing when the bytes are not one whole group.
std::optional<RecordGroup> decodeGroup(const std::vector<uint8_t>& bytes);

// What an open did with a group file it found.
enum class GroupFinish {
    None,      // there was none
    Finished,  // applied, and removed
    Dropped,   // not a whole group (damaged by hand): removed, nothing applied
    Failed,    // still there: a file could not be written or removed
};

// One store's state and its file operations. The paths are device paths (see devicePathOf).
class RecordStoreFiles {
public:
    // Record file of id N: indexPath + recordSeparator + N in decimal + suffix.
    RecordStoreFiles(std::string indexPath, std::string recordSeparator, std::string suffix,
                     StoreIndex state = {});

    bool indexExists() const;
    // The index file as it stands on disk; one that cannot be read is Unreadable, not Missing.
    IndexFile readIndex() const;
    // The state the index gives, with the record files holding bytes that it does not list above
    // its last id. When it is not whole (missing, unreadable, empty, cut or damaged) what it holds
    // as far as it goes (of a damaged one, only the ids that have a file), and every record file
    // of the store holding bytes that it does not list. Listed again in the order of their ids;
    // the last id the greatest of them (or the index's own). One listing of the folder; nothing
    // is written.
    void load();

    const StoreIndex& state() const { return m_state; }
    const std::string& indexPath() const { return m_indexPath; }
    std::string recordPath(int32_t id) const;
    bool contains(int32_t id) const;

    // The id the next add takes: above the last one and every listed one. When none is left
    // there, the lowest id never given out (with no record file, which a delete leaves: ids are
    // never given twice). Nothing when no id is left at all.
    std::optional<int32_t> nextId() const;
    // Writes the index of the state first when the disk holds no whole one, then the record file,
    // then the index listing it. The new id, or nothing when a file could not be written: then
    // the state is as before, the id is not used up and the record file written is removed again
    // (a full disk keeps its room).
    std::optional<int32_t> add(const std::vector<uint8_t>& data);
    // Lists an id the state does not list, for a caller that addresses its records by fixed ids
    // (ids are otherwise never given out twice): the record file as it is when it holds bytes or
    // cannot be read (a folder in its place too), else `data` written to it first; then the index,
    // the id in the order of ids and the last id at least the id. Failed when a file could not be
    // written: the state is as before.
    Relisted relist(int32_t id, const std::vector<uint8_t>& data);
    // Replaces the record file, then writes the index when the disk's differs (one lost, listed
    // again). When the index cannot be written the record's old bytes are put back, as far as the
    // disk allows.
    RecordStatus set(int32_t id, const std::vector<uint8_t>& data);
    // Writes the index without the id, then empties its record file (the file stays). An id not in
    // the store is no error. When the index cannot be written (a full disk has no room for its new
    // copy), the record file is emptied first to make room and the index written again; if that
    // fails too the record's bytes are put back. False then: the record is kept.
    bool remove(int32_t id);
    // Replaces the records of listed ids as one change: the group file written (the change is
    // then made), applied, removed. WriteFailed when the group file could not be written:
    // nothing changed. Ok once it is written, though a record or the removal fails after it:
    // the next open finishes the change (and this one says so).
    RecordStatus setGroup(const RecordGroup& group);
    // Applies the group file a stopped change left, then removes it (see GroupFinish).
    GroupFinish finishGroup();
    std::string groupPath() const;
    // Removes the temporary files an interrupted save of this store left beside its index, group
    // and record files; no other file. The number removed.
    int removeLeftovers();
    // Writes the index of the state unless the disk holds that index already.
    bool writeIndex();
    // Removes a group file left unfinished, deletes every record from the last to the first,
    // empties every other record file of the store in the save folder, then empties the index file
    // (no other file is removed). False when a file could not be emptied or removed: the index
    // then stays as it is.
    bool destroy();

    // The record file's bytes, or its first `limit`; nothing when it is missing.
    std::optional<std::vector<uint8_t>> read(int32_t id, std::size_t limit = SIZE_MAX) const;
    std::optional<int64_t> recordSize(int32_t id) const;
    // Why the record file cannot be read (see host::fs::whyUnreadable); nothing when it can.
    std::optional<host::fs::Unreadable> whyUnreadable(int32_t id, int* error = nullptr) const;

private:
    // The record id of a file name of this store (any case), or nothing.
    std::optional<int32_t> recordIdOfName(std::string_view realName) const;
    bool writeIndex(const StoreIndex& state);
    bool writeRecord(int32_t id, const std::vector<uint8_t>& data);
    // The records of the group written over the files that differ, then the group file removed.
    bool applyGroup(const RecordGroup& group);
    // A change first finishes a group a stopped change left: false when it cannot.
    bool settleGroup();

    std::string m_indexPath;
    std::string m_recordSeparator;
    std::string m_suffix;
    StoreIndex m_state;
};

}  // namespace mrc::rms
