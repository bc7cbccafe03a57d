// The save games: five fixed records in the platform's record store named by string constant
// 108, each with a byte image in a static of Game that is read once, changed in memory and
// written back whole. 16-bit fields are little-endian and read back sign-extended.
//
// Every store access opens the store, does one operation and closes it; a failure is traced
// with its string constant (a write's naming its record) and the game goes on with the images in
// memory. A record file the last check could not read is never written over. A record shorter
// than its layout (a one-byte record never rewritten) restores nothing, and a writer replaces
// such an image with a new one instead of writing past its end.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/world_units.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/save_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject.h"
#include "game/support/byte_reads.h"
#include "game/support/frame_state.h"
#include "game/support/object_checks.h"
#include "host/core/log.h"
#include "host/fs/file.h"
#include "platform/rms/record_store.h"
#include "runtime/core/runtime_access.h"
#include "runtime/lang/string.h"
#include "runtime/lang/throwable.h"

namespace {

using Store = javax_microedition_rms_RecordStore;

constexpr int32_t kSettingsRecord = 1, kGameRecord = 2, kProgressRecord = 4, kStatsRecord = 5;
// Trace constants: the operation, then the close.
constexpr int32_t kReadFailed = 489, kReadCloseFailed = 488;
constexpr int32_t kAddFailed = 487, kAddCloseFailed = 486;
constexpr int32_t kWriteFailed = 491, kWriteCloseFailed = 490;

// Record 1.
constexpr int32_t kBestCompletionAt = 7, kLevelCount = 20;
// Record 2.
constexpr int32_t kDoneBitsAt = 12, kDoneBitsLength = 10, kType29At = 22, kType29Length = 40, kKindsAt = 62,
                  kCountersAt = 107;
constexpr int32_t kGameOverLevel = 99;  // the next level at the game's end
// Record 5.
constexpr int32_t kCountersABCAt = 80, kStatsItemsAt = 83, kStatsFlagsAt = 85, kUpgradesAt = 87, kPlayerPointsAt = 147,
                  kPlayerPointsFilledAt = 149;

// While a check of the saves is on, its one line says what could not be written (the record store
// names the file): the failures are not traced again.
struct Starting {
    Starting() { Game::saves.s_starting = true; }
    ~Starting() { Game::saves.s_starting = false; }
    Starting(const Starting&) = delete;
    Starting& operator=(const Starting&) = delete;
};

// Takes a pending exception, tracing it under the constant; true when there was one. Each class
// of exception is said once a run: a store that cannot be written fails every save alike.
bool caught(int32_t constant) {
    Object* e = mrc::takePendingException();
    if (e == nullptr) return false;
    if (Game::saves.s_starting) return true;
    String* text = mrc::stringConstantOrNull(constant);
    const std::string kind = std::string("saves: ") + mrc::kClassNames[e->classId()];
    // The exception's message says what failed in words; its class only when it has none.
    auto* message = Object::instanceOf(e, mrc::kClass_java_lang_Throwable) ? static_cast<java_lang_Throwable*>(e)->message
                                                                          : nullptr;
    const std::string what = isNull(message) ? mrc::kClassNames[e->classId()] : message->toUtf8();
    const std::string prefix = isNull(text) ? "" : text->toUtf8();
    mrc_logOnce(kind.c_str(), "%s %s", prefix.c_str(), what.c_str());
    return true;
}

// The game's store, created when missing; null (traced under `constant`) when it cannot be opened.
Store* openStore(int32_t constant) {
    String* name = mrc::stringConstant(Game::kStoreNameConstant);
    Store* store = Store::openRecordStore(name, true);
    if (caught(constant) || isNull(store)) return nullptr;
    return store;
}

// False (traced) when the index could not be written.
bool closeStore(Store* store, int32_t constant) {
    store->closeRecordStore();
    return !caught(constant);
}

bool lists(Store* store, int32_t id) {
    for (int32_t i = 0; i < store->getNumRecords(); ++i)
        if (store->idAt(i) == id) return true;
    return false;
}

// ---- byte images ----

void put8(ByteArray* b, int32_t at, int32_t v) { b->elements()[at] = static_cast<int8_t>(v); }
void put16(ByteArray* b, int32_t at, int32_t v) {
    b->elements()[at] = static_cast<int8_t>(v);
    b->elements()[at + 1] = static_cast<int8_t>(v >> 8);
}
// `count` bytes between an image and a table; nothing when the table is shorter.
void copyBytes(ByteArray* from, int32_t fromAt, ByteArray* to, int32_t toAt, int32_t count) {
    if (isNull(from) || isNull(to) || from->length < fromAt + count || to->length < toAt + count) return;
    for (int32_t i = 0; i < count; ++i) to->elements()[toAt + i] = from->elements()[fromAt + i];
}

bool complete(ByteArray* image, int32_t length) { return !isNull(image) && image->length >= length; }

// The cached image when it holds the whole layout, else a new zeroed one (stored in `slot`).
ByteArray* imageFor(ByteArray*& slot, int32_t length, bool fresh) {
    if (fresh || !complete(slot, length)) slot = mrc::newByteArray(length);
    return slot;
}

// The player's sprite instance, or null.
ASpriteInstance* playerSprite() {
    CObject* p = player();
    return p && !isNull(p->m_sprite) ? p->m_sprite : nullptr;
}

// The health a save keeps and a Continue gives back: at least half the points gauge's maximum, as
// the record always held, but never past the end of the health bar. Where the points gauge is
// the larger (the courtyard's 1000 against a bar of 100) that floor alone would hand back five
// bars; a record already holding more comes back full.
int32_t savedHealth(CObject* p, int32_t health) {
    const int32_t floor = p->param(PlayerField::kPointsMax) >> 1;
    return std::min(std::max(health, floor), p->param(PlayerField::kHealthMax));
}

}  // namespace

// ---- store access ----

namespace {

// The bytes a record's readers use; a record is read no further (the rest, bytes a crash
// appended, is dropped at the start: cutToLayout).
int32_t layoutOf(int32_t id) {
    switch (id) {
        case kSettingsRecord: return Game::kSettingsRecordLength;
        case kGameRecord: return Game::kGameRecordLength;
        case kProgressRecord: return Game::kLevelProgressLength;
        case kStatsRecord: return Game::kStatsRecordLength;
        default: return INT32_MAX;
    }
}

}  // namespace

ByteArray* Game::loadSaveData(int32_t id) {
    Store* store = openStore(kReadFailed);
    if (!store) return nullptr;
    // A record the store does not list is not read: a first start's new store lists none, and
    // what a damaged one lacks is told by the start's check of the store (rmsWriteNew).
    const bool listed = lists(store, id);
    caught(kReadFailed);
    ByteArray* data = listed ? store->getRecordUpTo(id, layoutOf(id)) : nullptr;
    if (caught(kReadFailed)) data = nullptr;
    closeStore(store, kReadCloseFailed);
    return isNull(data) ? nullptr : data;
}

namespace {

// Whether the record's file is there but cannot be read (its permissions, a folder in its place).
bool recordUnreadable(int32_t id) {
    Store* store = openStore(kReadFailed);
    if (!store) return false;
    const std::optional<host::fs::Unreadable> why = lists(store, id) ? store->whyUnreadable(id) : std::nullopt;
    closeStore(store, kReadCloseFailed);
    return why && *why != host::fs::Unreadable::Missing;
}

// ---- what a start finds ----

using Note = SaveRecordNote;
using Found = SaveRecordNote::Found;
using Field = SaveRecordNote::Field;

SaveStartNotes& notes() { return Game::saves.s_startNotes; }

bool leftAlone(int32_t id) { return id >= 0 && id < 32 && (notes().leftAlone & (1u << id)) != 0; }

// A new check: what earlier lines of the run said stays said.
void clearNotes() {
    SaveStartNotes& n = notes();
    const uint32_t said = n.saidRecords;
    const bool saidIndex = n.saidIndex;
    n = SaveStartNotes{};
    n.saidRecords = said;
    n.saidIndex = saidIndex;
}

Note& noteOf(int32_t id) { return notes().records[std::clamp(id, 0, SaveStartNotes::kSlots - 1)]; }
bool noted(const Note& n) { return n.found != Found::Nothing || n.notListed; }
bool noted(int32_t id) { return noted(noteOf(id)); }
// What is wrong with the record, unless something is noted already.
void find(int32_t id, Note found) {
    Note& n = noteOf(id);
    if (noted(n) || !noted(found)) return;
    found.done |= n.done;
    n = found;
}
void did(int32_t id, uint16_t done) { noteOf(id).done |= done; }
// The record written whole by its writer: the new record's byte the check gave it goes unsaid.
void rewrote(int32_t id, uint16_t done) {
    Note& n = noteOf(id);
    n.done = static_cast<uint16_t>((n.done & ~(Note::kWrittenAnew | Note::kAdded)) | done);
}

Note finding(Found found, Field field = Field::Level, int32_t value = 0, int32_t of = 0) {
    Note n{};
    n.found = found;
    n.field = field;
    n.value = value;
    n.of = of;
    return n;
}
Note outOfRange(Field field, int32_t value) { return finding(Found::OutOfRange, field, value); }

const char* fieldName(Field field) {
    switch (field) {
        case Field::Level: return "level";
        case Field::PlayMode: return "play mode";
        case Field::NextLevel: return "next level";
        case Field::SavedState: return "saved state";
        case Field::Item: return "item";
        case Field::NextItem: return "next item";
        case Field::SavedGameFlag: return "saved-game flag";
        case Field::Position: return "position";
    }
    return "";
}

std::string foundText(const Note& n) {
    std::string text = n.notListed ? "not listed" : "";
    auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    const std::string value = std::to_string(n.value), of = std::to_string(n.of);
    switch (n.found) {
        case Found::Nothing: break;
        case Found::NoFile: add("no file"); break;
        case Found::NotAFile: add("not a file"); break;
        case Found::CannotRead:
            add(n.value == 0 ? std::string("cannot be read") : "cannot be read (" + std::string(std::strerror(n.value)) + ")");
            break;
        case Found::Empty: add("empty"); break;
        case Found::Cut: add("cut short (" + value + " of " + of + " bytes)"); break;
        case Found::Long: add("longer than its layout (" + value + " of " + of + " bytes)"); break;
        case Found::OutOfRange: add("out of range (" + std::string(fieldName(n.field)) + " " + value + ")"); break;
        case Found::NotUsable:
            switch (n.field) {
                // The data's fault as much as the record's: the line names the entry found missing.
                case Field::Level:
                    add("not usable here (level " + value + ", which the data does not hold: " +
                        Game::levelRecordsEntryOf(n.value) + " is missing or empty)");
                    break;
                case Field::PlayMode: add("not usable here (play mode " + value + " in a level of play mode " + of + ")"); break;
                // The map's size may be the damaged one: the line names its entry.
                default:
                    add("not usable here (position " + value + ", " + of + " outside the level's map: " +
                        Game::mapPackEntryName(n.entry) + ")");
                    break;
            }
            break;
    }
    return text;
}

std::string doneText(uint16_t done) {
    static constexpr std::pair<uint16_t, const char*> kWords[] = {
        {Note::kListedAgain, "listed again"},
        {Note::kNotListedAgain, "could not be listed"},
        {Note::kAdded, "added"},
        {Note::kNotAdded, "could not be added"},
        {Note::kWrittenAnew, "written anew"},
        {Note::kNotWritten, "could not be written"},
        {Note::kCutToLayout, "read up to its layout and written back at its size"},
        {Note::kLeftAlone, "left alone"},
        {Note::kSettingsWritten, "the settings written anew"},
        {Note::kProgressWritten, "the level progress written anew"},
        {Note::kProgressNotWritten, "the level progress could not be written"},
        {Note::kSavedGameLost, "the saved game is lost"},
        {Note::kSettingsNotWritten, "the settings could not be written"},
        {Note::kContinueOff, "Continue is off"},
        {Note::kSavedGameKept, "the saved game in record 2 kept"},
    };
    std::string text;
    for (const auto& [bit, words] : kWords)
        if ((done & bit) != 0) text += std::string(", ") + words;
    return text;
}

// The index as the check found it, when it was not whole: and which records the store found in
// their files beside it.
std::string indexText(const SaveStartNotes& n) {
    using mrc::rms::IndexCondition;
    std::string text = "the index was ";
    switch (n.index) {
        case IndexCondition::Whole:
            if (n.foundCount == 0) return {};
            text += "older than its records";
            break;
        case IndexCondition::Missing: text += "missing"; break;
        case IndexCondition::Empty: text += "empty"; break;
        case IndexCondition::Cut:
            text += "cut short (" + std::to_string(n.indexSize) +
                    (n.indexExpected ? " of " + std::to_string(n.indexExpected) : std::string()) + " bytes)";
            break;
        case IndexCondition::Damaged: text += "damaged (" + std::to_string(n.indexSize) + " bytes)"; break;
        case IndexCondition::Unreadable:
            text = n.indexWhy == host::fs::Unreadable::NotAFile
                       ? "the index was not a file"
                       : "the index could not be read (" + std::string(std::strerror(n.indexError)) + ")";
            break;
    }
    std::string ids;
    for (int32_t i = 0; i < std::min(n.foundCount, SaveStartNotes::kFoundShown); ++i)
        ids += (ids.empty() ? "" : " ") + std::to_string(n.found[i]);
    if (n.foundCount > SaveStartNotes::kFoundShown)
        ids += " and " + std::to_string(n.foundCount - SaveStartNotes::kFoundShown) + " more";
    text += ": " + (n.foundCount == 0 ? std::string("no record found in its files")
                                     : "records " + ids + " found in their files and kept");
    return text + (n.indexWritten ? ", the index written anew" : ", the index could not be written");
}

// The check's notes in words, but for what this run's lines said already; records with the same
// note are said together: "records 4 5: cannot be read (Permission denied), left alone".
std::string notesText(const SaveStartNotes& n) {
    std::string out = n.indexNoted && !n.saidIndex ? indexText(n) : std::string();
    auto unsaid = [&n](int32_t id) { return noted(n.records[id]) && (n.saidRecords & (1u << id)) == 0; };
    for (int32_t id = 1; id < SaveStartNotes::kSlots; ++id) {
        if (!unsaid(id)) continue;
        const Note& note = n.records[id];
        std::string ids = std::to_string(id);
        while (id + 1 < SaveStartNotes::kSlots && unsaid(id + 1) && n.records[id + 1] == note) ids += " " + std::to_string(++id);
        out += (out.empty() ? "" : "; ") + std::string(ids.find(' ') == std::string::npos ? "record " : "records ") + ids +
               ": " + foundText(note) + doneText(note.done);
    }
    return out;
}

// Once a run: the check of a Continue finds what the start found.
void say(const std::string& text) {
    if (text.empty()) return;
    const std::string line = "Saves: " + text;
    mrc_logOnce(line.c_str(), "%s", line.c_str());
}

// The check's one line; what it names is not said again this run.
void sayNotes() {
    SaveStartNotes& n = notes();
    say(notesText(n));
    n.saidIndex = n.saidIndex || n.indexNoted;
    for (int32_t id = 1; id < SaveStartNotes::kSlots && id < 32; ++id)
        if (noted(n.records[id])) n.saidRecords |= 1u << id;
}

bool contains(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Why the record's image cannot be restored: nothing found when it is whole and holds only values
// the game can use. Fields that any value suits (the health, which is kept within the bar;
// counters, which are read capped) are not looked at.
Note lengthDamage(ByteArray* image, int32_t length) {
    if (image->length == 0) return finding(Found::Empty);
    if (image->length < length) return finding(Found::Cut, Field::Level, image->length, length);
    return {};
}

// The levels the records keep a place for (a best completion, 64 bytes of progress).
bool isLevel(int32_t level) { return level >= 0 && level < kLevelCount; }
// The item held is one of the items (play reads its attacks); the next may be none (-1).
bool isItem(int32_t item) { return item >= 0 && item < CObject::kItemCount; }
bool isNextItem(int32_t item) { return item == -1 || isItem(item); }

Note settingsDamage(ByteArray* r) {
    if (Note n = lengthDamage(r, Game::kSettingsRecordLength); noted(n)) return n;
    if (u8(r, 0) > 1) return outOfRange(Field::SavedGameFlag, u8(r, 0));
    if (!isLevel(u8(r, 1))) return outOfRange(Field::Level, u8(r, 1));
    return {};
}

// Whether the level, the play mode and the place of the saved game can be used in this data: a
// level it holds, a play mode of the level's view (its own, or the hang view of a side view, in
// which the game saves too), a place inside the level's map.
Note usableHere(ByteArray* r) {
    const int32_t level = s8(r, 0), mode = u8(r, 2), x = s16(r, 6), y = s16(r, 8);
    const Game::LevelOutline outline = Game::levelOutline(level);
    if (!outline.known) return {};
    if (!outline.held) return finding(Found::NotUsable, Field::Level, level);
    const bool sideView = outline.playMode == PlayMode::kSideView;
    if (outline.playMode >= 0 && mode != outline.playMode && !(sideView && mode == PlayMode::kHangView))
        return finding(Found::NotUsable, Field::PlayMode, mode, outline.playMode);
    if (outline.width > 0 && (x < 0 || y < 0 || x >= outline.width || y >= outline.height)) {
        Note n = finding(Found::NotUsable, Field::Position, x, y);
        n.entry = outline.mapSizeEntry;
        return n;
    }
    return {};
}

Note gameDamage(ByteArray* r) {
    if (Note n = lengthDamage(r, Game::kGameRecordLength); noted(n)) return n;
    if (!isLevel(s8(r, 0))) return outOfRange(Field::Level, s8(r, 0));
    if (u8(r, 2) > PlayMode::kHangView) return outOfRange(Field::PlayMode, u8(r, 2));
    if (!isLevel(u8(r, 3)) && u8(r, 3) != kGameOverLevel) return outOfRange(Field::NextLevel, u8(r, 3));
    if (u8(r, 4) >= Game::kStateSlots) return outOfRange(Field::SavedState, u8(r, 4));
    if (!isItem(s8(r, 5))) return outOfRange(Field::Item, s8(r, 5));
    return usableHere(r);
}

Note progressDamage(ByteArray* r) { return lengthDamage(r, Game::kLevelProgressLength); }

Note statsDamage(ByteArray* r) {
    if (Note n = lengthDamage(r, Game::kStatsRecordLength); noted(n)) return n;
    if (!isItem(s8(r, kStatsItemsAt))) return outOfRange(Field::Item, s8(r, kStatsItemsAt));
    if (!isNextItem(s8(r, kStatsItemsAt + 1))) return outOfRange(Field::NextItem, s8(r, kStatsItemsAt + 1));
    return {};
}

// A record of one byte is a new one, not yet written by its writer.
bool isNewRecord(ByteArray* r) { return !isNull(r) && r->length == 1; }

// Said once a run by a reader that meets a record it cannot restore: the start's check does not
// see what changes later in a run.
void sayNotRestored(int32_t id, const Note& damage, const char* what) {
    say("record " + std::to_string(id) + ": " + foundText(damage) + ", " + what);
}

// A record longer than its layout (bytes a crash appended): read up to its layout and written
// back at its size, so that no later start or save carries the rest.
void cutToLayout(int32_t id, int32_t layout) {
    if (leftAlone(id)) return;
    Store* store = openStore(kReadFailed);
    if (!store) return;
    const int32_t size = lists(store, id) ? store->getRecordSize(id) : 0;
    ByteArray* cut = size > layout && !caught(kReadFailed) ? store->getRecordUpTo(id, layout) : nullptr;
    if (!caught(kReadFailed) && lengthOf(cut) == layout) {
        store->setRecord(id, cut, 0, layout);
        Note note = finding(Found::Long, Field::Level, size, layout);
        note.done = mrc::takePendingException() == nullptr ? Note::kCutToLayout : Note::kNotWritten;
        find(id, note);
    }
    closeStore(store, kReadCloseFailed);
}

}  // namespace

bool Game::rmsWriteNew(int32_t count) {
    clearNotes();
    SaveStartNotes& notes = ::notes();
    if (count <= 0 || count >= SaveStartNotes::kSlots) return count <= 0;
    Store* store = openStore(kAddFailed);
    if (!store) return false;
    // An open lists again the records of an index lost beside them (the store's own mending): the
    // index on disk is still the one it found.
    const mrc::rms::IndexFile index = store->indexFile();
    std::vector<int32_t> found;
    for (int32_t i = 0; i < store->getNumRecords(); ++i)
        if (!contains(index.index.ids, store->idAt(i))) found.push_back(store->idAt(i));
    // A store that lists nothing and never gave out an id is a first start's, or one stopped before
    // its first record: filling it is no news.
    using mrc::rms::IndexCondition;
    const bool fresh = found.empty() && store->getNumRecords() == 0 &&
                       (index.condition == IndexCondition::Missing ||
                        (index.condition == IndexCondition::Whole && index.index.lastId == 0));
    ByteArray* bytes = saves.s_oneByte;
    const int32_t length = isNull(bytes) ? 0 : bytes->length;
    bool mended = true;
    // What keeps a record file from being read: left alone, whether the store lists it or not.
    auto unreadable = [&](int32_t id, host::fs::Unreadable why, int error) {
        notes.leftAlone |= 1u << id;
        return why == host::fs::Unreadable::NotAFile ? finding(Found::NotAFile)
                                                     : finding(Found::CannotRead, Field::Level, error);
    };
    for (int32_t id = 1; id <= count; ++id) {
        Note& note = noteOf(id);
        int error = 0;
        const std::optional<host::fs::Unreadable> why = store->whyUnreadable(id, &error);
        if (!lists(store, id) && why && why != host::fs::Unreadable::Missing) {
            // Listed again as it is: nothing is written over it.
            store->relistRecord(id, bytes);
            const bool done = !caught(kAddFailed);
            note = unreadable(id, *why, error);
            note.notListed = true;
            note.done = (done ? Note::kListedAgain : Note::kNotListedAgain) | Note::kLeftAlone;
            mended = mended && done;
            continue;
        }
        if (!lists(store, id)) {
            // The id the store gives next is added; any other is listed again under its id.
            const bool next = store->getNextRecordID() == id;
            caught(kAddFailed);
            bool done = false;
            uint16_t how = Note::kAdded;
            if (next) {
                done = store->addRecord(bytes, 0, length) == id;
            } else {
                const mrc::rms::Relisted relisted = store->relistRecord(id, bytes);
                how = relisted == mrc::rms::Relisted::FileKept ? Note::kListedAgain : Note::kWrittenAnew;
                done = relisted != mrc::rms::Relisted::Failed;
            }
            if (caught(kAddFailed)) done = false;
            if (!fresh) {
                note = Note{};
                note.notListed = true;
                note.done = done ? how : static_cast<uint16_t>(Note::kNotAdded);
            }
            mended = mended && done;
            continue;
        }
        if (!why) continue;
        if (*why != host::fs::Unreadable::Missing) {
            note = unreadable(id, *why, error);
            note.done = Note::kLeftAlone;
            continue;
        }
        // A file removed by hand while the index lists it: the record it held is lost.
        store->setRecord(id, bytes, 0, length);
        const bool written = !caught(kWriteFailed);
        note = finding(Found::NoFile);
        note.done = written ? Note::kWrittenAnew : Note::kNotWritten;
        mended = mended && written;
    }
    // A folder in the index's place takes no index: the store then finds the records at every open.
    const bool closed = closeStore(store, kAddCloseFailed) && store->indexFile().why != host::fs::Unreadable::NotAFile;
    if (!found.empty() || (index.condition != IndexCondition::Missing && index.condition != IndexCondition::Whole)) {
        notes.indexNoted = true;
        notes.indexWritten = closed;
        notes.index = index.condition;
        notes.indexWhy = index.why;
        notes.indexError = index.error;
        notes.indexSize = static_cast<int32_t>(std::min<std::size_t>(index.size, INT32_MAX));
        notes.indexExpected = static_cast<int32_t>(std::min<std::size_t>(index.expected, INT32_MAX));
        notes.foundCount = static_cast<int32_t>(found.size());
        for (std::size_t i = 0; i < found.size() && i < std::size(notes.found); ++i) notes.found[i] = found[i];
    }
    return mended && closed;
}

namespace {

// Whether a save may write the record: never over a file the last check could not read (a rename
// replaces a file one cannot read, and one readable since holds what this run never read): that
// check's line said so. Once nothing is there any more, the record is written.
bool writable(Store* store, int32_t id) {
    if (!leftAlone(id)) return true;
    if (store->whyUnreadable(id) != host::fs::Unreadable::Missing) return false;
    notes().leftAlone &= ~(1u << id);
    return true;
}

// The records that a save could not write are said once a run each, by their ids (the store's
// own line names the file); a check's failures are said in its line. A folder the launcher found
// unusable has said so: then the line is a debug line ("saves: " kinds).
void sayUnwritten(std::vector<int32_t> ids) {
    GameSaveStatics& saves = Game::saves;
    if (saves.s_starting) return;
    std::sort(ids.begin(), ids.end());
    std::string named;
    int32_t count = 0;
    for (int32_t id : ids) {
        const uint32_t bit = id >= 0 && id < 32 ? 1u << id : 0;
        if ((saves.s_unwrittenSaid & bit) != 0) continue;
        saves.s_unwrittenSaid |= bit;
        named += (named.empty() ? "" : " ") + std::to_string(id);
        ++count;
    }
    if (count == 0) return;
    const std::string kind = "saves: records " + named + " not written";
    mrc_logOnce(kind.c_str(), "Saves: record%s %s: could not be written", count > 1 ? "s" : "", named.c_str());
}

}  // namespace

bool Game::rmsWrite(int32_t id, ByteArray* data) {
    if (isNull(data)) return false;
    Store* store = openStore(kWriteFailed);
    if (!store) return false;
    if (!writable(store, id)) {
        closeStore(store, kWriteCloseFailed);
        return false;
    }
    store->setRecord(id, data, 0, data->length);
    const bool written = mrc::takePendingException() == nullptr;
    if (!written) sayUnwritten({id});
    closeStore(store, kWriteCloseFailed);
    return written;
}

namespace {

// The records' images written as one change of the store: all of them, or none; a record whose
// file a save may not write over is left out, and so is an image lost to a full heap. The ids
// written, as bits.
uint32_t rmsWriteTogether(std::initializer_list<int32_t> ids) {
    Store* store = openStore(kWriteFailed);
    if (!store) return 0;
    auto image = [](int32_t id) {
        GameSaveStatics& s = Game::saves;
        return id == kSettingsRecord ? s.s_settingsRecord
               : id == kGameRecord   ? s.s_gameRecord
               : id == kProgressRecord ? s.s_levelProgressRecord
                                       : s.s_statsRecord;
    };
    std::vector<std::pair<int32_t, ByteArray*>> records;
    std::vector<int32_t> included;
    uint32_t bits = 0;
    for (int32_t id : ids) {
        if (isNull(image(id)) || !writable(store, id)) continue;
        records.emplace_back(id, image(id));
        included.push_back(id);
        bits |= 1u << id;
    }
    store->setRecords(records);
    const bool written = mrc::takePendingException() == nullptr;
    if (!written) sayUnwritten(included);
    closeStore(store, kWriteCloseFailed);
    return written ? bits : 0;
}

// Whether a save may write the record now (see writable).
bool mayWrite(int32_t id) {
    if (!leftAlone(id)) return true;
    Store* store = openStore(kWriteFailed);
    if (!store) return false;
    const bool may = writable(store, id);
    closeStore(store, kWriteCloseFailed);
    return may;
}

}  // namespace

bool Game::savedGameUnreadable() { return leftAlone(kGameRecord); }

// ---- start values ----

void Game::initWorldStatics() {
    saves.s_saveEnabled = true;
    saves.s_oneByte = mrc::newByteArray(1);
    createLevelObjects();
    paintStatics.s_sceneEffect = mrc::newIntArray(17);
}

// ---- readers ----

void Game::initSaveData() {
    // Every start first makes sure the store lists the five records the writers address by id,
    // and learns which it cannot read, before anything reads them.
    const Starting starting;
    if (saves.s_saveEnabled || isNull(saves.s_settingsRecord)) rmsWriteNew(kRecordCount);
    else clearNotes();
    if (saves.s_saveEnabled)
        for (const int32_t id : {kSettingsRecord, kGameRecord, kProgressRecord, kStatsRecord}) cutToLayout(id, layoutOf(id));
    // What is wrong with a record read, noted unless the check found worse; a new record's one
    // byte is no damage.
    auto damaged = [&](int32_t id, ByteArray* r, Note (*damage)(ByteArray*)) {
        const Note found = isNull(r) || isNewRecord(r) ? Note{} : damage(r);
        find(id, found);
        return noted(found);
    };
    auto read = [](int32_t id, ByteArray* cached) { return saves.s_saveEnabled ? loadSaveData(id) : cached; };
    // What keeps record 2 from being continued: nothing for a whole record the game can use here.
    auto gameNote = [](ByteArray* game) { return isNull(game) ? finding(Found::CannotRead) : gameDamage(game); };
    // Continue from record 2, when record 1 cannot tell.
    auto offer = [](ByteArray* game) {
        tables.s_hasSavedGame = 1;
        stateStatics.s_currentLevel = s8(game, 0);
    };

    if (saves.s_saveEnabled) saves.s_settingsRecord = loadSaveData(kSettingsRecord);
    ByteArray* r = saves.s_settingsRecord;
    const bool settingsDamaged = damaged(kSettingsRecord, r, settingsDamage);
    if (complete(r, kSettingsRecordLength) && !settingsDamaged) {
        tables.s_hasSavedGame = s8(r, 0);
        stateStatics.s_currentLevel = u8(r, 1);
        saves.s_reservedByte = s8(r, 2);
        JArray::setByte(flowStatics.s_settings, 0, s8(r, 3));
        tables.s_mapLocation = s8(r, 4);
        saves.s_openLevelSelect = s8(r, 5);
        saves.s_firstRunDone = s8(r, 6) == 1;
        copyBytes(r, kBestCompletionAt, flowStatics.s_bestCompletion, 0, kLevelCount);
        // "Continue" only over a game record that can be restored. One lost is said so in the
        // settings, and left as it is; one that cannot be read is left with the settings, for a
        // start that can read it.
        if (tables.s_hasSavedGame == 1 && saves.s_saveEnabled) {
            if (const Note damage = gameNote(loadSaveData(kGameRecord)); noted(damage)) {
                find(kGameRecord, damage);
                tables.s_hasSavedGame = 0;
                if (!leftAlone(kGameRecord)) {
                    did(kGameRecord, Note::kSavedGameLost);
                    if (!writeSettingsRecord()) did(kGameRecord, Note::kSettingsNotWritten);
                }
                did(kGameRecord, Note::kContinueOff);
            }
        }
    } else if (!leftAlone(kSettingsRecord)) {
        // A first start, or the settings lost: written from the statics. A saved game that record 2
        // holds whole stays reachable; one it holds damaged is said lost.
        ByteArray* game = read(kGameRecord, saves.s_gameRecord);
        const Note damage = isNull(game) || isNewRecord(game) ? finding(Found::Empty) : gameDamage(game);
        const bool kept = !noted(damage);
        if (kept) offer(game);
        if (kept && isNewRecord(r)) find(kSettingsRecord, lengthDamage(r, kSettingsRecordLength));
        const bool written = writeSettingsRecord();
        if (noted(kSettingsRecord)) {
            rewrote(kSettingsRecord, written ? Note::kSettingsWritten : Note::kSettingsNotWritten);
            if (kept) did(kSettingsRecord, Note::kSavedGameKept);
        }
        if (!kept && !isNull(game) && !isNewRecord(game)) {
            find(kGameRecord, damage);
            did(kGameRecord, Note::kSavedGameLost);
        }
    } else if (ByteArray* game = read(kGameRecord, saves.s_gameRecord); !noted(gameNote(game))) {
        offer(game);
        did(kSettingsRecord, Note::kSavedGameKept);
    }

    // The progress is written anew when it is not whole (a first start's, silently); the
    // statistics lost become a new record, which the level set-up fills.
    if (!leftAlone(kProgressRecord)) {
        ByteArray* progress = read(kProgressRecord, saves.s_levelProgressRecord);
        damaged(kProgressRecord, progress, progressDamage);
        if (!complete(progress, kLevelProgressLength)) {
            saves.s_levelProgressRecord = nullptr;
            const bool written = writeLevelProgress();
            if (noted(kProgressRecord)) rewrote(kProgressRecord, written ? Note::kProgressWritten : Note::kProgressNotWritten);
        }
    }
    if (!leftAlone(kStatsRecord) && saves.s_saveEnabled && damaged(kStatsRecord, loadSaveData(kStatsRecord), statsDamage))
        did(kStatsRecord, rmsWrite(kStatsRecord, saves.s_oneByte) ? Note::kWrittenAnew : Note::kNotWritten);
    sayNotes();
}

void Game::loadRecordOptions() {
    saves.s_settingsRecord = loadSaveData(kSettingsRecord);
    if (complete(saves.s_settingsRecord, kSettingsRecordLength))
        copyBytes(saves.s_settingsRecord, kBestCompletionAt, flowStatics.s_bestCompletion, 0, kLevelCount);
}

void Game::loadRecordProgress() {
    if (saves.s_saveEnabled) saves.s_levelProgressRecord = loadSaveData(kProgressRecord);
    if (complete(saves.s_levelProgressRecord, kLevelProgressLength))
        copyBytes(saves.s_levelProgressRecord, 0, flowStatics.s_levelProgress, 0, kLevelProgressLength);
}

void Game::loadSavedGame(bool headerOnly) {
    if (saves.s_saveEnabled) saves.s_gameRecord = loadSaveData(kGameRecord);
    ByteArray* r = saves.s_gameRecord;
    if (!complete(r, kGameRecordLength)) return;
    // Not one field of a record out of range is used: the start offers no Continue over it, and a
    // save that failed since may have left it.
    if (const Note damage = gameDamage(r); noted(damage)) {
        sayNotRestored(kGameRecord, damage, "the saved game is not restored");
        return;
    }
    stateStatics.s_currentLevel = s8(r, 0);
    saves.s_resumeIndex = u8(r, 1);
    stateStatics.s_playMode = u8(r, 2);
    saves.s_nextLevel = u8(r, 3);
    saves.s_savedState = u8(r, 4);
    objects.s_currentItem = s8(r, 5);
    if (headerOnly) return;

    if (CObject* p = player()) {
        if (ASpriteInstance* s = playerSprite()) {
            s->x = s16(r, 6) << kFixed;
            s->y = s16(r, 8) << kFixed;
        }
        // The bar's end as play will have it: the counters of record 5 are back, and the level
        // start has not yet sized the gauges from them.
        computeViewCenter();
        p->setParam(PlayerField::kHealth, savedHealth(p, s16(r, 10) << kFixed));
    }

    // One bit per switchable object: 80 objects at most, and no more than the level has.
    copyBytes(r, kDoneBitsAt, flowStatics.s_doneObjectBits, 0, kDoneBitsLength);
    for (int32_t i = 0; i < kDoneBitsLength; ++i) {
        const int32_t bits = u8(r, kDoneBitsAt + i);
        for (int32_t b = 0; b < 8; ++b) {
            const int32_t index = 8 * i + b;
            if ((bits & (1 << b)) == 0 || index >= saves.s_switchableCount) continue;
            auto* o = objectAtOrNull(objects.s_type5Objects, index);
            if (isNull(o)) continue;
            o->setParam(CObject::PARAM_STATE, 5);
            o->setParam(CObject::PARAM_SUBSTATE, 2);
            o->releaseTimers();
        }
    }

    // The values of the first 40 type-29 objects.
    copyBytes(r, kType29At, flowStatics.s_type29Values, 0, kType29Length);
    ObjectArray* list = objects.s_scriptObjects;
    for (int32_t i = 0, k = 0; !isNull(list) && i < list->length && k < kType29Length; ++i) {
        auto* o = static_cast<CObject*>(list->elements()[i]);
        if (isNull(o) || o->m_type != ObjectType::kAmbushSquad) continue;
        const int32_t v = s8(r, kType29At + k++);
        o->setParam(AmbushSquadField::kSent, v);
        o->setParam(AmbushSquadField::kDown, v);
    }

    for (int32_t i = 0; i < kKindCount; ++i) {
        JArray::setByte(stateStatics.kindCounts, i, s8(r, kKindsAt + 3 * i));
        JArray::setShort(stateStatics.kindIndex, i, s16(r, kKindsAt + 3 * i + 1));
    }
    copyBytes(r, kCountersAt, stateStatics.savedCounters, 0, kSavedCounterCount);
}

void Game::loadAndApplyProgressRecord() {
    if (saves.s_saveEnabled) saves.s_statsRecord = loadSaveData(kStatsRecord);
    ByteArray* r = saves.s_statsRecord;
    const Note damage = complete(r, kStatsRecordLength) ? statsDamage(r) : Note{};
    if (!complete(r, kStatsRecordLength) || noted(damage)) {
        // Replaced with the values in play; but a file that cannot be read is left for a start
        // that can read it.
        if (noted(damage)) sayNotRestored(kStatsRecord, damage, "the statistics written anew");
        if (isNull(r) && saves.s_saveEnabled && recordUnreadable(kStatsRecord)) return;
        saveGameState(true);
        return;
    }
    for (int32_t i = 0; i < kFlagListLength; ++i) JArray::setInt(tables.s_flagList, i, s16(r, 2 * i));
    tables.s_counterA = u8(r, kCountersABCAt);
    tables.s_counterB = u8(r, kCountersABCAt + 1);
    tables.s_counterC = u8(r, kCountersABCAt + 2);
    objects.s_currentItem = s8(r, kStatsItemsAt);
    objects.s_nextItem = s8(r, kStatsItemsAt + 1);
    if (JArray::getByte(flowStatics.s_settings, 4) == 2)
        setAllAbilityFlags();
    else
        objects.s_playerFlags = s16(r, kStatsFlagsAt);
    if (JArray::getByte(flowStatics.s_settings, 6) == 2) {
        tables.s_counterA = tables.s_counterB = 20;
        objects.s_playerFlags |= CObject::kPendingB | CObject::kPendingA | CObject::kPendingC;
        CObject::commitPendingFlags();
    }
    for (int32_t k = 0; k < kUpgradeKinds; ++k)
        for (int32_t c = 0; c < kUpgradeColumns; ++c)
            setUpgradeShort(k, c, s16(r, kUpgradesAt + 2 * (k * kUpgradeColumns + c)));
    if (CObject* p = player()) {
        p->setParam(PlayerField::kPoints, s16(r, kPlayerPointsAt) << kFixed);
        p->setParam(PlayerField::kPointsFilled,
                    JArray::getByte(flowStatics.s_settings, 5) == 2 ? 99 : s16(r, kPlayerPointsFilledAt));
    }
}

// ---- writers ----

bool Game::writeSettingsRecord() {
    ByteArray* r = imageFor(saves.s_settingsRecord, kSettingsRecordLength, false);
    if (isNull(r)) return false;
    put8(r, 0, tables.s_hasSavedGame);
    put8(r, 1, stateStatics.s_currentLevel);
    put8(r, 2, saves.s_reservedByte);
    put8(r, 3, JArray::getByte(flowStatics.s_settings, 0));
    put8(r, 4, tables.s_mapLocation);
    put8(r, 5, saves.s_openLevelSelect);
    put8(r, 6, saves.s_firstRunDone ? 1 : 0);
    copyBytes(flowStatics.s_bestCompletion, 0, r, kBestCompletionAt, kLevelCount);
    return !saves.s_saveEnabled || rmsWrite(kSettingsRecord, r);
}

void Game::writeBestCompletion() {
    ByteArray* r = saves.s_settingsRecord;
    if (!complete(r, kSettingsRecordLength)) return;
    copyBytes(flowStatics.s_bestCompletion, 0, r, kBestCompletionAt, kLevelCount);
    rmsWrite(kSettingsRecord, r);
}

bool Game::writeLevelProgress() {
    if (!complete(saves.s_levelProgressRecord, kLevelProgressLength)) {
        imageFor(saves.s_levelProgressRecord, kLevelProgressLength, true);
        clearByteTable();
    }
    ByteArray* r = saves.s_levelProgressRecord;
    if (isNull(r)) return false;
    copyBytes(flowStatics.s_levelProgress, 0, r, 0, kLevelProgressLength);
    return !saves.s_saveEnabled || rmsWrite(kProgressRecord, r);
}

void Game::saveGameState(bool fresh) {
    ByteArray* r = imageFor(saves.s_statsRecord, kStatsRecordLength, fresh);
    if (isNull(r)) return;
    for (int32_t i = 0; i < kFlagListLength; ++i) put16(r, 2 * i, JArray::getInt(tables.s_flagList, i));
    put8(r, kCountersABCAt, tables.s_counterA);
    put8(r, kCountersABCAt + 1, tables.s_counterB);
    put8(r, kCountersABCAt + 2, tables.s_counterC);
    put8(r, kStatsItemsAt, objects.s_currentItem);
    put8(r, kStatsItemsAt + 1, objects.s_nextItem);
    put16(r, kStatsFlagsAt, objects.s_playerFlags);
    for (int32_t k = 0; k < kUpgradeKinds; ++k)
        for (int32_t c = 0; c < kUpgradeColumns; ++c)
            put16(r, kUpgradesAt + 2 * (k * kUpgradeColumns + c), getUpgradeShort(k, c));
    if (CObject* p = player()) {
        put16(r, kPlayerPointsAt, p->param(PlayerField::kPoints) >> kFixed);
        put16(r, kPlayerPointsFilledAt, p->param(PlayerField::kPointsFilled));
    }
    if (saves.s_saveEnabled) rmsWrite(kStatsRecord, r);
}

void Game::syncSaveData(bool fresh, bool headerOnly) {
    saves.s_lastSaveStored = false;
    if (fresh || !complete(saves.s_gameRecord, kGameRecordLength)) {
        imageFor(saves.s_gameRecord, kGameRecordLength, true);
        if (CObject* p = player()) p->setParam(PlayerField::kPoints, 0);
        clearSavedObjectBytes();
    }
    ByteArray* r = saves.s_gameRecord;
    if (isNull(r)) return;
    put8(r, 0, stateStatics.s_currentLevel);
    put8(r, 1, saves.s_resumeIndex);
    put8(r, 2, stateStatics.s_playMode);
    put8(r, 3, saves.s_nextLevel);
    put8(r, 4, overlayStatics.s_gameState);
    put8(r, 5, objects.s_currentItem);

    if (!headerOnly) {
        // Without a player, bytes 6-11 keep what they hold.
        if (CObject* p = player()) {
            if (ASpriteInstance* s = playerSprite()) {
                put16(r, 6, s->x >> kFixed);
                put16(r, 8, s->y >> kFixed);
            }
            put16(r, 10, savedHealth(p, p->param(PlayerField::kHealth)) >> kFixed);
        }

        // Bits are only ever added; the record holds 80 objects.
        ByteArray* done = flowStatics.s_doneObjectBits;
        ObjectArray* switchables = objects.s_type5Objects;
        const int32_t bitCount = 8 * kDoneBitsLength;
        for (int32_t i = 0; !isNull(switchables) && !isNull(done) && i < switchables->length && i < bitCount; ++i) {
            auto* o = static_cast<CObject*>(switchables->elements()[i]);
            if (isNull(o) || o->param(CObject::PARAM_STATE) != 5 || o->param(CObject::PARAM_SUBSTATE) != 2) continue;
            JArray::setByte(done, i >> 3, JArray::getByte(done, i >> 3) | (1 << (i & 7)));
        }
        copyBytes(done, 0, r, kDoneBitsAt, kDoneBitsLength);

        // The values of the first 40 type-29 objects.
        ObjectArray* list = objects.s_scriptObjects;
        for (int32_t i = 0, k = 0; !isNull(list) && i < list->length && k < kType29Length; ++i) {
            auto* o = static_cast<CObject*>(list->elements()[i]);
            if (isNull(o) || o->m_type != ObjectType::kAmbushSquad) continue;
            JArray::setByte(flowStatics.s_type29Values, k++, o->param(AmbushSquadField::kDown));
        }
        copyBytes(flowStatics.s_type29Values, 0, r, kType29At, kType29Length);

        for (int32_t i = 0; i < kKindCount; ++i) {
            put8(r, kKindsAt + 3 * i, JArray::getByte(stateStatics.kindCounts, i));
            put16(r, kKindsAt + 3 * i + 1, JArray::getShort(stateStatics.kindIndex, i));
        }
        copyBytes(stateStatics.savedCounters, 0, r, kCountersAt, kSavedCounterCount);
    }

    // One save is one change of the store: the writers only rebuild their images, which are then
    // written together, all or none. Only a game record that reached the store is offered to
    // continue.
    const bool saving = saves.s_saveEnabled;
    const bool savingGame = saving && mayWrite(kGameRecord);
    const int32_t hadSavedGame = tables.s_hasSavedGame;
    if (savingGame) tables.s_hasSavedGame = 1;
    saves.s_saveEnabled = false;
    writeSettingsRecord();
    if (!headerOnly) {
        writeLevelProgress();
        saveGameState(fresh);
    }
    saves.s_saveEnabled = saving;
    const uint32_t written =
        !saving ? 0
                : headerOnly ? rmsWriteTogether({kGameRecord, kSettingsRecord})
                             : rmsWriteTogether({kGameRecord, kSettingsRecord, kProgressRecord, kStatsRecord});
    saves.s_lastSaveStored = (written & (1u << kGameRecord)) != 0;
    if (!saves.s_lastSaveStored && savingGame) {
        tables.s_hasSavedGame = hadSavedGame;
        if (complete(saves.s_settingsRecord, kSettingsRecordLength)) put8(saves.s_settingsRecord, 0, hadSavedGame);
    }
}

void Game::resetSaveData() {
    // One change of the store, as a save is: the writers rebuild the images, written together.
    const bool saving = saves.s_saveEnabled;
    saves.s_saveEnabled = false;
    ByteArray* best = flowStatics.s_bestCompletion;
    if (!isNull(best))
        for (int32_t i = 0; i < best->length; ++i) best->elements()[i] = 0;
    stateStatics.s_playMode = PlayMode::kTopView;
    saves.s_settingsRecord = nullptr;
    saves.s_statsRecord = nullptr;
    resetStatistics();
    tables.s_hasSavedGame = 0;
    saves.s_gameRecord = nullptr;
    tables.s_mapLocation = 0;
    saves.s_openLevelSelect = 0;
    writeSettingsRecord();
    saves.s_levelProgressRecord = nullptr;
    writeLevelProgress();
    saves.s_saveEnabled = saving;
    if (saving) rmsWriteTogether({kSettingsRecord, kProgressRecord, kStatsRecord});
}
