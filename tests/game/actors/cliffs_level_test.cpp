// Level 1 of the sample data, "Cliffs", placed from the archive the game ships: a side-view level
// whose blocks the player grabs and whose map carries the rock edges, the pits, the walls and a hook.
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/game_input.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/objects/cobject.h"
#include "game/flow/state_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/world/level_view_statics.h"
#include "tests/game/archive_game_fixture.h"
#include "tools/formats/archive_file.h"
#include "tools/sample_data/cliffs_data.h"
#include "tools/sample_data/lair_data.h"
#include "tools/sample_data/sample_data.h"

namespace mrc::test {
namespace {

class CliffsLevel : public ArchiveGameTest {
protected:
    CliffsLevel() : ArchiveGameTest("veltrano-cliffs") {}
    void saveData() override {
        ASSERT_TRUE(sample_data::buildArchive().save(m_root / "data" / formats::kArchiveFileName));
    }
    // The flag grid of the level's two map layers (the lair's with its own layers and tile sets).
    static ObjectArray* grid(int32_t layer0 = sample_data::kCliffsGroundLayer, int32_t tiles0 = 0,
                             int32_t layer1 = sample_data::kCliffsRockLayer,
                             int32_t tiles1 = sample_data::kCliffsRockTiles) {
        Game::openLoaderPack(17);
        ByteArray* cells0 = Game::readPackEntry(2 * layer0);
        ByteArray* size0 = Game::readPackEntry(2 * layer0 + 1);
        ByteArray* cells1 = Game::readPackEntry(2 * layer1);
        ByteArray* size1 = Game::readPackEntry(2 * layer1 + 1);
        if (isNull(cells0) || isNull(size0) || isNull(cells1) || isNull(size1)) return nullptr;
        ObjectArray* layers = Game::buildMapLayers(cells0, size0, cells1, size1, "", "");
        Game::openLoaderPack(18);
        ByteArray* types0 = Game::readPackEntry(2 * tiles0 + 1);
        ByteArray* types1 = Game::readPackEntry(2 * tiles1 + 1);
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
    EXPECT_EQ(Game::stateStatics.s_playMode, PlayMode::kSideView);
    auto count = [](ObjectArray* list) { return isNull(list) ? -1 : list->length; };
    EXPECT_EQ(count(g.s_type5Objects), 1);
    // Two blocks to grab (type 13), the first pushes and pulls, the second only pulls; a hook.
    std::vector<CObject*> blocks, hooks;
    for (int32_t i = 0; i < count(g.s_attachedObjects); ++i) {
        auto* o = static_cast<CObject*>(g.s_attachedObjects->elements()[i]);
        if (!isNull(o) && o->m_type == ObjectType::kPushBlock) blocks.push_back(o);
        if (!isNull(o) && o->m_type == ObjectType::kHook) hooks.push_back(o);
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
        {"the start floor", 5, 26, 2},     {"the step's edge", 7, 24, 512},
        {"the step's top", 9, 24, 2},      {"the cliff's top", 14, 20, 2},
        {"the cliff's edge", 12, 20, 512}, {"the cliff's ground", 14, 22, 2},
        {"the gap's edges", 16, 20, 512},  {"", 18, 20, 512},
        {"the gap", 17, 20, 1},            {"the gap's floor", 17, 21, 2},
        {"a pit's floor", 21, 29, 0x2000}, {"its rim", 20, 25, 32},
        {"the overhang", 30, 18, 512},     {"the map's left wall", 0, 10, 512},
        {"open sky", 5, 10, 1},            {"the hook's cell", 37, 21, 64},
        {"the backdrop's hills", 30, 24, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(cell(cells, c.column, c.row), c.flags) << c.what;
}

// Down on a floor hangs from it only at a ledge's edge, with open air beside it: on solid ground (a
// floor, a pit's rim, the top of a cliff or slab away from its edges, the lair's floor, a ledge all
// along) the player stays standing instead of sinking into the rock.
TEST_F(CliffsLevel, DownHangsOnlyAtALedgeNeverInsideSolidGround) {
    Game::levelSetup.s_levelSetupKind = 0;
    Game::placeLevelObjects(1);
    CObject* player = Game::objects.s_player;
    ASSERT_FALSE(isNull(player));
    ObjectArray* cliffs = grid();
    ObjectArray* lair = grid(sample_data::kLairCaveLayer, sample_data::kLairCaveTiles, sample_data::kLairRockLayer,
                             sample_data::kLairRockTiles);
    ASSERT_FALSE(isNull(cliffs));
    ASSERT_FALSE(isNull(lair));
    struct Case {
        const char* where;
        bool inLair;
        int32_t column, floorRow;
        bool hangs;
    };
    const Case cases[] = {
        {"the start floor", false, 3, 25, false},  {"a pit's rim", false, 20, 25, false},
        {"the slab's end", false, 28, 18, true},   {"the slab's middle", false, 30, 18, false},
        {"the cliff's top", false, 14, 20, false},
        {"the cliff's edge", false, 12, 20, true}, {"the edge by the gap", false, 16, 20, true},
        {"the lair's floor", true, 20, 25, false}, {"the lair's floor by its wall", true, 1, 25, false},
    };
    CObject::Statics& s = CObject::statics;  // the side view's box, 1 x 2 cells on its anchor
    s.s_boxOffsetY = s.s_boxHeight = 64;
    s.s_boxOffsetX = 16;
    s.s_boxWidth = 32;
    s.s_playerCollisionMask = 0x26FA;
    GameInput::Statics& k = GameInput::inputStatics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Game::grids.s_levelGrid = Game::grids.s_currentGrid = c.inLair ? lair : cliffs;
        player->m_sprite->x = (c.column * 32 + 16) << 14;
        player->m_sprite->y = (c.floorRow * 32) << 14;
        s.s_playerState = PlayerState::kStand;
        s.s_playerStateParam = 0;
        k.s_keysPressed = k.s_keysHeld = 0x4004;
        Game::standMode2(player);
        EXPECT_EQ(s.s_playerState, c.hangs ? PlayerState::kDrop : PlayerState::kStand);
    }
    k.s_keysPressed = k.s_keysHeld = 0;
}

}  // namespace
}  // namespace mrc::test
