/*
 * Tests the plane scene effect: its level buffers, the row resampler, and painting rows of the
 * 1600-wide region image onto a screen under the camera, straight or squeezed. Painting tests
 * allocate the buffers first, because that call provides the region image and resets some effect
 * elements. They then fill the image with planeColour and set the effect with setPlane. Screen
 * pixels are compared with planeColour at the image point expected under them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/flow/paint_statics.h"
#include "tests/game/flow/paint_fixture.h"

namespace {

class Plane : public mrc::test::PaintTest {
protected:
    // Plane image pixel (x, y): its column and row in the colour, always opaque.
    static uint32_t planeColour(int32_t x, int32_t y) { return 0xFF000000u | uint32_t(x / 8 % 32) << 19 | uint32_t(y) << 10; }
    // Each 8 × 1 cell gets one colour: the column sits in red bits 19–23 and the row in green bits
    // 10–15, exactly the bits an RGB565 pixel keeps, so rgb(planeColour(...)) can be compared with
    // screen pixels. Column 100 is cell 12, giving 12 << 19; cells repeat every 256 pixels.
    static void paintPlaneImage() {
        Graphics* g = Game::paintStatics.s_regionGraphics;
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 1600; x += 8) {
                g->setColor(int32_t(planeColour(x, y)));
                g->fillRect(x, y, 8, 1);
            }
    }
    // Top and height are screen rows and the squeeze is in 14-bit fixed point; elements 12 to 16
    // get the row count between values of 1600, the region image's width.
    static void setPlane(int32_t top, int32_t height, int32_t squeeze, int32_t rows) {
        int32_t* p = Game::paintStatics.s_sceneEffect->elements();
        p[1] = top, p[2] = height, p[3] = squeeze << 14;
        p[12] = 0, p[13] = 1600, p[14] = rows, p[15] = 0, p[16] = 1600;
    }
};

TEST_F(Plane, BuffersAreMadeOnceAndServeTheSpritePainter) {
    Game::allocLevelBuffers();
    PaintStatics& s = Game::paintStatics;
    ASSERT_NE(s.s_regionImage, nullptr);
    EXPECT_EQ(s.s_regionImage->width, 1600);
    EXPECT_EQ(s.s_regionImage->height, 240);
    // 51200 is 1600 × 32, and the output buffer holds twice as many values.
    EXPECT_EQ(s.s_regionPixels->length, 51200);
    EXPECT_EQ(s.s_regionOut->length, 102400);
    EXPECT_EQ(Game::paintStatics.s_sceneEffect->elements()[8], -1);
    EXPECT_EQ(gameHooks().pixelWorkBuffer(), s.s_regionOut);
    Image* image = s.s_regionImage;
    Game::paintStatics.s_sceneEffect->elements()[8] = 5;
    Game::paintStatics.s_sceneEffect->elements()[10] = 5;
    Game::allocLevelBuffers();
    EXPECT_EQ(s.s_regionImage, image);
    EXPECT_EQ(Game::paintStatics.s_sceneEffect->elements()[8], -1);
    EXPECT_EQ(Game::paintStatics.s_sceneEffect->elements()[10], 0);
}

TEST_F(Plane, ResamplingStretchesRowsAndGivesBlackOutsideTheSource) {
    IntArray* src = ints({1, 2, 3, 4, 5, 6, 7, 8});
    IntArray* out = om()->newIntArray(8);
    // With a 2.0 step, row 0 takes source indices 0, 2, 4, 6 (values 1, 3, 5, 7) and row 1 takes
    // 4, 6, 8, 10; the last two lie past the eight-value source and come out opaque black.
    Game::resampleRows(src, 4, 0, 0, 4, 2, out, 2 << 14, 2, 0, 0, 0);
    const int32_t black = int32_t(0xFF000000);
    EXPECT_EQ(row(out), (std::vector<int32_t>{1, 3, 5, 7, 5, 7, black, black}));
    // The offset and the width step per row: a shifted row, then a stretched one.
    auto firstFour = [&] { return std::vector<int32_t>(out->elements(), out->elements() + 4); };
    Game::resampleRows(src, 4, 1, 0, 2, 1, out, 2 << 14, 2, 0, 0, 1 << 14);
    EXPECT_EQ(firstFour(), (std::vector<int32_t>{2, 3, 3, 4}));
    Game::resampleRows(src, 4, 1, 0, 2, 1, out, 2 << 14, 2, 0, 2 << 14, 0);
    EXPECT_EQ(firstFour(), (std::vector<int32_t>{2, 3, 2, 2}));
}

TEST_F(Plane, UnsqueezedPlaneCopiesTheImageRowsUnderTheView) {
    Game::allocLevelBuffers();
    paintPlaneImage();
    setPlane(100, 64, 0, 64);
    // Camera x in 14-bit fixed point: 100 pixels, so screen column x shows image column 100 + x.
    GameMath::mathStatics.s_cameraX = 100 << 14;
    Image* target = screen();
    Game::paintScreenEffect(target->getGraphics());
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x : {0, 7, 8, 399, 799})
            ASSERT_EQ(at(target, x, 100 + y), rgb(planeColour(100 + x, y))) << x << "," << y;
    EXPECT_EQ(at(target, 0, 99), 0);
    EXPECT_EQ(at(target, 0, 164), 0);
}

TEST_F(Plane, AShownViewIsPaintedByThePopupCheck) {
    Game::allocLevelBuffers();
    paintPlaneImage();
    setPlane(100, 64, 0, 64);
    GameMath::mathStatics.s_cameraX = 100 << 14;
    int32_t* p = Game::paintStatics.s_sceneEffect->elements();
    Image* target = screen();
    // Not shown outside sub-state 4: nothing painted.
    GameOverlay::overlayStatics.s_gameSubState = 0;
    p[9] = 0;
    p[11] = 1;
    EXPECT_FALSE(Game::popupActive(target->getGraphics()));
    EXPECT_EQ(at(target, 0, 100), 0);
    // Shown, of a kind other than 0: the plane around the camera.
    p[9] = 1;
    EXPECT_TRUE(Game::popupActive(target->getGraphics()));
    EXPECT_EQ(at(target, 0, 100), rgb(planeColour(100, 0)));
    // Sub-state 4 shows it whatever element 9 says.
    p[9] = 0;
    GameOverlay::overlayStatics.s_gameSubState = 4;
    EXPECT_TRUE(Game::popupActive(target->getGraphics()));
    GameOverlay::overlayStatics.s_gameSubState = 0;
}

TEST_F(Plane, RowsBeyondTheLastWholeStripAreNeverDrawn) {
    Game::allocLevelBuffers();
    paintPlaneImage();
    setPlane(100, 50, 0, 50);  // 50 rows in use: one strip of 32 (rows 18..49), the top 18 rows never
    Image* target = screen();
    Game::paintScreenEffect(target->getGraphics());
    // The bottom screen row is top + height − 1 = 149, showing image row 49; the one 32-row strip
    // starts at screen row 118 with image row 18.
    EXPECT_EQ(at(target, 10, 150 - 1), rgb(planeColour(10, 49)));
    EXPECT_EQ(at(target, 10, 150 - 32), rgb(planeColour(10, 18)));
    EXPECT_EQ(at(target, 10, 150 - 33), 0);
}

TEST_F(Plane, SqueezedPlaneNarrowsTowardsItsTop) {
    Game::allocLevelBuffers();
    paintPlaneImage();
    setPlane(100, 64, 50, 64);
    GameMath::mathStatics.s_cameraX = 400 << 14;
    Image* target = screen();
    Game::paintScreenEffect(target->getGraphics());
    // The bottom row is close to the image; the top row shows more columns in the same width.
    int32_t bottomColumns = 0, topColumns = 0;
    // 0xFFFF is no value planeColour yields, as its blue bits are 0, so each row's first pixel
    // counts as a change.
    uint16_t lastBottom = 0xFFFF, lastTop = 0xFFFF;
    for (int32_t x = 0; x < 800; ++x) {
        uint16_t b = at(target, x, 163), t = at(target, x, 100);
        bottomColumns += b != lastBottom;
        topColumns += t != lastTop;
        lastBottom = b;
        lastTop = t;
    }
    EXPECT_GT(topColumns, bottomColumns);
    // 0x07E0 keeps only the RGB565 green field, the image row, because the squeeze changes which
    // column lies under x = 400.
    EXPECT_EQ(at(target, 400, 163) & 0x07E0, rgb(planeColour(800, 63)) & 0x07E0);  // the row itself
}

}  // namespace
