// The location screen (game state 18): the linked locations of definition set 20, a marker at the
// selected one, and the entries of the path that are reached. The loader's last action of preset
// script 18 sets it up; the state's own update and paint are the information page's.
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/game.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/state_statics.h"
#include "game/world/level_data_statics.h"
#include "host/core/log.h"
#include "runtime/core/arrays.h"
#include "runtime/core/data_faults.h"

namespace {

// Definition set 20 supplies the location records and layout 20 the screen's elements; the two are
// separate ids that share a value.
constexpr int32_t kLocationSet = 20, kLayout = 20;
constexpr int32_t kMarkerSlot = 13, kMarkerAnim = 7;
// Indexes into each location record; kLink holds another location's id until linkMapLocations
// rewrites it as that location's index in the list.
constexpr int32_t kId = 0, kX = 1, kY = 2, kLink = 3, kLinkedFrom = 4, kReached = 5;
// Layout elements: the path entries run from 2 to 14, while 16 and 17 are hints shown only in
// location mode.
constexpr int32_t kFirstPathEntry = 2, kLastPathEntry = 14, kHintA = 16, kHintB = 17;

ObjectArray* locations() { return Game::layouts.s_defExtraRecords; }
int32_t count() { return isNull(locations()) ? 0 : locations()->length; }
IntArray* location(int32_t n) { return mrc::elementOrNull<IntArray>(locations(), n); }
// Reads -1 for a missing record or one too short for index i, so an absent link or reached value
// reads like an unset one.
int32_t field(int32_t n, int32_t i) {
    IntArray* r = location(n);
    return r == nullptr || i >= r->length ? -1 : JArray::getInt(r, i);
}
// Writes to a missing or too short record are dropped without notice.
void setField(int32_t n, int32_t i, int32_t v) {
    IntArray* r = location(n);
    if (r != nullptr && i < r->length) JArray::setInt(r, i, v);
}

}  // namespace

// Rewrites the records in place: with ids 10, 20 and 30, a record 0 whose link is 30 gets link 2,
// and record 2 gets linkedFrom 0; a link id that no record has becomes -1.
void Game::linkMapLocations() {
    const int32_t n = count();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = field(i, kLink);
        int32_t j = 0;
        while (j < n && (location(j) == nullptr || field(j, kId) != id)) ++j;
        if (j < n) {
            setField(i, kLink, j);
            setField(j, kLinkedFrom, i);
        } else {
            setField(i, kLink, -1);
        }
    }
}

void Game::enterLocationScreen() {
    LevelDataStatics& s = levelData;
    GameTableStatics& t = tables;
    loadRecordOptions();
    loadObjectDefinitions(kLocationSet, kLocationSet);
    startListAnim(kLayout);
    setElementFrame(kLayout, 1, 2);
    linkMapLocations();

    // Location mode always starts at the first location; otherwise the stored value 1 is written
    // out to the settings record.
    if (s.s_locationMode) {
        t.s_mapLocation = 0;
        s.s_locationValue = 0;
    } else {
        s.s_locationValue = 1;
        writeSettingsRecord();
    }
    // A selection with no record falls back to location 0 and reports the fault; only when
    // location 0 is missing too does the screen stop, before any marker or state change.
    if (location(t.s_mapLocation) == nullptr) {
        const std::string entry = definitionsEntry(kLocationSet);
        // Each location names the level it leads to: without one the map leads nowhere.
        if (location(0) == nullptr) {
            mrc::stopOnDataFault("Game::enterLocationScreen", entry, "no location %d of %d: the map leads to no level",
                                 t.s_mapLocation, count());
            return;
        }
        mrc::reportDataFault("Game::enterLocationScreen", entry, "no location %d of %d: the first is shown",
                             t.s_mapLocation, count());
        t.s_mapLocation = 0;
    }

    ASpriteInstance* marker = mrc::newObject<ASpriteInstance>();
    if (marker == nullptr) return;
    marker->init(spriteSlot(kMarkerSlot), field(t.s_mapLocation, kX), field(t.s_mapLocation, kY), nullptr);  // init takes pixels
    marker->setAnim(kMarkerAnim);
    t.s_infoInstance = marker;
    // A location linked to another also has that one selected.
    if (field(t.s_mapLocation, kLink) >= 0) selectMapLocation(field(t.s_mapLocation, kLink));

    setElementVisible(kLayout, kHintA, s.s_locationMode);
    setElementVisible(kLayout, kHintB, s.s_locationMode);
    if (!s.s_locationMode) {
        // Counts the reached locations before the selected one: selecting location 3 when records
        // 0 and 2 are reached gives 2, so path entry 4 gets frame 2 and entries 5 to 14 get frame
        // 1.
        int32_t reached = 0;
        for (int32_t i = 0; i < t.s_mapLocation; ++i)
            if (field(i, kReached) >= 0) ++reached;
        setElementFrame(kLayout, reached + kFirstPathEntry, 2);
        for (int32_t k = reached + kFirstPathEntry + 1; k <= kLastPathEntry; ++k) setElementFrame(kLayout, k, 1);
    }
    paintInfoPage(stateStatics.s_bufferGraphics);
    setState(kStateInfoPage, 0);
}
