// Level 1 of the sample data, "Cliffs", placed from the archive the game ships: a side-view level
// whose blocks are pushable and whose map carries the ledge edges, the pits and the walls.
#include <gtest/gtest.h>

#include <vector>

#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "game/flow/state_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/world/level_view_statics.h"
#include "tests/game/archive_game_fixture.h"
#include "tools/formats/archive_file.h"
#include "tools/sample_data/cliffs_data.h"
#include "tools/sample_data/sample_data.h"

namespace mrc::test {
namespace {

class CliffsLevel : public ArchiveGameTest {
protected:
    CliffsLevel() : ArchiveGameTest("veltrano-cliffs") {}
    void saveData() override {
        ASSERT_TRUE(sample_data::buildArchive().save(m_root / "data" / formats::kArchiveFileName));
    }
    static std::vector<int32_t> row(ObjectArray* script, int32_t i) {
        auto* r = static_cast<IntArray*>(script->elements()[i]);
        return std::vector<int32_t>(r->elements(), r->elements() + r->length);
    }
};

TEST_F(CliffsLevel, PlacesItsBlocksActorAndZonesInSideViewOverItsOwnMap) {
    GameObjectStatics& g = Game::objects;
    Game::levelSetup.s_levelSetupKind = 0;
    Game::placeLevelObjects(1);
    EXPECT_TRUE(isNull(ApplicationImpl::getApplication()->getPendingException()));
    ASSERT_FALSE(isNull(g.s_player));
    EXPECT_EQ(Game::stateStatics.s_playMode, 2);
    auto count = [](ObjectArray* list) { return isNull(list) ? -1 : list->length; };
    EXPECT_EQ(count(g.s_type21Objects), 2);
    EXPECT_EQ(count(g.s_type5Objects), 1);
    // The first block pushes and pulls, the second only pulls.
    auto* first = static_cast<CObject*>(g.s_type21Objects->elements()[0]);
    auto* second = static_cast<CObject*>(g.s_type21Objects->elements()[1]);
    EXPECT_EQ((std::vector<int32_t>{first->param(9), first->param(10), second->param(9), second->param(10)}),
              (std::vector<int32_t>{1, 1, 0, 1}));
    // The first loading script reads map layers 2 and 3 and the cell types of tile sets 0 and 2.
    auto* script = static_cast<ObjectArray*>(GameOverlay::overlayStatics.eventActions->elements()[6]);
    EXPECT_EQ(row(script, 1), (std::vector<int32_t>{11, sample_data::kCliffsGroundLayer, sample_data::kCliffsRockLayer}));
    EXPECT_EQ(row(script, 2), (std::vector<int32_t>{12, 0, sample_data::kCliffsRockTiles}));
    EXPECT_EQ(JArray::getByte(Game::levelView.s_levelHeader, 6), 50);  // layer 0 at half speed
}

TEST_F(CliffsLevel, ItsMapHasLedgeEdgesPitsAndAnOverhangAsCells) {
    using sample_data::kCliffsGroundLayer;
    using sample_data::kCliffsRockLayer;
    Game::openLoaderPack(17);
    ByteArray* cells0 = Game::readPackEntry(2 * kCliffsGroundLayer);
    ByteArray* size0 = Game::readPackEntry(2 * kCliffsGroundLayer + 1);
    ByteArray* cells1 = Game::readPackEntry(2 * kCliffsRockLayer);
    ByteArray* size1 = Game::readPackEntry(2 * kCliffsRockLayer + 1);
    ASSERT_FALSE(isNull(cells0) || isNull(size0) || isNull(cells1) || isNull(size1));
    ObjectArray* layers = Game::buildMapLayers(cells0, size0, cells1, size1);
    Game::openLoaderPack(18);
    ByteArray* types0 = Game::readPackEntry(1);
    ByteArray* types1 = Game::readPackEntry(2 * sample_data::kCliffsRockTiles + 1);
    ObjectArray* grid = Game::buildShortTableFromLayers(layers, types0, types1);
    ASSERT_FALSE(isNull(grid));
    auto cell = [grid](int32_t c, int32_t r) {
        return static_cast<ShortArray*>(grid->elements()[c])->elements()[r] & 0xFFFF;
    };
    EXPECT_EQ(grid->length, 60);
    EXPECT_EQ(cell(5, 26), 2);         // the start floor
    EXPECT_EQ(cell(8, 24), 64);        // the step's edge
    EXPECT_EQ(cell(12, 21), 64);       // the cliff's edge to hang from
    EXPECT_EQ(cell(14, 21), 2);        // its top
    EXPECT_EQ(cell(21, 29), 0x2000);   // a pit's floor
    EXPECT_EQ(cell(20, 25), 32);       // its rim
    EXPECT_EQ(cell(30, 18), 512);      // the overhang
    EXPECT_EQ(cell(0, 10), 512);       // the map's left wall
    EXPECT_EQ(cell(5, 10), 1);         // open sky
}

}  // namespace
}  // namespace mrc::test
