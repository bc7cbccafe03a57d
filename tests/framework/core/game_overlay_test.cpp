/*
 * Exercises GameOverlay's static helpers through the shared overlayStatics. The helpers cover
 * filling and tiling an 800 x 10 overlay strip, laying out gauge boxes into boxRects, stepping the
 * state and menu history rings, the pending menu selection, key flags, alternate sprite palettes
 * and pixel-to-tile conversion. SetUp gives each test fresh arrays for the buffer, rectangles and
 * histories, and tests assign any other fields they read themselves. Hooks in gameHooks() stand in
 * for sprite and room lookups.
 */
#include <gtest/gtest.h>

#include "framework/core/game_base.h"
#include "framework/sprite/sprite_instance.h"
#include "platform/lcdui/graphics.h"
#include "runtime/core/arrays.h"
#include "tests/framework/framework_fixture.h"

namespace {

using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;
// Alias to the statics that the GameOverlay calls read and write; tests set their fields directly.
auto& st = GameOverlay::overlayStatics;

class GameOverlayTest : public mrc::test::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // 8000 ints make the strip of 800 columns by 10 rows, indexed as row * 800 + column by the
        // fill and tiling tests.
        st.overlayBuffer = om()->newIntArray(8000);
        // Room for two rectangles of x, y, width and height: the gauge and its second segment.
        st.boxRects = om()->newIntArray(8);
        // Ten-entry rings that the history tests step through, wrapping between 0 and 9.
        st.stateHistory = om()->newShortArray(10);
        st.menuHistory = om()->newByteArray(10);
        // -1 means no selection is pending, so takeMenuSelection returns its default.
        st.pendingMenuSelection = -1;
    }
    // Lays out a box at (10, 20) of 104 x 54 with a border of 2 on each axis, giving an inner area
    // of (12, 22) 100 x 50, and copies out the eight ints of boxRects.
    static std::vector<int32_t> box(int32_t max, int32_t value, int32_t flags) {
        return intsOf(GameOverlay::layoutBox(max, value, 10, 20, 104, 54, 2, 2, flags), 8);
    }
};

TEST_F(GameOverlayTest, FillsClampToTheStrip) {
    GameOverlay::fillOverlay(7);
    IntArray* b = st.overlayBuffer;
    EXPECT_EQ(b->elements()[0], 7);
    EXPECT_EQ(b->elements()[7999], 7);
    // Width 900 and height 20 are cut to the strip's 800 x 10, so the last column (799) and the
    // last entry (7999) are filled without writing past the buffer.
    GameOverlay::fillOverlayBuffer(0x11, 900, 20);
    EXPECT_EQ(b->elements()[799], 0x11);
    EXPECT_EQ(b->elements()[7999], 0x11);
    // A 3 x 2 block from the origin covers columns 0 to 2 of rows 0 and 1. Entry 802 (row 1,
    // column 2) changes, but 3 and 1600 (row 2) keep 0x11.
    GameOverlay::fillOverlayBuffer(0x22, 3, 2);
    EXPECT_EQ(b->elements()[2], 0x22);
    EXPECT_EQ(b->elements()[3], 0x11);
    EXPECT_EQ(b->elements()[802], 0x22);
    EXPECT_EQ(b->elements()[1600], 0x11);
    // Zero or negative sizes fill nothing, so entry 0 keeps 0x22.
    GameOverlay::fillOverlayBuffer(0x33, 0, 5);
    GameOverlay::fillOverlayBuffer(0x33, 5, -1);
    EXPECT_EQ(b->elements()[0], 0x22);
}

TEST_F(GameOverlayTest, OverlayTilesTheRectangleInsideItsClip) {
    // Column 0 of the strip marks where each copy starts.
    GameOverlay::fillOverlay(static_cast<int32_t>(0xFFFF0000u));
    // Green is written at column 0 of each of the 10 rows, with red everywhere else, in ARGB; the
    // image stores RGB565, where these read 0x07E0 and 0xF800.
    for (int32_t row = 0; row < 10; ++row) st.overlayBuffer->elements()[row * 800] = static_cast<int32_t>(0xFF00FF00u);
    Image* image = Image::createBlankImage(1100, 40);
    Graphics* g = image->getGraphics();
    g->setClip(0, 0, 1050, 40);
    // The 1000 x 12 area is wider and taller than one strip. Copies start every 800 columns and
    // every 10 rows from (30, 5), and the last copies are cut at the rectangle, so ink stops at x
    // 1029 and y 16.
    GameOverlay::drawOverlayRect(g, 30, 5, 1000, 12);
    EXPECT_EQ(inkBox(image), (std::array<int32_t, 4>{30, 5, 1000, 12}));
    std::vector<uint16_t> px = pixelsOf(image);
    auto at = [&](int32_t x, int32_t y) { return px[std::size_t(y * 1100 + x)]; };
    const uint16_t green = 0x07E0, red = 0xF800;
    EXPECT_EQ(at(30, 5), green);
    EXPECT_EQ(at(830, 5), green);  // the second strip of the row
    EXPECT_EQ(at(30, 15), green);  // the second row position
    EXPECT_EQ(at(31, 16), red);
    EXPECT_EQ(at(1029, 16), red);
    // The clip used for the tiling is put back afterwards.
    EXPECT_EQ(g->getClipX(), 0);
    EXPECT_EQ(g->getClipWidth(), 1050);
    EXPECT_EQ(g->getClipHeight(), 40);

    Image* empty = Image::createBlankImage(100, 20);
    Graphics* e = empty->getGraphics();
    // A zero height draws nothing.
    GameOverlay::drawOverlayRect(e, 0, 0, 50, 0);
    GameOverlay::drawOverlayRect(e, INT32_MAX - 5, INT32_MAX - 5, 100, 100);  // ends despite the wrap
    EXPECT_EQ(inkBox(empty), (std::array<int32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(e->getClipWidth(), 100);
    // A null Graphics draws nothing and leaves a trace in the log.
    GameOverlay::drawOverlayRect(nullptr, 0, 0, 1, 1);
    EXPECT_TRUE(log.contains("no Graphics"));
}

// With max 10 and value 4 over the 100 x 50 inner box, the fill is 4 * 100 / 10 = 40 wide, or 4 *
// 50 / 10 = 20 high when vertical (flag 2). Flag 1 puts it at the right (12 + 100 - 40 = 72) and
// takes precedence over 2; flag 4 puts it at the bottom (22 + 50 - 20 = 52). Flag 8 adds a
// rectangle from gaugeSecondStart to gaugeSecondEnd: x = 12 + 2 * 10 = 32 and width 30, or x = 112
// - 5 * 10 = 62 from the right.
TEST_F(GameOverlayTest, LayoutBoxFlags) {
    // Inner box: (12, 22) 100 x 50; max 10.
    st.gaugeSecondStart = 2;
    st.gaugeSecondEnd = 5;
    struct Case {
        const char* name;
        int32_t max, value, flags;
        std::vector<int32_t> expected;
    } cases[] = {
        {"horizontal", 10, 4, 0, {12, 22, 40, 50, 0, 0, 0, 0}},
        {"over max", 10, 15, 0, {12, 22, 100, 50, 0, 0, 0, 0}},
        {"empty", 10, 0, 0, {12, 22, 0, 50, 0, 0, 0, 0}},
        {"second", 10, 4, 8, {12, 22, 40, 50, 32, 22, 30, 50}},
        {"from right", 10, 4, 1, {72, 22, 40, 50, 0, 0, 0, 0}},
        {"from right second", 10, 4, 9, {72, 22, 40, 50, 62, 22, 30, 50}},
        {"vertical", 10, 4, 2, {12, 22, 100, 20, 0, 0, 0, 0}},
        {"vertical second", 10, 4, 10, {12, 22, 100, 20, 12, 32, 100, 15}},
        {"from bottom", 10, 4, 4, {12, 52, 100, 20, 0, 0, 0, 0}},
        {"from bottom second", 10, 4, 12, {12, 52, 100, 20, 12, 47, 100, 15}},
        {"right wins over vertical", 10, 4, 3, {72, 22, 40, 50, 0, 0, 0, 0}},
        {"max 0", 0, 4, 8, {12, 22, 0, 50, 12, 22, 0, 50}},
        {"max 0 from bottom", 0, 4, 4, {12, 72, 100, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(box(c.max, c.value, c.flags), c.expected) << c.name;
    // None of the cases leaves a pending exception, max 0 included; a zero max yields zero-sized
    // rectangles instead of dividing.
    EXPECT_EQ(app()->getPendingException(), nullptr);

    st.gaugeSecondEnd = 2;  // an empty segment is no segment
    EXPECT_EQ(box(10, 4, 8), (std::vector<int32_t>{12, 22, 40, 50, 0, 0, 0, 0}));
    // layoutBox returns the same array object as st.boxRects.
    EXPECT_EQ(GameOverlay::layoutBox(10, 4, 0, 0, 10, 10, 0, 0, 0), st.boxRects);
}

TEST_F(GameOverlayTest, StateHistoryStepsBackAndWraps) {
    st.stateHistory->elements()[0] = 7 | 3 << 8;
    // Each entry packs the state in its low byte and the sub-state in its high byte. 19 | 200 << 8
    // overflows int16, yet the sub-state reads back as 200, so the high byte is taken unsigned.
    st.stateHistory->elements()[9] = static_cast<int16_t>(19 | 200 << 8);
    st.stateHistoryIndex = 0;
    // Restores the pair at stateHistoryIndex, then moves the index back one, from 0 around to 9.
    GameOverlay::stepListCursor();
    EXPECT_EQ(st.s_gameState, 7);
    EXPECT_EQ(st.s_gameSubState, 3);
    EXPECT_EQ(st.stateHistoryIndex, 9);
    GameOverlay::stepListCursor();
    EXPECT_EQ(st.s_gameState, 19);
    EXPECT_EQ(st.s_gameSubState, 200);
    EXPECT_EQ(st.stateHistoryIndex, 8);
}

TEST_F(GameOverlayTest, MenuHistoryRingAndPendingSelection) {
    st.menuHistoryIndex = 9;
    // From index 9 the index wraps to 0 before the write. The stored byte is the argument less 3,
    // so 5 becomes 2, and 303 becomes 300, whose low byte is 44.
    GameOverlay::pushMenuHistory(5);
    EXPECT_EQ(st.menuHistoryIndex, 0);
    EXPECT_EQ(st.menuHistory->elements()[0], 2);
    GameOverlay::pushMenuHistory(3 + 300);  // kept to its low 8 bits
    EXPECT_EQ(st.menuHistoryIndex, 1);
    EXPECT_EQ(st.menuHistory->elements()[1], 44);

    // A negative selection counts as none, so takeMenuSelection returns its argument, 1.
    GameOverlay::setNextMenuSelection(-3);
    EXPECT_EQ(GameOverlay::takeMenuSelection(1), 1);
    GameOverlay::setNextMenuSelection(4);
    // A pending selection is returned once and then cleared back to -1.
    EXPECT_EQ(GameOverlay::takeMenuSelection(1), 4);
    EXPECT_EQ(st.pendingMenuSelection, -1);
    EXPECT_EQ(GameOverlay::takeMenuSelection(1), 1);
}

TEST_F(GameOverlayTest, KeyFlagMaskTwoIsAlwaysSet) {
    // Bit 2 counts as set whatever flagMask holds. Any other argument is true when it shares a bit
    // with the mask, so 0x30 passes on 0x10 while 4 and 0 fail.
    st.flagMask = 0x11;
    EXPECT_TRUE(GameOverlay::isKeyFlag(2));
    EXPECT_TRUE(GameOverlay::isKeyFlag(0x10));
    EXPECT_TRUE(GameOverlay::isKeyFlag(0x30));
    EXPECT_FALSE(GameOverlay::isKeyFlag(4));
    EXPECT_FALSE(GameOverlay::isKeyFlag(0));
}

// Global so the capture-less getSprite hook can read it; the test roots it before filling it.
ObjectArray* sprites;

TEST_F(GameOverlayTest, AltPalettesSwapOnlyWithTheFlag) {
    sprites = nullptr;  // a repeated run's last heap is gone
    root(sprites);
    // Of the 40 slots, 35, 24 and 3 get sprites. Each has a two-slot module image cache with an
    // array in slot 0, and a paletteCacheMode of {5, 6}.
    sprites = om()->newObjectArray(mrc::kClass_ASprite, 40);
    for (int32_t n : {35, 24, 3}) {
        ASprite* s = mrc::newObject<ASprite>();
        sprites->elements()[n] = s;
        s->moduleImageCache = om()->newObjectArray(mrc::kClass_ObjectArray, 2);
        ObjectArray* images = om()->newObjectArray(mrc::kClass_ObjectArray, 1);
        s->moduleImageCache->elements()[0] = images;
        s->paletteCacheMode = ints({5, 6});
    }
    gameHooks().getSprite = [](int32_t n) { return static_cast<ASprite*>(sprites->elements()[n]); };
    auto sprite = [](int32_t n) { return static_cast<ASprite*>(sprites->elements()[n]); };
    Object* first = sprite(35)->moduleImageCache->elements()[0];

    // Without altPaletteFlag nothing changes.
    GameOverlay::swapAltSpritePalettes();
    EXPECT_EQ(sprite(35)->paletteCacheMode->elements()[0], 5);
    st.altPaletteFlag = true;
    // With the flag, sprites 35 and 24 swap their two paletteCacheMode values and their two cache
    // slots, leaving slot 0 null and the old slot 0 in slot 1. Sprite 3 is left as it was.
    GameOverlay::swapAltSpritePalettes();
    for (int32_t n : {35, 24}) {
        EXPECT_EQ(intsOf(sprite(n)->paletteCacheMode, 2), (std::vector<int32_t>{6, 5}));
        EXPECT_EQ(sprite(n)->moduleImageCache->elements()[0], nullptr);
    }
    EXPECT_EQ(sprite(35)->moduleImageCache->elements()[1], first);
    EXPECT_EQ(intsOf(sprite(3)->paletteCacheMode, 2), (std::vector<int32_t>{5, 6}));
    sprites->elements()[24] = nullptr;  // a sprite not loaded is skipped
    // A second swap restores sprite 35, and the null at 24 is passed over without a fault.
    GameOverlay::swapAltSpritePalettes();
    EXPECT_EQ(intsOf(sprite(35)->paletteCacheMode, 2), (std::vector<int32_t>{5, 6}));
}

TEST_F(GameOverlayTest, AltPaletteRaisesThePaletteOfSpriteActions) {
    // List 3 of eventActions holds the five int arrays below. Element 3 holds a sprite number (35
    // and 24 are the ones the palette swap touches), and element 4 is what the palette lambda
    // reads.
    st.eventActions = om()->newObjectArray(mrc::kClass_IntArray, 20);
    ObjectArray* list = om()->newObjectArray(mrc::kClass_IntArray, 5);
    st.eventActions->elements()[3] = list;
    const std::vector<std::vector<uint32_t>> actions = {
        {3, 21, 1, 3, static_cast<uint32_t>(-1), 2}, {18, 15}, {3, 21, 4, 35, 0, 2}, {3, 8, 0, 24, 0, 2}, {4, 0, 0, 35, 0}};
    for (std::size_t i = 0; i < actions.size(); ++i) {
        IntArray* action = ints(actions[i]);
        list->elements()[i] = action;
    }
    auto palette = [&](int32_t i) { return static_cast<IntArray*>(list->elements()[i])->elements()[4]; };

    // Without the flag, every action keeps its values.
    GameOverlay::applyAltPaletteToEventActions();
    EXPECT_EQ(palette(2), 0);
    st.altPaletteFlag = true;
    // With the flag, actions whose element 0 is 3 and whose element 3 is 35 or 24 go from 0 to 1
    // at element 4. The one naming sprite 3, the two-element one and the one starting with 4 keep
    // their values.
    GameOverlay::applyAltPaletteToEventActions();
    EXPECT_EQ(palette(0), -1);
    EXPECT_EQ(palette(2), 1);
    EXPECT_EQ(palette(3), 1);
    EXPECT_EQ(palette(4), 0);
}

// Global so the capture-less objectInstance hook can return it.
ASpriteInstance* roomInstance;

TEST_F(GameOverlayTest, CellsWithoutAndWithACurrentRoom) {
    struct Case {
        int32_t pixel, cell;
    };
    // With no current room, a pixel maps to its cell by flooring division by 32: -1 gives -1 and
    // -33 gives -2. tileToPixelX multiplies back, so -2 gives -64.
    for (Case c : {Case{-1, -1}, Case{31, 0}, Case{32, 1}, Case{0, 0}, Case{-32, -1}, Case{-33, -2}}) {
        EXPECT_EQ(GameOverlay::pixelToTileX(c.pixel), c.cell) << c.pixel;
        EXPECT_EQ(GameOverlay::pixelToTileY(c.pixel), c.cell) << c.pixel;
    }
    EXPECT_EQ(GameOverlay::tileToPixelX(-2), -64);

    roomInstance = nullptr;
    root(roomInstance);
    roomInstance = mrc::newObject<ASpriteInstance>();
    // Positions are fixed point with 14 fraction bits, so the room's origin is (100, 40) in
    // pixels.
    roomInstance->x = 100 << 14;
    roomInstance->y = 40 << 14;
    st.currentRoom = mrc::newObject<ASpriteInstance>();  // any object stands for the room
    gameHooks().objectInstance = [](Object*) { return roomInstance; };
    // Cells now count from that origin: (68 - 100) / 32 floors to -1, 67 to -2 and 132 to 1.
    for (Case c : {Case{68, -1}, Case{67, -2}, Case{132, 1}, Case{100, 0}, Case{99, -1}})
        EXPECT_EQ(GameOverlay::pixelToTileX(c.pixel), c.cell) << c.pixel;
    EXPECT_EQ(GameOverlay::pixelToTileY(8), -1);
    EXPECT_EQ(GameOverlay::pixelToTileY(7), -2);
    // And back again: 100 + -2 * 32 = 36 and 40 + 3 * 32 = 136.
    EXPECT_EQ(GameOverlay::tileToPixelX(-2), 36);
    EXPECT_EQ(GameOverlay::tileToPixelY(3), 136);

    // A room without a sprite instance falls back to origin 0 and traces it, so 68 / 32 = 2 and 1
    // * 32 = 32.
    gameHooks().objectInstance = [](Object*) -> ASpriteInstance* { return nullptr; };
    EXPECT_EQ(GameOverlay::pixelToTileX(68), 2);
    EXPECT_EQ(GameOverlay::tileToPixelY(1), 32);
    EXPECT_TRUE(log.contains("no sprite instance"));
}

}  // namespace
