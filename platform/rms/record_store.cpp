/*
 * Implements RMS record stores on top of rms::RecordStoreFiles. An open builds the store path from
 * the name, vendor and suite plus file-name string constants. The constructor then finishes any
 * pending group, loads the index and copies its ids into the records Vector as boxed Integers.
 * Each operation builds a fresh RecordStoreFiles from path, lastId and the Vector through files(),
 * lets it write, and copies the new state back only after success, so the object and the disk
 * change together. RecordEnumerationImpl walks the same Vector by position through its store.
 */
#include "platform/rms/record_store.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/log.h"
#include "host/fs/file.h"
#include "host/fs/paths.h"
#include "platform/io/device_path.h"
#include "platform/io/file.h"
#include "platform/rms/record_store_files.h"
#include "runtime/core/application.h"
#include "runtime/core/object_manager.h"
#include "runtime/core/static_class.h"
#include "runtime/lang/numbers.h"
#include "runtime/lang/string.h"
#include "runtime/lang/throwable.h"
#include "runtime/util/library_support.h"
#include "runtime/util/vector.h"

using namespace mrc;
using Store = javax_microedition_rms_RecordStore;
using Enumeration = javax_microedition_rms_RecordEnumerationImpl;

namespace {

std::u16string unitsOf(String* s) {
    // Copies the String's UTF-16 code units unchanged; a null String gives empty text.
    return isNull(s) ? std::u16string() : std::u16string(s->chars, static_cast<std::size_t>(s->count()));
}

// A constant of the file names; a missing table is reported once per use and reads as empty.
std::u16string constantText(int32_t n) {
    // With no StaticClass the constant reads as empty text instead of failing the open.
    StaticClass* statics = ApplicationImpl::getApplication()->staticClass;
    return unitsOf(statics ? statics->getStringConstant(n) : nullptr);
}

// Built again on each call, so every open and every files() call reads the constants as they
// stand.
rms::StoreFileNames fileNames() {
    return {constantText(Store::kSeparatorConstant), constantText(Store::kPrefixConstant),
            constantText(Store::kSuffixConstant), constantText(Store::kRecordSeparatorConstant)};
}

void raiseInvalidId(int32_t id) { raise(kClass_javax_microedition_rms_InvalidRecordIDException, String::valueOfInt(id)); }

void raiseStoreFailure() {
    lib::raiseWithConstant(kClass_javax_microedition_rms_RecordStoreException, Store::kFailureMessageConstant);
}

// A negative count always fits, which lets a record shrink even when no space is left.
bool fits(int64_t numBytes) { return numBytes <= javax_microedition_io_File::kAvailableSize; }

void raiseFull() {
    lib::raiseWithConstant(kClass_javax_microedition_rms_RecordStoreFullException, Store::kFullMessageConstant);
}

// The bytes a change stores: numBytes of data from offset, none for null data. False after
// raising for a range outside the array.
bool recordBytes(ByteArray* data, int32_t offset, int32_t numBytes, std::vector<uint8_t>& out) {
    out.clear();
    if (isNull(data)) return true;
    if (!lib::rangeOk(data, offset, numBytes)) return false;
    const auto* first = reinterpret_cast<const uint8_t*>(data->elements() + offset);
    out.assign(first, first + numBytes);
    return true;
}

// Sizes are summed in 64 bits and capped here. For example, two records of 1,500,000,000 bytes
// report 2147483647 instead of wrapping negative.
int32_t clampToInt(int64_t v) { return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v); }

}  // namespace

// ---- opening --------------------------------------------------------------------------------

Store* Store::openRecordStore(String* name, bool createIfNecessary) {
    // Authmode 0 and writable true only fill the four-argument form, which ignores both.
    return openRecordStore(name, createIfNecessary, 0, true);
}

Store* Store::openRecordStore(String* name, bool createIfNecessary, int32_t, bool) {
    // Vendor and suite get the same constant; storePath chooses the folder by whether either one
    // is empty.
    String* none = lib::constant(kNoNameConstant);
    return openRecordStore(name, none, none, createIfNecessary);
}

Store* Store::openRecordStore(String* name, String* vendorName, String* suiteName) {
    return openRecordStore(name, vendorName, suiteName, false);
}

Store* Store::openRecordStore(String* name, String* vendorName, String* suiteName, bool createIfNecessary) {
    if (lib::isNullReported(name)) return nullptr;
    // The resulting path is the store's name and the message of the not-found exception.
    std::u16string storePath = rms::storePath(fileNames(), unitsOf(name), unitsOf(vendorName), unitsOf(suiteName));
    String* pathString = newString(storePath.data(), static_cast<int32_t>(storePath.size()));
    if (!pathString) return nullptr;
    bool exists = host::fs::exists(io::devicePathOf(storePath));
    if (!exists && !createIfNecessary) {
        raise(kClass_javax_microedition_rms_RecordStoreNotFoundException, pathString);
        return nullptr;
    }
    // exists is passed on so the constructor can refuse only a new store when no space is
    // available.
    Store* store = newObject<Store>();
    if (!store) return nullptr;
    store->RecordStore(pathString, exists);
    // A store refused for a full heap may have found no room for the exception either.
    return lib::exceptionPending() || isNull(store->records) ? nullptr : store;
}

ObjectArray* Store::listRecordStores() {
    return ApplicationImpl::getApplication()->objectManager->newObjectArray(kClass_String, 0);
}

void Store::deleteRecordStore(String* name) {
    // Opening without create raises RecordStoreNotFoundException for an unknown name, and the
    // open's constructor finishes any pending group before destroy runs.
    Store* store = openRecordStore(name, false);
    if (!store) return;
    std::optional<rms::RecordStoreFiles> f;
    if (!store->files(f)) return;
    if (!f->destroy()) raiseStoreFailure();
}

void Store::RecordStore(String* storePath, bool exists) {
    // records and path are set before files() is first used, since files() refuses to work without
    // them.
    records = java_util_Vector::newInstance();
    opened = 1;
    path = storePath;
    lastId = 0;
    std::optional<rms::RecordStoreFiles> own;
    // files() fails only on a null path or Vector; the failure is reported and the store keeps an
    // empty list.
    if (!files(own)) return;
    // A save stopped by a crash leaves its temporary file: only this store's own are removed.
    own->removeLeftovers();
    // Records half replaced by a stopped group are never read, nor written over.
    if (own->finishGroup() == rms::GroupFinish::Failed) {
        // A null Vector makes openRecordStore return null, and makes every later files() call on
        // this object refuse.
        records = nullptr;
        raiseStoreFailure();
        return;
    }
    // A negative available size means no room at all. Only a store that does not yet exist is
    // refused; an existing one still opens so it can be read.
    if (!exists && javax_microedition_io_File::kAvailableSize < 0) {
        raiseFull();
        return;
    }
    // What the index holds, and, beside an index lost or damaged, the record files it lacks.
    own->load();
    const rms::StoreIndex& state = own->state();
    lastId = state.lastId;
    // The Vector receives the loaded ids in the order the index listed them, which is the order
    // later writes of the index keep.
    for (int32_t id : state.ids) {
        auto* boxed = newObject<java_lang_Integer>();
        if (!boxed || lib::isNullReported(records)) break;
        boxed->init(id);
        records->addElement(boxed);
    }
    // A list cut short by a full heap would be written back as the index at the next change,
    // dropping the records it missed: such a store is refused, and never writes.
    if (isNull(records) || records->elementCount != static_cast<int32_t>(state.ids.size())) {
        mrc_log("record store: no room for the %zu ids of %s", state.ids.size(),
                host::fs::realPathForMessages(own->indexPath()).c_str());
        records = nullptr;
        raiseStoreFailure();
    }
}

// ---- the store's files ----------------------------------------------------------------------

bool Store::files(std::optional<rms::RecordStoreFiles>& out) {
    // Builds the files from the object's current state on each call, so the Vector stays the one
    // authority between operations. Example: a Vector of {Integer 3, Integer 5} with lastId 5
    // gives StoreIndex {5, {3, 5}}.
    if (lib::isNullReported(path) || lib::isNullReported(records)) return false;
    rms::StoreIndex state{lastId, {}};
    for (int32_t i = 0; i < records->elementCount; ++i) state.ids.push_back(idAt(i));
    out.emplace(io::devicePathOf(unitsOf(path)), io::devicePathOf(constantText(kRecordSeparatorConstant)),
                io::devicePathOf(constantText(kSuffixConstant)), std::move(state));
    return true;
}

int32_t Store::idAt(int32_t i) {
    // There is no bounds check, so callers must pass i below elementCount. A null element reads as
    // id 0.
    auto* boxed = static_cast<java_lang_Integer*>(records->elementData->elements()[i]);
    return isNull(boxed) ? 0 : boxed->value;
}

int32_t Store::indexOfId(int32_t id) {
    if (isNull(records)) return -1;
    // The search runs from the end, so when an id appears twice the last listing is found; a null
    // Vector gives -1.
    for (int32_t i = records->elementCount - 1; i >= 0; --i)
        if (idAt(i) == id) return i;
    return -1;
}

bool Store::checkListed(int32_t id) {
    if (indexOfId(id) >= 0) return true;
    raiseInvalidId(id);
    return false;
}

rms::IndexFile Store::indexFile() {
    std::optional<rms::RecordStoreFiles> f;
    return files(f) ? f->readIndex() : rms::IndexFile{};
}

std::optional<host::fs::Unreadable> Store::whyUnreadable(int32_t id, int* error) {
    std::optional<rms::RecordStoreFiles> f;
    if (!files(f)) return host::fs::Unreadable::Missing;
    return f->whyUnreadable(id, error);
}

rms::Relisted Store::relistRecord(int32_t id, ByteArray* data) {
    // Checked against the Vector before anything is allocated or written.
    if (indexOfId(id) >= 0) return rms::Relisted::FileKept;
    std::vector<uint8_t> bytes;
    if (!recordBytes(data, 0, isNull(data) ? 0 : data->length, bytes)) return rms::Relisted::Failed;
    // The Integer and one more Vector slot are taken before any file is written, so a successful
    // relist can be mirrored here without a further allocation failing.
    auto* boxed = newObject<java_lang_Integer>();
    if (!boxed || lib::isNullReported(records)) return rms::Relisted::Failed;
    records->ensureCapacity(records->elementCount + 1);
    std::optional<rms::RecordStoreFiles> f;
    if (!files(f)) return rms::Relisted::Failed;
    const rms::Relisted relisted = f->relist(id, bytes);
    if (relisted == rms::Relisted::Failed) {
        raiseStoreFailure();
        return relisted;
    }
    lastId = f->state().lastId;
    boxed->init(id);
    const std::vector<int32_t>& ids = f->state().ids;
    // The position is the id's place in the files' new list, and relist puts the id before the
    // first greater one. Example: ids {2, 7}, relisting 5, gives {2, 5, 7} and index 1 here.
    records->insertElementAt(boxed, static_cast<int32_t>(std::find(ids.begin(), ids.end(), id) - ids.begin()));
    return relisted;
}

void Store::setRecords(const std::vector<std::pair<int32_t, ByteArray*>>& records) {
    // Every id is checked and every array copied before any file is touched, so a bad id or array
    // raises with nothing written.
    rms::RecordGroup group;
    for (const auto& [id, data] : records) {
        if (!checkListed(id)) return;
        group.emplace_back(id, std::vector<uint8_t>());
        if (!recordBytes(data, 0, isNull(data) ? 0 : data->length, group.back().second)) return;
    }
    std::optional<rms::RecordStoreFiles> f;
    if (!files(f)) return;
    if (f->setGroup(group) != rms::RecordStatus::Ok) raiseStoreFailure();
}

// ---- instance operations --------------------------------------------------------------------

void Store::closeRecordStore() {
    std::optional<rms::RecordStoreFiles> f;
    // writeIndex() settles a pending group first, and it skips the write when the disk already
    // holds the same bytes.
    if (files(f) && !f->writeIndex()) raiseStoreFailure();
}

int32_t Store::getNumRecords() { return lib::isNullReported(records) ? 0 : records->size(); }

int32_t Store::getNextRecordID() {
    std::optional<rms::RecordStoreFiles> f;
    if (!files(f)) return 0;
    // nextId does not reserve the id; addRecord asks again when it writes.
    if (std::optional<int32_t> id = f->nextId()) return *id;
    raiseStoreFailure();
    return 0;
}

int32_t Store::getSize() {
    std::optional<rms::RecordStoreFiles> f;
    if (!files(f)) return 0;
    int64_t total = 0;
    // A record whose length cannot be read counts as 0 bytes.
    for (int32_t id : f->state().ids) total += f->recordSize(id).value_or(0);
    return clampToInt(total);
}

int32_t Store::getRecordSize(int32_t id) {
    std::optional<rms::RecordStoreFiles> f;
    if (!checkListed(id) || !files(f)) return 0;
    return clampToInt(f->recordSize(id).value_or(0));
}

int32_t Store::addRecord(ByteArray* data, int32_t offset, int32_t numBytes) {
    // The room check comes first, so an oversized record raises RecordStoreFullException even when
    // its range is also bad.
    if (!fits(numBytes)) {
        raiseFull();
        return 0;
    }
    std::vector<uint8_t> bytes;
    if (!recordBytes(data, offset, numBytes, bytes)) return 0;
    // Everything the object needs is allocated first, so that a record on disk is always listed.
    auto* boxed = newObject<java_lang_Integer>();
    if (!boxed || lib::isNullReported(records)) return 0;
    // Reserving the slot ahead means addElement after the file write needs no allocation that
    // could fail and leave a written record unlisted.
    records->ensureCapacity(records->elementCount + 1);
    std::optional<rms::RecordStoreFiles> f;
    if (!files(f)) return 0;
    std::optional<int32_t> id = f->add(bytes);
    if (!id) {
        raiseStoreFailure();
        return 0;
    }
    // lastId and the Vector change only after the files report the new id as both written and
    // indexed.
    lastId = *id;
    boxed->init(*id);
    records->addElement(boxed);
    return *id;
}

void Store::setRecord(int32_t id, ByteArray* newData, int32_t offset, int32_t numBytes) {
    if (!checkListed(id)) return;
    // Only growth needs room. Example: replacing a 100-byte record with 40 bytes asks fits(-60),
    // which passes.
    if (!fits(int64_t(numBytes) - getRecordSize(id))) {
        raiseFull();
        return;
    }
    std::vector<uint8_t> bytes;
    std::optional<rms::RecordStoreFiles> f;
    if (!recordBytes(newData, offset, numBytes, bytes) || !files(f)) return;
    if (f->set(id, bytes) != rms::RecordStatus::Ok) raiseStoreFailure();
}

void Store::deleteRecord(int32_t id) {
    int32_t at = indexOfId(id);
    std::optional<rms::RecordStoreFiles> f;
    // Unlisted ids and a refused files() return quietly; the Vector entry goes only after the
    // files succeed.
    if (at < 0 || !files(f)) return;
    // A failed write is traced by the files; the record then stays, on disk and here.
    if (f->remove(id)) records->removeElementAt(at);
    else raiseStoreFailure();
}

ByteArray* Store::getRecord(int32_t id) { return getRecordUpTo(id, INT32_MAX); }

ByteArray* Store::getRecordUpTo(int32_t id, int32_t maxLength) {
    std::optional<rms::RecordStoreFiles> f;
    if (!checkListed(id) || !files(f)) return nullptr;
    // A negative maxLength reads as 0 bytes. When the files give no bytes, null is returned
    // without an exception raised here.
    std::optional<std::vector<uint8_t>> bytes = f->read(id, static_cast<std::size_t>(std::max(maxLength, 0)));
    if (!bytes) return nullptr;
    ByteArray* out = ApplicationImpl::getApplication()->objectManager->newByteArray(static_cast<int32_t>(bytes->size()));
    if (isNull(out)) return nullptr;
    if (!bytes->empty()) std::memcpy(out->elements(), bytes->data(), bytes->size());
    return out;
}

int32_t Store::getRecord(int32_t id, ByteArray* buffer, int32_t offset) {
    std::optional<rms::RecordStoreFiles> f;
    if (!checkListed(id) || !files(f)) return 0;
    // A missing file and an empty record both return 0 before the buffer is checked, so a null
    // buffer is not reported in those cases.
    std::vector<uint8_t> bytes = f->read(id).value_or(std::vector<uint8_t>{});
    if (bytes.empty()) return 0;
    if (lib::isNullReported(buffer)) return 0;
    // The test is done in 64 bits so offset plus length cannot overflow. Example: a buffer of 10,
    // offset 8 and 4 bytes gives 12 > 10, which raises with index 10 and leaves the buffer
    // unchanged.
    if (offset < 0 || int64_t(offset) + static_cast<int64_t>(bytes.size()) > buffer->length) {
        lib::raiseArrayIndex(offset < 0 ? offset : buffer->length);
        return 0;
    }
    std::memcpy(buffer->elements() + offset, bytes.data(), bytes.size());
    return static_cast<int32_t>(bytes.size());
}

// The enumeration reads the store's Vector live, so records added or deleted later change what it
// walks.
Enumeration* Store::enumerateRecords(Object*, Object*, bool) { return Enumeration::newInstance(this); }

// ---- javax_microedition_rms_RecordEnumerationImpl -------------------------------------------

Enumeration* Enumeration::newInstance(Store* store) {
    auto* e = newObject<Enumeration>();
    if (e) e->RecordEnumerationImpl(store);
    return e;
}

void Enumeration::RecordEnumerationImpl(Store* owner) {
    store = owner;
    cursor = 0;
}

void* Enumeration::getInterface(int32_t interfaceId) {
    if (interfaceId == kClass_javax_microedition_rms_RecordEnumeration)
        return static_cast<javax_microedition_rms_RecordEnumeration*>(this);
    return Object::getInterface(interfaceId);
}

int32_t Enumeration::numRecords() { return lib::isNullReported(store) ? 0 : store->getNumRecords(); }

void Enumeration::raiseBadCursor() {
    String* number = String::valueOfInt(cursor);
    String* prefix = lib::constant(1);
    // Without the constant the message is the cursor number alone.
    raise(kClass_javax_microedition_rms_InvalidRecordIDException, prefix && number ? prefix->concat(number) : number);
}

bool Enumeration::idAtCursor(int32_t& id) {
    // The bound is the live count, so deletes after creation can put a cursor that was valid out
    // of range.
    if (cursor < 0 || cursor >= numRecords()) {
        raiseBadCursor();
        return false;
    }
    id = store->idAt(cursor);
    return true;
}

// The cursor moves only after the id and any record were fetched, so a failed step leaves it where
// it was.
bool Enumeration::step(int32_t delta, int32_t& id, ByteArray** record) {
    if (!idAtCursor(id)) return false;
    if (record) {
        *record = store->getRecord(id);
        // getRecord returns null both for a missing file and for a failure. Only a pending
        // exception stops the step, so a missing file still advances with a null record.
        if (lib::exceptionPending()) return false;
    }
    cursor += delta;
    return true;
}

ByteArray* Enumeration::nextRecord() {
    int32_t id = 0;
    ByteArray* record = nullptr;
    return step(1, id, &record) ? record : nullptr;
}

int32_t Enumeration::nextRecordId() {
    int32_t id = 0;
    return step(1, id, nullptr) ? id : 0;
}

ByteArray* Enumeration::previousRecord() {
    int32_t id = 0;
    ByteArray* record = nullptr;
    return step(-1, id, &record) ? record : nullptr;
}

int32_t Enumeration::previousRecordId() {
    int32_t id = 0;
    return step(-1, id, nullptr) ? id : 0;
}

// Both tests read the live count or cursor, so they never raise.
bool Enumeration::hasNextElement() { return cursor < numRecords(); }

bool Enumeration::hasPreviousElement() { return cursor > 0; }
