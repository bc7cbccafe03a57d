// Level 1 of the sample data, "Cliffs", placed from the archive the game ships: a side-view level
// whose blocks the player grabs and whose map carries the rock edges, the pits, the walls and a hook.
#include <gtest/gtest.h>

#include <vector>

#include "game/flow/cell_grid_statics.h"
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
    // The flag grid of the level's two map layers.
    static ObjectArray* grid() {
        using sample_data::kCliffsGroundLayer;
        using sample_data::kCliffsRockLayer;
        Game::openLoaderPack(17);
        ByteArray* cells0 = Game::readPackEntry(2 * kCliffsGroundLayer);
        ByteArray* size0 = Game::readPackEntry(2 * kCliffsGroundLayer + 1);
        ByteArray* cells1 = Game::readPackEntry(2 * kCliffsRockLayer);
        ByteArray* size1 = Game::readPackEntry(2 * kCliffsRockLayer + 1);
        if (isNull(cells0) || isNull(size0) || isNull(cells1) || isNull(size1)) return nullptr;
        ObjectArray* layers = Game::buildMapLayers(cells0, size0, cells1, size1);
        Game::openLoaderPack(18);
        ByteArray* types0 = Game::readPackEntry(1);
        ByteArray* types1 = Game::readPackEntry(2 * sample_data::kCliffsRockTiles + 1);
        return Game::buildShortTableFromLayers(layers, types0, types1);
    }
    static int32_t cell(ObjectArray* grid, int32_t c, int32_t r) {
        return static_cast<ShortArray*>(grid->elements()[c])->elements()[r] & 0xFFFF;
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
    EXPECT_EQ(count(g.s_type5Objects), 1);
    // Two blocks to grab (type 13), the first pushes and pulls, the second only pulls; a hook.
    std::vector<CObject*> blocks, hooks;
    for (int32_t i = 0; i < count(g.s_attachedObjects); ++i) {
        auto* o = static_cast<CObject*>(g.s_attachedObjects->elements()[i]);
        if (!isNull(o) && o->m_type == 13) blocks.push_back(o);
        if (!isNull(o) && o->m_type == 17) hooks.push_back(o);
    }
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(hooks.size(), 1u);
    EXPECT_EQ((std::vector<int32_t>{blocks[0]->param(9), blocks[0]->param(10), blocks[1]->param(9), blocks[1]->param(10)}),
              (std::vector<int32_t>{1, 1, 0, 1}));
    // Level 1's flag record opens the anchor scan.
    EXPECT_NE(g.s_playerFlags & 0x2000, 0);
    // Placed on the map, the hook makes its ledge-edge cell an anchor of the side view (0x1000
    // with 64) and the blocks mark theirs (0x0400), which the player's box stops at.
    ObjectArray* cells = grid();
    ASSERT_FALSE(isNull(cells));
    Game::grids.s_levelGrid = Game::grids.s_currentGrid = cells;
    Game::resetObjects(g.s_attachedObjects);
    EXPECT_EQ(cell(cells, 37, 21), 0x1040);
    EXPECT_EQ(cell(cells, 15, 19) & 0x0400, 0x0400);
    EXPECT_EQ(cell(cells, 49, 20) & 0x0400, 0x0400);
    // The first loading script reads map layers 2 and 3 and the cell types of tile sets 0 and 2.
    auto* script = static_cast<ObjectArray*>(GameOverlay::overlayStatics.eventActions->elements()[6]);
    EXPECT_EQ(row(script, 1), (std::vector<int32_t>{11, sample_data::kCliffsGroundLayer, sample_data::kCliffsRockLayer}));
    EXPECT_EQ(row(script, 2), (std::vector<int32_t>{12, 0, sample_data::kCliffsRockTiles}));
    EXPECT_EQ(JArray::getByte(Game::levelView.s_levelHeader, 6), 50);  // layer 0 at half speed
}

TEST_F(CliffsLevel, ItsMapHasRockEdgesPitsAndAnOverhangAsCells) {
    ObjectArray* cells = grid();
    ASSERT_FALSE(isNull(cells));
    EXPECT_EQ(cells->length, 60);
    struct Case {
        const char* what;
        int32_t column, row, flags;
    };
    const Case cases[] = {
        {"the start floor", 5, 26, 2},     {"the step's rock top", 8, 24, 512},
        {"the cliff's edge", 12, 20, 512}, {"the cliff's ground", 14, 22, 2},
        {"the gap", 17, 20, 1},            {"the gap's floor", 17, 21, 2},
        {"a pit's floor", 21, 29, 0x2000}, {"its rim", 20, 25, 32},
        {"the overhang", 30, 18, 512},     {"the map's left wall", 0, 10, 512},
        {"open sky", 5, 10, 1},            {"the hook's cell", 37, 21, 64},
        {"the backdrop's hills", 30, 24, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(cell(cells, c.column, c.row), c.flags) << c.what;
}

}  // namespace
}  // namespace mrc::test
