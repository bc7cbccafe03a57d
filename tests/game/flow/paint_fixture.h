// A started runtime with the game's paint statics reset, the overlay strip and the effect state
// made as start-up makes them, and helpers for reading 16-bit screen images.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/game.h"
#include "game/flow/paint_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/world/level_view_statics.h"
#include "platform/graphics/pixels.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "tests/game/game_test_base.h"
#include "tests/runtime/io/captured_out.h"
#include "tests/runtime/lang/constants_support.h"

namespace mrc::test {

// Fixture shared by the paint tests: every static they touch starts from its default, and `at` and
// `rgb` compare pixels in the screens' 16-bit format.
class PaintTest : public GameTestBase {
protected:
    using Image = javax_microedition_lcdui_Image;
    using Graphics = javax_microedition_lcdui_Graphics;
    // Key under which SetUp installs the "glow region too large" text that the glow tests expect
    // in captured output.
    static constexpr int32_t kGlowTooLarge = 447;

    // The reset statics keep a previous test's values from leaking in; `captured` is engaged last,
    // after the start-up calls.
    void SetUp() override {
        registerGameStatics();
        GameTestBase::SetUp();
        Game::paintStatics = PaintStatics{};
        Game::levelView = LevelViewStatics{};
        Game::grids = CellGridStatics{};
        Game::stateStatics = GameStateStatics::StateStatics{};
        GameTiles::tileStatics = GameTiles::TileStatics{};
        GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
        ASpriteInstance::statics = ASpriteInstance::Statics{};
        installConstants({{kGlowTooLarge, "glow region too large"}});
        GameOverlay::overlayStatics.boxRects = om()->newIntArray(8);
        Game::createOverlayBuffer();
        Game::initPaintEffects();
        captured.emplace();
    }
    // Undoes SetUp in reverse: the capture goes before the base fixture's teardown.
    void TearDown() override {
        captured.reset();
        GameTestBase::TearDown();
    }

    // The sprite painter's pixel buffer, n ints.
    static IntArray* useEffectBuffer(int32_t n) {
        // Replaces the painter's buffer, so `n` decides what fits: a 900-pixel glow region needs
        // three copies, 2700 ints, which a 1000-int buffer refuses.
        ASprite::statics.effectPixelBuffer = om()->newIntArray(n);
        return ASprite::statics.effectPixelBuffer;
    }
    static Image* screen(int32_t w = Game::kScreenWidth, int32_t h = Game::kScreenHeight) {
        return Image::createBlankImage(w, h);
    }
    static uint16_t at(Image* image, int32_t x, int32_t y) {
        // `stride` is halved to index 16-bit pixels: with a stride of 1600, row y starts at
        // element y * 800.
        return image->pixels16()[y * (image->stride / 2) + x];
    }
    // Converts to the same 565 value `at` returns, so expectations compare like with like.
    static uint16_t rgb(uint32_t argb) { return mrc::gfx::argbToRgb565(argb); }
    static void fill(Image* image, uint32_t argb) {
        Graphics* g = image->getGraphics();
        g->setColor(int32_t(argb));
        g->fillRect(0, 0, image->width, image->height);
    }
    static std::vector<int32_t> row(IntArray* a) {
        // A null array yields an empty vector, so it fails a comparison instead of crashing.
        return isNull(a) ? std::vector<int32_t>{} : std::vector<int32_t>(a->elements(), a->elements() + a->length);
    }

    std::optional<CapturedOut> captured;
};

}  // namespace mrc::test
