// Debug overlays: the debug rectangle follows the camera; labels only for objects in view.
#include <gtest/gtest.h>

#include "game/flow/object_list_statics.h"
#include "game/objects/cobject_statics.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "tests/game/world_fixture.h"

namespace {

using namespace mrc;
using Image = javax_microedition_lcdui_Image;

// Fixture for the debug-overlay tests, inheriting the world fixture that supplies params(), list()
// and object().
class DebugOverlaysTest : public test::WorldTest {
protected:
    // Counts non-white pixels in the half-open rectangle [x0, x1) by [y0, y1), clipped to the
    // image, so a probe rectangle may run off the edges. Stride is in bytes, so it is halved to
    // index the 16-bit pixels; 0xFFFF is white in RGB 565.
    static int32_t inkIn(Image* image, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        int32_t n = 0;
        for (int32_t y = std::max(0, y0); y < std::min(image->height, y1); ++y)
            for (int32_t x = std::max(0, x0); x < std::min(image->width, x1); ++x)
                n += image->pixels16()[y * (image->stride / 2) + x] != 0xFFFF;
        return n;
    }
    // A screen-sized image filled with white, so any pixel inkIn finds was drawn by the code under
    // test.
    static Image* white() {
        Image* image = Image::createBlankImage(Game::kScreenWidth, Game::kScreenHeight);
        javax_microedition_lcdui_Graphics* g = image->getGraphics();
        g->setColor(int32_t(0xFFFFFFFFu));
        g->fillRect(0, 0, Game::kScreenWidth, Game::kScreenHeight);
        return image;
    }
};

TEST_F(DebugOverlaysTest, TheDebugRectangleIsOutlinedRelativeToTheCamera) {
    // With the camera at 100, the expected corners are (150 - 100, 120 - 100) = (50, 20) and,
    // adding 20 and 10, (70, 30).
    CObject::statics.s_debugRect = params(4, {{0, 150}, {1, 120}, {2, 20}, {3, 10}});
    // The camera is kept shifted left by 14 bits; the expectations read 100 << 14 as 100 pixels.
    GameMath::mathStatics.s_cameraX = 100 << 14;
    GameMath::mathStatics.s_cameraY = 100 << 14;
    Image* image = white();
    Game::drawDebugRect(image->getGraphics(), 0x000000);
    EXPECT_EQ(inkIn(image, 50, 20, 51, 21), 1) << "top-left corner";
    EXPECT_EQ(inkIn(image, 70, 30, 71, 31), 1) << "bottom-right corner";
    EXPECT_EQ(inkIn(image, 51, 21, 70, 30), 0) << "outline only";
    // The camera statics are shared by later tests, so they are put back to zero.
    GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
}

TEST_F(DebugOverlaysTest, LabelsOnlyForObjectsInView) {
    // With the camera at x 1000, the object at 1100 lands near screen x 100, the one at 1700 near
    // 700, and the one at 500 falls left of the view.
    GameMath::mathStatics.s_cameraX = 1000 << 14;
    GameMath::mathStatics.s_cameraY = 0;
    ObjectArray* objects =
        list({object(12, ObjectType::kActor, {}, 50, 1100, 100), object(13, ObjectType::kActor, {}, 50, 500, 100),
              object(14, ObjectType::kActor, {}, 50, 1700, 300)});
    Image* image = white();
    Game::paintWorldLabels(image->getGraphics(), objects);
    EXPECT_GT(inkIn(image, 80, 100, 120, 130), 0) << "the object at 1100 is labelled";
    // The object at 1700 and y 300 is labelled near screen x 700.
    EXPECT_GT(inkIn(image, 680, 300, 720, 330), 0);
    EXPECT_EQ(inkIn(image, 0, 0, 60, 480), 0) << "the object left of the view is not";
    GameMath::mathStatics.s_cameraX = 0;
}

}  // namespace
