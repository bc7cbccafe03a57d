// The layer objects' cell outlines and the debug overlay of rings, crosshairs and printed lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "platform/graphics/pixels.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "tests/game/world_fixture.h"
#include "tests/runtime/io/captured_out.h"

namespace {

using namespace mrc;
using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;

class DebugPaintersTest : public test::WorldTest {
protected:
    // Every table the overlay reads is reset so each test starts as if no level were loaded; a
    // test fills in only the tables it needs. The installed constants are the label and line
    // pieces the painters print, keyed by their constant ids.
    void SetUp() override {
        WorldTest::SetUp();
        Game::grids = CellGridStatics{};
        Game::operations = ObjectOperationStatics{};
        Game::layouts.s_scriptOffsets = nullptr;
        Game::layouts.s_scriptCommandCounts = nullptr;
        Game::layouts.s_scriptTimers = nullptr;
        Game::layouts.s_scriptIndex = -1;
        Game::objects.s_player = nullptr;
        Game::objects.s_type5Objects = nullptr;
        GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
        test::installConstants({{154, "/"},
                          {432, "ring "},
                          {433, ": "},
                          {434, "view "},
                          {435, ","},
                          {436, "object "},
                          {437, "running script "},
                          {438, "script "},
                          {439, " at "},
                          {440, " commands "},
                          {441, " wait "},
                          {442, "timed modifiers "},
                          {443, "modifier table "},
                          {444, " entry "},
                          {445, " amount "}});
        // Printed text is collected from here on, for the tests to compare through
        // captured->text().
        captured.emplace();
    }
    // Capture ends before the shared statics are reset and the base fixture tears down.
    void TearDown() override {
        captured.reset();
        GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
        Game::grids = CellGridStatics{};
        Game::operations = ObjectOperationStatics{};
        WorldTest::TearDown();
    }

    // A screen-sized image filled with one colour. A grey background lets both white and black
    // marks be told apart from it.
    static Image* white(int32_t colour = 0xFFFFFF) {
        Image* image = Image::createBlankImage(Game::kScreenWidth, Game::kScreenHeight);
        Graphics* g = image->getGraphics();
        g->setColor(colour);
        g->fillRect(0, 0, Game::kScreenWidth, Game::kScreenHeight);
        return image;
    }
    // Reads one RGB 565 pixel; stride is in bytes, so it is halved for 16-bit elements.
    static uint16_t at(Image* image, int32_t x, int32_t y) { return image->pixels16()[y * (image->stride / 2) + x]; }
    // Adds full alpha and converts to RGB 565, so the value compares directly with what at()
    // reads.
    static uint16_t rgb(uint32_t c) { return gfx::argbToRgb565(0xFF000000u | c); }
    // Pixels of the colour inside the rectangle.
    static int32_t count(Image* image, uint32_t colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        int32_t n = 0;
        for (int32_t y = std::max(0, y0); y < std::min(image->height, y1); ++y)
            for (int32_t x = std::max(0, x0); x < std::min(image->width, x1); ++x) n += at(image, x, y) == rgb(colour);
        return n;
    }
    // A column-major cell grid: an array of columns, each a short array of rows, so cell(g, c, r)
    // indexes the column first.
    static ObjectArray* grid(int32_t columns, int32_t rows) {
        ObjectArray* g = om()->newObjectArray(kClass_ShortArray, columns);
        for (int32_t c = 0; c < columns; ++c) g->elements()[c] = om()->newShortArray(rows);
        return g;
    }
    // Returns a reference, so a test can assign a cell's flags in place.
    static int16_t& cell(ObjectArray* g, int32_t c, int32_t r) {
        return static_cast<ShortArray*>(g->elements()[c])->elements()[r];
    }
    // Each row becomes a 10-byte array with its unset bytes zero. Values are cast to int8_t, so
    // 200 is stored as -56 and must be read back unsigned to mean 200.
    static ObjectArray* byteTable(std::initializer_list<std::initializer_list<int32_t>> rows) {
        ObjectArray* t = om()->newObjectArray(kClass_ByteArray, static_cast<int32_t>(rows.size()));
        int32_t i = 0;
        for (const auto& row : rows) {
            ByteArray* b = om()->newByteArray(10);
            int32_t j = 0;
            for (int32_t v : row) b->elements()[j++] = static_cast<int8_t>(v);
            t->elements()[i++] = b;
        }
        return t;
    }

    // Optional, so SetUp can start a fresh capture and TearDown can end it before the base
    // fixture.
    std::optional<test::CapturedOut> captured;
};

// Only layer grid 1 exists, and the room's parameter 19 selects it. The camera at 1000 puts the
// room at screen (100, 50), so cell (0, 0) spans x 100..131, cell (1, 1) starts at (132, 82) and
// cell (2, 0) at x 164. Thirty 32-pixel columns reach x 1060, past the 800-pixel screen.
TEST_F(DebugPaintersTest, LayerObjectCellsAreOutlinedFromTheirScreenPlaceAndThePlaceIsUndone) {
    Game::grids.s_layerGrids = om()->newObjectArray(kClass_ObjectArray, 2);
    ObjectArray* layer = grid(30, 3);
    Game::grids.s_layerGrids->elements()[1] = layer;
    cell(layer, 0, 0) = 0x2;    // red, at the object's screen place
    cell(layer, 1, 1) = 0x100;  // no coloured flag: black
    cell(layer, 2, 0) = 0x4;    // green
    CObject* room = object(7, ObjectType::kTileLayer, {{19, 1}}, 50, 1100, 50);
    CObject* noGrid =
        object(8, ObjectType::kTileLayer, {{19, 5}}, 50, 1100, 50);  // past the grid table: placed and put back
    // The trailing null is inside the counted three entries, so the painter must step over a null
    // object.
    Game::flowStatics.s_frameObjects = list({room, noGrid, nullptr});
    Game::flowStatics.s_frameObjectCount = 3;
    GameMath::mathStatics.s_cameraX = 1000 << 14;

    Image* image = white();
    Game::paintFrameObjectOutlines(image->getGraphics());
    EXPECT_EQ(at(image, 100, 50), rgb(0xFF0000));
    EXPECT_EQ(at(image, 131, 81), rgb(0xFF0000)) << "a 32 x 32 outline";
    EXPECT_EQ(at(image, 115, 65), rgb(0xFFFFFF)) << "outline only";
    EXPECT_EQ(at(image, 132, 82), rgb(0x000000)) << "a cell without colour flags is black";
    EXPECT_EQ(at(image, 164, 50), rgb(0x00FF00));
    EXPECT_EQ(count(image, 0x000000, 0, 0, 100, 480), 0) << "nothing left of the grid";
    // Three 32-pixel rows cover y 50..145, and the outlines are clipped at the right edge.
    EXPECT_GT(count(image, 0x000000, 768, 50, 800, 146), 0) << "the cells reaching the right edge";
    EXPECT_EQ(room->m_sprite->getX(), 1100) << "the screen place is undone";
    EXPECT_EQ(noGrid->m_sprite->getX(), 1100);

    // Only the counted entries of the view list.
    Game::flowStatics.s_frameObjectCount = 0;
    image = white();
    Game::paintFrameObjectOutlines(image->getGraphics());
    EXPECT_EQ(count(image, 0xFFFFFF, 0, 0, 800, 480), 800 * 480);
}

// Group 0 has two entries of widths 30 and 200. The rings grow by each width around the player at
// (400, 300), so they cross y 300 at x 430 and x 400 - 230 = 170.
TEST_F(DebugPaintersTest, RingsGrowByEachEntrysWidthAroundThePlayer) {
    ObjectOperationStatics& t = Game::operations;
    t.s_interactionCounts = om()->newByteArray(2);
    t.s_interactionCounts->elements()[0] = 2;
    t.s_interactionCounts->elements()[1] = 0;
    // The 200 here is stored as -56 and must be read unsigned to give the ring at 230.
    t.s_areaBytesA = byteTable({{30, 200}, {50}});
    t.s_interactionLoad = byteTable({{3, 4}, {0}});
    t.s_interactionCapacity = byteTable({{10, 20}, {0}});
    Game::objects.s_player = object(0, ObjectType::kPlayer, {}, 50, 400, 300);

    Image* image = white();
    Game::paintDebugOverlay(image->getGraphics(), false);
    EXPECT_GT(count(image, 0x0080FF, 428, 297, 433, 304), 0) << "ring 0 at 30 pixels";
    EXPECT_GT(count(image, 0x0080FF, 168, 297, 173, 304), 0) << "ring 1 at 230 (an unsigned width)";
    EXPECT_EQ(count(image, 0x0080FF, 434, 297, 445, 304), 0) << "between the rings";
    EXPECT_GT(count(image, 0x0080FF, 380, 250, 420, 270), 0) << "ring 0's label above it";

    // Group 1 has no entries in use: its width table is never read.
    t.s_interactionCounts->elements()[1] = 1;
    Image* again = white();
    Game::paintDebugOverlay(again->getGraphics(), false);
    EXPECT_GT(count(again, 0x0080FF, 448, 297, 453, 304), 0) << "group 1's ring at 50";
    EXPECT_GT(count(again, 0x0080FF, 380, 350, 420, 380), 0) << "its label below it";
}

// The view centre is (400, 240). The object at x 200 less the camera's 100 lands at (100, 100).
// The expectations check white pixels 5 away on each arm and background 7 away.
TEST_F(DebugPaintersTest, CrosshairsMarkTheViewCentreAndEveryType5ObjectWithLabels) {
    GameMath::mathStatics.s_cameraX = 100 << 14;
    Game::objects.s_type5Objects = list({object(3, ObjectType::kActor, {}, 50, 200, 100), nullptr});
    Image* image = white(0x808080);
    Game::paintDebugOverlay(image->getGraphics(), false);
    // The same arm probes run for both crosshairs.
    for (auto [x, y] : {std::pair{400, 240}, std::pair{100, 100}}) {
        EXPECT_EQ(at(image, x - 5, y), rgb(0xFFFFFF)) << x;
        EXPECT_EQ(at(image, x, y + 5), rgb(0xFFFFFF)) << x;
        EXPECT_EQ(at(image, x + 7, y), rgb(0x808080)) << "arms of 5 pixels";
    }
    EXPECT_GT(count(image, 0x000000, 340, 200, 460, 234), 50) << "the view label's box above the centre";
    EXPECT_GT(count(image, 0x000000, 60, 60, 140, 94), 50) << "the object's label box";
    EXPECT_EQ(captured->text(), "") << "nothing printed without the flag";
}

// Script 1 starts at offset 12 with 200 commands, read unsigned from a byte stored as -56. The
// timer array holds one entry, so script 0 shows its 1500 and script 1 shows -1. The one
// timed-modifier record sits at byte 8 of a table otherwise filled with -1; its first three bytes
// are printed and its fourth is not.
TEST_F(DebugPaintersTest, TheListsArePrintedOnlyWithTheFlag) {
    LayoutStatics& l = Game::layouts;
    l.s_scriptOffsets = params(2, {{0, 0}, {1, 12}});
    l.s_scriptCommandCounts = om()->newByteArray(2);
    l.s_scriptCommandCounts->elements()[1] = static_cast<int8_t>(200);
    l.s_scriptTimers = om()->newLongArray(1);
    l.s_scriptTimers->elements()[0] = 1500;
    l.s_scriptIndex = 1;
    ObjectOperationStatics& t = Game::operations;
    t.s_timedModifiers = om()->newByteArray(120);
    std::fill_n(t.s_timedModifiers->elements(), 120, static_cast<int8_t>(-1));
    const int8_t record[] = {1, 4, -3, 9};
    std::copy_n(record, 4, t.s_timedModifiers->elements() + 8);
    t.s_timedModifierCount = 1;

    Game::paintDebugOverlay(white()->getGraphics(), true);
    EXPECT_EQ(captured->text(),
              "running script 1\n"
              "script 0 at 0 commands 0 wait 1500\n"
              "script 1 at 12 commands 200 wait -1\n"
              "timed modifiers 1\n"
              "modifier table 1 entry 4 amount -3\n");
}

// With every table null, only the view crosshair is drawn: (395, 240) is its left arm's end. The
// printed lines show the script index -1 and zero timed modifiers.
TEST_F(DebugPaintersTest, BeforeALevelLoadsTheOverlayDrawsOnlyTheViewCrosshair) {
    Game::objects.s_player = object(0, ObjectType::kPlayer, {}, 50, 400, 300);
    Image* image = white(0x808080);
    Game::paintDebugOverlay(image->getGraphics(), true);
    EXPECT_EQ(count(image, 0x0080FF, 0, 0, 800, 480), 0) << "no interaction tables, no rings";
    EXPECT_EQ(at(image, 395, 240), rgb(0xFFFFFF));
    EXPECT_EQ(captured->text(), "running script -1\ntimed modifiers 0\n");
    // A null Graphics leaves the captured text unchanged.
    Game::paintDebugOverlay(nullptr, true);  // reported, nothing drawn or printed
    EXPECT_EQ(captured->text(), "running script -1\ntimed modifiers 0\n");
}

}  // namespace
