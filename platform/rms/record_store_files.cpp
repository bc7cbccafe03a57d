/*
 * Stores a record store as files next to its index. The index file holds big-endian lastId, then a
 * count, then the ids. Each record has its own file named from the index path, separator, id and
 * suffix. A multi-record change is first written whole, with a CRC-32, to a group file.
 * RecordStoreFiles keeps a StoreIndex copy; each change builds the next state, writes record files
 * and then the index, and adopts the next state only after the index write succeeds. Every change
 * first settles a pending group file, and load rebuilds the ids from the folder when the index is
 * cut or damaged.
 */
#include "platform/rms/record_store_files.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>

#include "host/core/log.h"
#include "host/fs/file.h"
#include "host/fs/paths.h"
#include "platform/io/device_path.h"

namespace mrc::rms {

namespace {

// The last part of a device path: its file name.
std::string devicePathName(std::string_view path) {
    // Both slash kinds are accepted, so device paths with either separator give their file name.
    std::size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void putI32(std::vector<uint8_t>& out, int32_t v) {
    // Written big-endian through uint32_t. Example: 258 gives 00 00 01 02, and -1 gives FF FF FF
    // FF.
    auto u = static_cast<uint32_t>(v);
    out.insert(out.end(), {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)});
}

std::optional<int32_t> getI32(const std::vector<uint8_t>& in, std::size_t at) {
    // nullopt when fewer than four bytes remain from at.
    if (in.size() < at + 4) return std::nullopt;
    return static_cast<int32_t>(uint32_t(in[at]) << 24 | uint32_t(in[at + 1]) << 16 | uint32_t(in[at + 2]) << 8 |
                                in[at + 3]);
}

}  // namespace

std::vector<uint8_t> encodeIndex(const StoreIndex& index) {
    std::vector<uint8_t> out;
    // The layout is 8 + 4n bytes. Example: lastId 3 with ids {1, 3} encodes as 16 bytes.
    out.reserve(8 + 4 * index.ids.size());
    putI32(out, index.lastId);
    putI32(out, static_cast<int32_t>(index.ids.size()));
    for (int32_t id : index.ids) putI32(out, id);
    return out;
}

StoreIndex decodeIndex(const std::vector<uint8_t>& bytes) {
    StoreIndex index;
    // Decoding is lenient: a missing header field reads as 0, a negative count reads no ids, and a
    // truncated list stops at the last whole id.
    index.lastId = getI32(bytes, 0).value_or(0);
    int32_t count = getI32(bytes, 4).value_or(0);
    for (int32_t i = 0; i < count; ++i) {
        auto id = getI32(bytes, 8 + 4 * static_cast<std::size_t>(i));
        if (!id) break;
        index.ids.push_back(*id);
    }
    return index;
}

std::vector<uint8_t> encodeGroup(const RecordGroup& group) {
    std::vector<uint8_t> out;
    putI32(out, static_cast<int32_t>(group.size()));
    for (const auto& [id, data] : group) {
        putI32(out, id);
        putI32(out, static_cast<int32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    // The CRC-32 covers every byte before it, including the count and each record's id and length.
    putI32(out, static_cast<int32_t>(::crc32(0, out.data(), static_cast<uInt>(out.size()))));
    return out;
}

std::optional<RecordGroup> decodeGroup(const std::vector<uint8_t>& bytes) {
    // Eight bytes is the least a group can have: a count plus the CRC.
    if (bytes.size() < 8) return std::nullopt;
    const std::size_t body = bytes.size() - 4;
    // The CRC is checked before the count is trusted, so torn or damaged bytes are rejected before
    // they are parsed.
    if (static_cast<uint32_t>(*getI32(bytes, body)) != ::crc32(0, bytes.data(), static_cast<uInt>(body)))
        return std::nullopt;
    RecordGroup group;
    const int32_t count = *getI32(bytes, 0);
    std::size_t at = 4;
    for (int32_t i = 0; i < count; ++i) {
        const std::optional<int32_t> id = getI32(bytes, at), length = getI32(bytes, at + 4);
        // Each declared length must fit in the bytes left before the CRC; a negative length is
        // rejected.
        if (!id || !length || *length < 0 || body - (at + 8) < static_cast<std::size_t>(*length)) return std::nullopt;
        at += 8;
        group.emplace_back(*id, std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                     bytes.begin() + static_cast<std::ptrdiff_t>(at + *length)));
        at += static_cast<std::size_t>(*length);
    }
    // A negative count skips the loop and is rejected here; at != body rejects bytes left over
    // after the last record.
    if (count < 0 || at != body) return std::nullopt;
    return group;
}

// Sorts an index file's bytes into conditions. No bytes keeps the default condition, and zero
// bytes is Empty. Negative header values, duplicate ids, or ids below 1 or above lastId make it
// Damaged. Otherwise the size is compared with 8 + 4·count. Example: count 2 needs 16 bytes, so 12
// bytes is Cut, 16 is Whole and 20 is Damaged. index is filled even for a bad file.
IndexFile inspectIndex(const std::optional<std::vector<uint8_t>>& bytes) {
    IndexFile file;
    if (!bytes) return file;
    file.size = bytes->size();
    file.index = decodeIndex(*bytes);
    if (bytes->empty()) {
        file.condition = IndexCondition::Empty;
        return file;
    }
    const std::optional<int32_t> last = getI32(*bytes, 0), count = getI32(*bytes, 4);
    if (count && *count >= 0) file.expected = 8 + 4 * static_cast<std::size_t>(*count);
    std::vector<int32_t> ids = file.index.ids;
    std::sort(ids.begin(), ids.end());
    const bool sound = (!last || *last >= 0) && (!count || *count >= 0) &&
                       std::adjacent_find(ids.begin(), ids.end()) == ids.end() &&
                       (ids.empty() || (ids.front() >= 1 && ids.back() <= file.index.lastId));
    if (!sound) file.condition = IndexCondition::Damaged;
    else if (!count || file.size < file.expected) file.condition = IndexCondition::Cut;
    else file.condition = file.size == file.expected ? IndexCondition::Whole : IndexCondition::Damaged;
    return file;
}

std::u16string storePath(const StoreFileNames& names, std::u16string_view storeName, std::u16string_view vendor,
                         std::u16string_view suite) {
    std::u16string path;
    // One empty part is enough to send the store to the install folder without vendor or suite
    // folders.
    if (vendor.empty() || suite.empty()) {
        path = io::widenPath(host::fs::kInstallFolder);
    } else {
        path = io::widenPath(host::fs::kProgramFilesFolder);
        path.append(names.separator).append(vendor).append(names.separator).append(suite);
    }
    path.append(names.separator).append(names.prefix).append(storeName).append(names.suffix);
    // The replacement covers the whole path, folder part included.
    for (char16_t& c : path)
        if (std::u16string_view(u"/:*?<>|").find(c) != std::u16string_view::npos) c = u'_';
    return path;
}

RecordStoreFiles::RecordStoreFiles(std::string indexPath, std::string recordSeparator, std::string suffix,
                                   StoreIndex state)
    : m_indexPath(std::move(indexPath)),
      m_recordSeparator(std::move(recordSeparator)),
      m_suffix(std::move(suffix)),
      m_state(std::move(state)) {}

bool RecordStoreFiles::indexExists() const { return host::fs::exists(m_indexPath); }

IndexFile RecordStoreFiles::readIndex() const {
    std::optional<std::vector<uint8_t>> bytes = host::fs::readFile(m_indexPath);
    IndexFile file = inspectIndex(bytes);
    // An index there that cannot be read is as lost as a missing one, but it is not missing.
    if (!bytes) {
        if (std::optional<host::fs::Unreadable> why = host::fs::whyUnreadable(m_indexPath, &file.error);
            why && *why != host::fs::Unreadable::Missing) {
            // Unreadable is set only when the file is there but cannot be read; a missing index
            // keeps inspectIndex's condition.
            file.condition = IndexCondition::Unreadable;
            file.why = *why;
        }
    }
    return file;
}

void RecordStoreFiles::load() {
    // The state comes from the index as decoded, whatever its condition, and is corrected below.
    IndexFile file = readIndex();
    m_state = std::move(file.index);
    // The ids of every entry of the folder that can be a record's, and of the files holding bytes.
    std::set<int32_t> entries;
    for (const std::string& name : host::fs::savedEntryNames(m_indexPath))
        if (std::optional<int32_t> id = recordIdOfName(name); id && *id >= 1) entries.insert(*id);
    std::vector<int32_t> stored;
    for (int32_t id : entries)
        if (recordSize(id).value_or(0) > 0) stored.push_back(id);
    const int32_t indexLast = std::max(m_state.lastId, 0);
    // A cut index holds what it held so far; a damaged one only the ids that have a file.
    if (file.condition == IndexCondition::Damaged) {
        std::set<int32_t> seen;
        std::vector<int32_t> listed;
        for (int32_t id : m_state.ids)
            if (entries.count(id) && seen.insert(id).second) listed.push_back(id);
        m_state = {0, std::move(listed)};
    }
    const std::set<int32_t> listed(m_state.ids.begin(), m_state.ids.end());
    for (int32_t id : stored)
        if (!listed.count(id) && (file.condition != IndexCondition::Whole || id > indexLast)) m_state.ids.push_back(id);
    m_state.lastId = std::max(m_state.lastId, 0);
    // lastId never stays below a listed id, so nextId cannot hand out a listed one.
    for (int32_t id : m_state.ids) m_state.lastId = std::max(m_state.lastId, id);
}

std::string RecordStoreFiles::recordPath(int32_t id) const {
    // Example: id 12 gives the index path, the separator, "12" and the suffix.
    return m_indexPath + m_recordSeparator + std::to_string(id) + m_suffix;
}

bool RecordStoreFiles::contains(int32_t id) const {
    return std::find(m_state.ids.begin(), m_state.ids.end(), id) != m_state.ids.end();
}

bool RecordStoreFiles::writeIndex(const StoreIndex& state) {
    const std::vector<uint8_t> bytes = encodeIndex(state);
    const std::optional<std::vector<uint8_t>> disk = host::fs::readFile(m_indexPath);
    // An identical index on disk is not rewritten, so closing an unchanged store writes nothing.
    if (disk == bytes) return true;
    // A folder in the index's place takes no index, and no record is lost for it: every open finds
    // the records in their files (a deleted one's is empty), as beside a lost index. Its opener
    // tells it by readIndex.
    if (!disk && host::fs::whyUnreadable(m_indexPath) == host::fs::Unreadable::NotAFile) return true;
    if (host::fs::replaceFile(m_indexPath, bytes)) return true;
    mrc_logOnce("record store: cannot write", "record store: cannot write %s", host::fs::realPathForMessages(m_indexPath).c_str());
    return false;
}

// The group is settled first, so the index is never written over a change that is still pending.
bool RecordStoreFiles::writeIndex() { return settleGroup() && writeIndex(m_state); }

bool RecordStoreFiles::writeRecord(int32_t id, const std::vector<uint8_t>& data) {
    if (host::fs::replaceFile(recordPath(id), data)) return true;
    mrc_logOnce("record store: cannot write", "record store: cannot write %s", host::fs::realPathForMessages(recordPath(id)).c_str());
    return false;
}

std::string RecordStoreFiles::groupPath() const { return m_indexPath + m_recordSeparator + "group" + m_suffix; }

bool RecordStoreFiles::applyGroup(const RecordGroup& group) {
    for (const auto& [id, data] : group)
        if ((recordSize(id) != static_cast<int64_t>(data.size()) || read(id) != data) && !writeRecord(id, data))
            return false;
    // The group file is removed only after every record matches, so a stop before this point
    // leaves the change to be applied again.
    if (host::fs::remove(groupPath())) return true;
    mrc_logOnce("record store: cannot remove", "record store: cannot remove %s", host::fs::realPathForMessages(groupPath()).c_str());
    return false;
}

GroupFinish RecordStoreFiles::finishGroup() {
    std::optional<std::vector<uint8_t>> bytes = host::fs::readFile(groupPath());
    if (!bytes) return GroupFinish::None;
    if (std::optional<RecordGroup> group = decodeGroup(*bytes))
        return applyGroup(*group) ? GroupFinish::Finished : GroupFinish::Failed;
    mrc_log("record store: %s is damaged (%zu bytes): removed, its records left as they were",
            host::fs::realPathForMessages(groupPath()).c_str(), bytes->size());
    // A group that fails its checks was never fully written, and every record still holds its old
    // bytes, so the file is dropped without changing anything.
    return host::fs::remove(groupPath()) ? GroupFinish::Dropped : GroupFinish::Failed;
}

bool RecordStoreFiles::settleGroup() { return finishGroup() != GroupFinish::Failed; }

RecordStatus RecordStoreFiles::setGroup(const RecordGroup& group) {
    for (const auto& [id, data] : group)
        if (!contains(id)) return RecordStatus::InvalidId;
    // The index lists every record of the group before the change is made.
    if (!writeIndex()) return RecordStatus::WriteFailed;
    // This write is the commit point: once the group file exists, the change is finished by this
    // call or by a later settle.
    if (!host::fs::replaceFile(groupPath(), encodeGroup(group))) {
        mrc_logOnce("record store: cannot write", "record store: cannot write %s", host::fs::realPathForMessages(groupPath()).c_str());
        return RecordStatus::WriteFailed;
    }
    // An apply failure still returns Ok, because the group file stays and a later settle or open
    // completes it.
    if (!applyGroup(group))
        mrc_log("record store: the change kept in %s is finished at the next open",
                host::fs::realPathForMessages(groupPath()).c_str());
    return RecordStatus::Ok;
}

std::optional<int32_t> RecordStoreFiles::nextId() const {
    // Normally one past the greatest id. Example: lastId 7 and ids {3, 9} give 10.
    int32_t id = std::max(m_state.lastId, 0);
    for (int32_t listed : m_state.ids) id = std::max(id, listed);
    if (id < std::numeric_limits<int32_t>::max()) return id + 1;
    // Every id given out keeps its file (a delete empties it): the lowest without one is free.
    std::set<int32_t> used(m_state.ids.begin(), m_state.ids.end());
    for (const std::string& name : host::fs::savedEntryNames(m_indexPath))
        if (std::optional<int32_t> taken = recordIdOfName(name)) used.insert(*taken);
    int32_t free = 1;
    // used is sorted, so this finds the lowest free id. Example: {1, 2, 4} gives 3.
    for (int32_t taken : used)
        if (taken == free) ++free;
        else if (taken > free) break;
    // nullopt only when every id from 1 to INT32_MAX is in use.
    if (free == std::numeric_limits<int32_t>::max() && used.count(free)) return std::nullopt;
    return free;
}

std::optional<int32_t> RecordStoreFiles::add(const std::vector<uint8_t>& data) {
    std::optional<int32_t> id = nextId();
    if (!id) {
        mrc_log("record store: no record id left in %s", host::fs::realPathForMessages(m_indexPath).c_str());
        return std::nullopt;
    }
    StoreIndex next = m_state;
    next.lastId = std::max(next.lastId, *id);
    next.ids.push_back(*id);
    // The records an open listed again beside a lost index are listed on disk first.
    if (!settleGroup() || (readIndex().condition != IndexCondition::Whole && !writeIndex(m_state))) return std::nullopt;
    if (!writeRecord(*id, data)) return std::nullopt;
    // m_state is still the old state here, so a failure leaves this object unchanged.
    if (!writeIndex(next)) {
        // Unlisted, the file would only hold room the next save needs.
        if (!host::fs::remove(recordPath(*id)))
            mrc_logOnce("record store: cannot remove", "record store: cannot remove %s", host::fs::realPathForMessages(recordPath(*id)).c_str());
        return std::nullopt;
    }
    m_state = std::move(next);
    return id;
}

Relisted RecordStoreFiles::relist(int32_t id, const std::vector<uint8_t>& data) {
    if (contains(id)) return Relisted::FileKept;
    if (!settleGroup()) return Relisted::Failed;
    const std::optional<host::fs::Unreadable> why = whyUnreadable(id);
    // A file that holds bytes, or that exists but cannot be read, is kept rather than overwritten.
    const bool kept = recordSize(id).value_or(0) > 0 || (why && why != host::fs::Unreadable::Missing);
    if (!kept && !writeRecord(id, data)) return Relisted::Failed;
    StoreIndex next = m_state;
    next.lastId = std::max(next.lastId, id);
    // The id goes before the first greater listed id, keeping a sorted list sorted.
    next.ids.insert(std::find_if(next.ids.begin(), next.ids.end(), [id](int32_t listed) { return listed > id; }), id);
    if (!writeIndex(next)) return Relisted::Failed;
    m_state = std::move(next);
    return kept ? Relisted::FileKept : Relisted::Written;
}

RecordStatus RecordStoreFiles::set(int32_t id, const std::vector<uint8_t>& data) {
    if (!contains(id)) return RecordStatus::InvalidId;
    if (!settleGroup()) return RecordStatus::WriteFailed;
    std::optional<std::vector<uint8_t>> old = read(id);
    if (!writeRecord(id, data)) return RecordStatus::WriteFailed;
    // The index is written with the unchanged state, which only writes when the disk differs. On
    // failure the old bytes are put back when they were read, so the record is as before.
    if (writeIndex(m_state)) return RecordStatus::Ok;
    if (old) writeRecord(id, *old);
    return RecordStatus::WriteFailed;
}

bool RecordStoreFiles::remove(int32_t id) {
    // Searched from the end, so with duplicate ids only the last listing is removed.
    auto at = std::find(m_state.ids.rbegin(), m_state.ids.rend(), id);
    if (at == m_state.ids.rend()) return true;
    if (!settleGroup()) return false;
    StoreIndex next = m_state;
    next.ids.erase(next.ids.begin() + (std::prev(at.base()) - m_state.ids.begin()));
    if (!writeIndex(next)) {
        // Perhaps a full disk: the record's own room lets the smaller index be written.
        std::optional<std::vector<uint8_t>> kept = read(id);
        // Fails when the record is already empty, since emptying it would free no room.
        if (!kept || kept->empty() || !writeRecord(id, {})) return false;
        if (!writeIndex(next)) {
            // The record's bytes are restored when the smaller index still cannot be written.
            writeRecord(id, *kept);
            return false;
        }
        m_state = std::move(next);
        return true;
    }
    m_state = std::move(next);
    // The file is emptied, not deleted, so nextId and load still see the id as used; a failure
    // here only logs, because the index no longer lists the id.
    if (!host::fs::replaceFile(recordPath(id), nullptr, 0))
        mrc_logOnce("record store: cannot empty", "record store: cannot empty %s", host::fs::realPathForMessages(recordPath(id)).c_str());
    return true;
}

std::optional<int32_t> RecordStoreFiles::recordIdOfName(std::string_view real) const {
    // Real names as replaceFile gives them: "<index><separator><id><suffix>", in any case.
    std::string name = host::fs::asciiLower(real);
    // Matching ignores ASCII case. Example, for index "idx", separator "_" and suffix ".r": the
    // name "IDX_-12.R" gives -12.
    std::string records = host::fs::asciiLower(devicePathName(m_indexPath)) + host::fs::asciiLower(m_recordSeparator);
    std::string suffix = host::fs::asciiLower(m_suffix);
    if (name.size() <= records.size() + suffix.size() || name.compare(0, records.size(), records) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    std::string_view digits = std::string_view(name).substr(records.size(), name.size() - records.size() - suffix.size());
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    // At most ten digits, so stoll cannot overflow; the range check below then rejects values
    // outside int32.
    if (digits.empty() || digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int64_t id = std::stoll(std::string(digits));
    if (negative) id = -id;
    if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(id);
}

int RecordStoreFiles::removeLeftovers() {
    std::string index = host::fs::asciiLower(devicePathName(m_indexPath));
    std::string group = host::fs::asciiLower(devicePathName(groupPath()));
    // Only temporaries of the index, the group file or names that parse as record ids are removed,
    // so other stores in the same folder are left alone.
    return host::fs::removeLeftoverTemporaries(m_indexPath, [&](std::string_view real) {
        return host::fs::asciiLower(real) == index || host::fs::asciiLower(real) == group ||
               recordIdOfName(real).has_value();
    });
}

bool RecordStoreFiles::destroy() {
    // A change left unfinished is dropped first: the store's records go, not to come back.
    if (host::fs::exists(groupPath()) && !host::fs::remove(groupPath())) {
        mrc_logOnce("record store: cannot remove", "record store: cannot remove %s", host::fs::realPathForMessages(groupPath()).c_str());
        return false;
    }
    std::vector<int32_t> ids = m_state.ids;
    // Failures are ignored here; the loop below empties any record file that still holds bytes.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) remove(*it);
    // Record files no index lists (an add stopped before its index, a damaged index) go too,
    // before the index: a store that starts again at 1 must not meet them.
    bool emptied = true;
    for (const std::string& name : host::fs::savedFileNames(m_indexPath)) {
        std::optional<int32_t> id = recordIdOfName(name);
        if (!id || host::fs::length(recordPath(*id)).value_or(0) == 0) continue;
        if (host::fs::replaceFile(recordPath(*id), nullptr, 0)) continue;
        mrc_logOnce("record store: cannot empty", "record store: cannot empty %s", host::fs::realPathForMessages(recordPath(*id)).c_str());
        emptied = false;
    }
    // The index is emptied only after every record file is empty, so a failed destroy leaves a
    // store that still opens with its index.
    if (emptied && host::fs::replaceFile(m_indexPath, nullptr, 0)) {
        m_state = {};
        return true;
    }
    mrc_logOnce("record store: cannot empty", "record store: cannot empty %s", host::fs::realPathForMessages(m_indexPath).c_str());
    return false;
}

std::optional<std::vector<uint8_t>> RecordStoreFiles::read(int32_t id, std::size_t limit) const {
    // limit caps how many bytes are read from the front of the file.
    return host::fs::readFile(recordPath(id), limit);
}

std::optional<int64_t> RecordStoreFiles::recordSize(int32_t id) const { return host::fs::length(recordPath(id)); }

std::optional<host::fs::Unreadable> RecordStoreFiles::whyUnreadable(int32_t id, int* error) const {
    return host::fs::whyUnreadable(recordPath(id), error);
}

}  // namespace mrc::rms
