#include <gtest/gtest.h>

#include <algorithm>

#include "framework/core/directions.h"
#include "framework/sprite/sprite.h"
#include "framework/tiles/game_tiles.h"
#include "game/flow/state_statics.h"
#include "game/world/level_view_statics.h"
#include "platform/lcdui/image.h"
#include "tests/game/cell_grid_fixture.h"
#include "tools/formats/sprite_file.h"

namespace mrc::test {
namespace {

using Image = javax_microedition_lcdui_Image;
using TileSweeps = CellGridTest;

TEST_F(TileSweeps, AreasAreSampledAtBothEdgesOfEachCell) {
    struct Case {
        int32_t h;
        std::vector<int32_t> rows;
    };
    for (const Case& c : {Case{0, {}}, Case{-3, {}}, Case{1, {40}}, Case{32, {40, 71}}, Case{33, {40, 71}},
                          Case{64, {40, 71, 103}}, Case{65, {40, 71, 103}}}) {
        // A blocked cell holding one sampled row alone is met; one below the last is not.
        int32_t top = 9;
        for (int32_t row : c.rows) {
            standardLevel();
            blockCellAt(40, top);
            EXPECT_TRUE(Game::scanAreaBlocked(40, 40, 1, c.h, 0xFFFF)) << c.h << " row " << row;
            top = row + 1;
        }
        standardLevel();
        blockCellAt(40, top);
        EXPECT_FALSE(Game::scanAreaBlocked(40, 40, 1, c.h, 0xFFFF)) << c.h << " past " << top;
    }
    standardLevel();
    EXPECT_TRUE(Game::scanAreaBlocked(40, 200, 1, 33, 0x2000));   // y + 31 reaches the floor
    EXPECT_FALSE(Game::scanAreaBlocked(40, 200, 1, 24, 0x2000));  // 224 is past the area
    EXPECT_TRUE(Game::scanAreaBlocked(33, 0, 32, 1, 0x0002));     // 33 + 31 = 64: column 2
    EXPECT_FALSE(Game::scanAreaBlocked(33, 0, 31, 1, 0x0002));
}

struct PaintCase {
    const char* name;
    std::vector<std::string> level;
    int32_t baseY;
    bool alternate;
    int32_t variant;  // the move or play mode: non-zero keeps the mask, 2 also paints last frames
    std::vector<std::pair<int32_t, int32_t>> painted;
};

// The cells a foreground repaint draws, seen on an image: a map layer over the level's cells, each
// cell's animation frame 0 red and frame 1 (its last) blue, at the camera's origin.
class ForegroundPaint : public CellGridTest {
protected:
    static constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

    void SetUp() override {
        CellGridTest::SetUp();
        root(m_image);
    }
    void paintOver(int32_t columns, int32_t rows) {
        formats::SpriteData d;
        for (uint32_t c : {kRed, kBlue}) {
            d.frames.push_back({{{int32_t(d.modules.size()), 0, 0, 0}}, {}, {}});
            d.modules.push_back({formats::ModuleKind::Filled, 32, 32, 0, 0, c, {}, {}});
        }
        d.animations.push_back({{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}});
        d.palettes = {{0}};
        Game::stateStatics.s_sprites = om()->newObjectArray(kClass_ASprite, 2);
        Game::stateStatics.s_sprites->elements()[1] = newSprite(d);
        ObjectArray* layers = om()->newObjectArray(kClass_ObjectArray, 1);
        ObjectArray* layer = om()->newObjectArray(kClass_ShortArray, columns);
        layers->elements()[0] = layer;
        for (int32_t c = 0; c < columns; ++c) layer->elements()[c] = om()->newShortArray(rows);
        Game::levelView.s_mapLayers = layers;
        GameTiles::tileStatics.mapLayerCount = 1;
        GameTiles::tileStatics.mapLayerSprite = om()->newByteArray(1);
        GameTiles::tileStatics.mapLayerSprite->elements()[0] = 1;
        GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
        m_image = Image::createBlankImage(800, 480);
        javax_microedition_lcdui_Graphics* g = m_image->getGraphics();
        g->setColor(0xFFFFFF);
        g->fillRect(0, 0, 800, 480);
    }
    // The colour of the cell's part inside the box (its pixel at x, y).
    uint32_t pixel(int32_t x, int32_t y) {
        IntArray* one = om()->newIntArray(1);
        m_image->getRGB(one, 0, 1, x, y, 1, 1);
        return uint32_t(one->elements()[0]) & 0xFFFFFFu;
    }
    Image* m_image = nullptr;
};

class ForegroundCells : public ForegroundPaint, public testing::WithParamInterface<PaintCase> {};

TEST_P(ForegroundCells, PaintsTheCellsInFrontOfTheObject) {
    const PaintCase& c = GetParam();
    useLevel(c.level);
    paintOver(4, 7);
    // The box covers columns 1-2 and rows 2-6; its centre is in column 1.
    Game::paintForegroundCells(m_image->getGraphics(), 40, 64, 80, 223, c.baseY, 40, c.alternate, c.variant);
    const uint32_t shown = (c.variant == 2 ? kBlue : kRed) & 0xFFFFFFu;
    for (int32_t column : {1, 2}) {
        for (int32_t row = 2; row <= 6; ++row) {
            const bool expected = std::find(c.painted.begin(), c.painted.end(), std::make_pair(column, row)) !=
                                  c.painted.end();
            const uint32_t at = pixel(column == 1 ? 50 : 70, row * 32 + 16);
            EXPECT_EQ(at, expected ? shown : 0xFFFFFFu) << column << "," << row;
        }
    }
    EXPECT_EQ(pixel(30, 200), 0xFFFFFFu) << "nothing outside the box";
    EXPECT_EQ(pixel(85, 200), 0xFFFFFFu) << "nothing outside the box";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForegroundCells,
    testing::Values(
        // Column 1 is cut at the gap above the feet: the tiles above it stay behind the object.
        PaintCase{"CutAboveAGap", {"....", "....", ".4..", ".4..", "....", ".4..", ".4.."}, 200, false, 0,
                  {{1, 6}, {1, 5}}},
        PaintCase{"ContinuousColumn", {"....", "....", ".4..", ".4..", ".4..", ".4..", ".4.."}, 200, false, 0,
                  {{1, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2}}},
        // A gap in the feet's row counts only when the feet are inside that row.
        PaintCase{"GapInTheFeetRowOnABoundary", {"....", "....", "....", "....", "..4.", "..4.", "...."}, 192, false,
                  0, {{2, 5}, {2, 4}}},
        PaintCase{"GapInTheFeetRowInside", {"....", "....", "....", "....", "..4.", "..4.", "...."}, 200, false,
                  0, {}},
        // Alternate mask 6 takes bit 2; its first painted cell adds 64 for the rest of the call.
        PaintCase{"AlternateSwitchesTheMask", {"....", "....", "....", "....", "....", "BB..", ".2.."}, 200, true,
                  0, {{1, 6}, {1, 5}}},
        // A variant keeps the mask; the side view's (2) paints each cell's last frame, any other
        // mode (move mode 1, play mode 3) the first.
        PaintCase{"VariantKeepsTheMask", {"....", "....", "....", "....", "....", "BB..", ".2.."}, 200, true, 2,
                  {{1, 6}}},
        PaintCase{"MoveModeOneKeepsTheMaskAndTheFirstFrames", {"....", "....", "....", "....", "....", "BB..", ".2.."},
                  200, true, 1, {{1, 6}}},
        PaintCase{"PlayModeThreeKeepsTheMaskAndTheFirstFrames", {"....", "....", "....", "....", "....", "BB..", ".2.."},
                  200, true, 3, {{1, 6}}},
        // With a variant the edge mask is the tested one (6): a bit-64 cell is no edge.
        PaintCase{"MoveModeOneHasNoEdge", {"....", "....", "....", "....", "....", ".B..", "...."}, 192, true, 1, {}},
        PaintCase{"PlayModeThreeHasNoEdge", {"....", "....", "....", "....", "....", ".B..", "...."}, 192, true, 3, {}},
        PaintCase{"EdgeBesideTheSameBits", {"....", "....", "....", "....", "....", "BB..", "...."}, 192, true,
                  0, {}},
        // An edge: the cell has the edge mask and its outer neighbour has not.
        PaintCase{"EdgeWithoutNeighbour", {"....", "....", "....", "....", "....", ".B..", "...."}, 192, true,
                  0, {{1, 5}}},
        PaintCase{"NoEdgeWithoutAlternate", {"....", "....", "....", "....", "....", ".B..", "...."}, 192, false,
                  0, {}},
        // The second sweep goes left from the centre column minus one; here that is column 0,
        // outside the box's columns, so nothing.
        PaintCase{"RightSweepOnly", {"....", "....", "....", "....", "....", "....", "4444"}, 200, false, 0,
                  {{1, 6}, {2, 6}}}),
    [](const testing::TestParamInfo<PaintCase>& info) { return std::string(info.param.name); });

using ForegroundSweeps = ForegroundPaint;

TEST_F(ForegroundSweeps, BothSidesOfTheCentreArePaintedAndTheOutsideSkipped) {
    useLevel({"4444", "4444"});
    paintOver(4, 2);
    // Box over columns 0-5 (beyond the map's 4), rows 0-1; centre in column 2.
    Game::paintForegroundCells(m_image->getGraphics(), 0, 0, 191, 63, 64, 70, false, false);
    for (int32_t column = 0; column < 6; ++column)
        for (int32_t row = 0; row < 2; ++row)
            EXPECT_EQ(pixel(column * 32 + 16, row * 32 + 16), column < 4 ? kRed & 0xFFFFFFu : 0xFFFFFFu)
                << column << "," << row;
}

// A wall three cells thick in rows 1-2 (columns 3-5), the cell beyond it free in row 2 only.
const std::vector<std::string> kWall = {"..........",
                                        "...XXXX...",
                                        "...XXX....",
                                        "..........",
                                        "..........",
                                        "..........",
                                        "..........",
                                        ".........."};

TEST_F(TileSweeps, MoveLimitsPushOutOfBlockedCells) {
    useLevel(kWall);
    struct Case {
        int32_t x, y, direction, offset, offsetY, w, h, limit;
    };
    const Case cases[] = {
        // Right from column 3: columns 4, 5 blocked in both rows, column 6 free in row 2.
        {100, 40, kDirRight, 5, 0, 20, 40, 192 + 5},
        // Left from column 5: column 4 and 3 blocked, column 2 free: its edge - w + offset + 32.
        {170, 40, kDirLeft, 5, 0, 20, 40, 64 - 20 + 5 + 32},
        // No blocked row at the leading edge.
        {40, 40, kDirRight, 5, 0, 20, 40, 40 + 5},
        {40, 40, kDirLeft, 5, 0, 20, 40, 40 + 1 - 20 + 5},
        // Down from row 1 at column 3-4: row 2 blocked in both columns, row 3 free.
        {100, 40, kDirDown, 0, 3, 40, 20, 96 + 3},
        // Up from row 2: row 1 blocked, row 0 free: its top - h + offsetY + 32.
        {100, 80, kDirUp, 0, 3, 40, 20, 0 - 20 + 3 + 32},
        {100, 40, 0x0020, 5, 3, 20, 40, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " dir " << c.direction);
        EXPECT_EQ(Game::findMoveLimit(c.x, c.y, c.direction, 0xFFFF, c.offset, c.offsetY, c.w, c.h), c.limit);
    }
}

TEST_F(TileSweeps, MoveLimitsStopAfterSixCells) {
    useLevel({"XXXXXXXXXXX", "XXXXXXXXXXX"});
    EXPECT_EQ(Game::findMoveLimit(6, 0, kDirRight, 0xFFFF, 0, 0, 20, 40), 192);
    EXPECT_EQ(Game::findMoveLimit(300, 0, kDirLeft, 0xFFFF, 0, 0, 20, 40), 96 - 20 + 32);
}

TEST_F(TileSweeps, MoveLimitsAgainstObjectsUseTheCellEdgesThere) {
    // No room stands at the probed points: the edges are the level grid's.
    // A block (a linked part, not a room) over the probed point.
    useLevel(kWall);
    blockCellAt(100, 71, ObjectType::kLinkedPart);
    // Right: the largest edge two cells before the free column 6 (x = 132: 128), plus offset and a cell.
    EXPECT_EQ(Game::findMoveLimit(100, 40, kDirRight, 0xFFFF, 5, 0, 20, 40), 128 + 5 + 32);
    useLevel(kWall);
    blockCellAt(170, 40, ObjectType::kLinkedPart);
    // Left: the smallest edge two cells before the free column 2 (x = 139: 128), minus w, plus offset.
    EXPECT_EQ(Game::findMoveLimit(170, 40, kDirLeft, 0xFFFF, 5, 0, 20, 40), 128 - 20 + 5);
    // Down from row 1 over columns 3-4: the row edge of y = 40 (32), plus offset and a cell.
    useLevel(kWall);
    blockCellAt(100, 40, ObjectType::kLinkedPart);
    EXPECT_EQ(Game::findMoveLimit(100, 40, kDirDown, 0xFFFF, 5, 3, 40, 20), 32 + 3 + 32);
}

}  // namespace
}  // namespace mrc::test
