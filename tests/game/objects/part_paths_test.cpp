/*
 * Tests how a scripted character turns its sprite's per-frame module positions into part paths,
 * and how sprite frame rectangles, colour rectangles, facing-dependent object boxes and effect
 * instances are produced. A synthetic sprite is built in memory, serialised with the sprite-file
 * writer and loaded back through ASprite, so these tests also exercise that round trip. Results
 * are read back from shared static tables (range entries, the shared rectangle, effect instances)
 * or from pixels painted into a blank image. Each test sets up only the statics its call reads.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/directions.h"
#include "framework/sprite/sprite.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/world/level_data_statics.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "runtime/lang/construct.h"
#include "tests/game/world_fixture.h"
#include "tools/formats/sprite_file.h"

namespace {

using Ints = std::vector<int32_t>;

// Frame 0 places module j of 19 at (j, 2j), frame 1 at (j + 30, 2j + 40), frame 2 at (j + 200, 2j).
// Animation 0: frames 0, 1, 1 (times 4, 2, 3); 1: frames 0, 1 (times 0, 5); 2: frames 0, 2 (4, 4).
// Frame 1 also has two rectangle records.
formats::SpriteData machineSprite() {
    // One 1 x 1 image module serves as the source for every module placement in every frame.
    formats::SpriteData s;
    s.modules.push_back({formats::ModuleKind::Image, 1, 1, 0, 0, 0, {0}, {}});
    // Frame rectangles are only written when this section flag is set; frame 1 depends on it for
    // its two records.
    s.rectSection = true;
    // Per-frame offsets added to every module of that frame, so frame 1 sits 50 pixels from frame
    // 0 (a 30-40-50 triangle), and frame 2 sits 200 pixels from frame 0 along x only.
    const int16_t dx[] = {0, 30, 200}, dy[] = {0, 40, 0};
    for (int f = 0; f < 3; ++f) {
        formats::SpriteFrame frame;
        for (int16_t j = 0; j < 19; ++j)
            frame.modules.push_back({0, static_cast<int16_t>(j + dx[f]), static_cast<int16_t>(2 * j + dy[f]), 0});
        if (f == 1) frame.rects = {{-3, -5, 10, 12}, {2, 1, 200, 7}};
        s.frames.push_back(frame);
    }
    // Each animation-frame record starts with frame index and time; the third and fourth values of
    // animation 0's second record, (7, 9), are the offset the frame-rectangle test relies on.
    s.animations = {{{0, 4, 0, 0, 0}, {1, 2, 7, 9, 0}, {1, 3, 0, 0, 0}},
                    {{0, 0, 0, 0, 0}, {1, 5, 0, 0, 0}},
                    {{0, 4, 0, 0, 0}, {2, 4, 0, 0, 0}}};
    // A single one-colour palette.
    s.palettes = {{0xFF000000u}};
    return s;
}

class PartPathsTest : public mrc::test::WorldTest {
protected:
    // Serialises the synthetic sprite, copies its bytes into a managed ByteArray and loads it from
    // offset 0. A failed load is reported through EXPECT_TRUE but the sprite is still returned.
    ASprite* loadSprite() {
        const std::vector<uint8_t> bytes = formats::spriteFile(machineSprite());
        ByteArray* data = om()->newByteArray(static_cast<int32_t>(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i) data->elements()[i] = static_cast<int8_t>(bytes[i]);
        ASprite* sprite = mrc::newObject<ASprite>();
        EXPECT_TRUE(sprite->load(data, 0));
        return sprite;
    }
    // Each row of s_rangeEntries is a ShortArray; this reads column i of one row, widened to
    // int32_t.
    static int32_t entry(int32_t row, int32_t i) {
        return static_cast<ShortArray*>(Game::tables.s_rangeEntries->elements()[row])->elements()[i];
    }
};

TEST_F(PartPathsTest, PartsFollowTheirFrameModulesAndMeasureTheWayToTheNextFrame) {
    // 19 layer objects of one template 4 x 2 cells (128 x 64 pixels).
    CObject::statics.s_layerMaps = om()->newObjectArray(mrc::kClass_Object, 1);
    // One layer-map template of 4 columns, each a 2-entry ShortArray: 4 x 2 cells.
    CObject::statics.s_layerMaps->elements()[0] = om()->newObjectArray(mrc::kClass_ShortArray, 4);
    for (int32_t c = 0; c < 4; ++c)
        static_cast<ObjectArray*>(CObject::statics.s_layerMaps->elements()[0])->elements()[c] = om()->newShortArray(2);
    // Layer object j is created with index j, so part j can be matched to it by the parameters set
    // below.
    Game::objects.s_layerObjects = om()->newObjectArray(mrc::kClass_CObject, 19);
    for (int32_t j = 0; j < 19; ++j)
        Game::objects.s_layerObjects->elements()[j] = CObject::create(j, ObjectType::kTileLayer, 0, 0, params(30));
    // Five leading rows that must stay untouched, then one row per part per animation frame: 19
    // parts times the 3 + 2 + 2 frames of the three animations, 138 rows.
    constexpr int32_t kFirstRow = 5, kRows = kFirstRow + 19 * (3 + 2 + 2);
    Game::tables.s_rangeEntries = om()->newObjectArray(mrc::kClass_ShortArray, kRows);
    for (int32_t r = 0; r < kRows; ++r) Game::tables.s_rangeEntries->elements()[r] = om()->newShortArray(7);

    // Parameter 69 gives the first range-entry row the object writes to.
    CObject* machine = CObject::create(1, ObjectType::kScriptedCharacter, 100, 200, params(70, {{69, kFirstRow}}));
    // Parameters 50 to 68 link part j to layer object j.
    for (int32_t j = 0; j < 19; ++j) machine->setParam(50 + j, j);
    machine->m_sprite->sprite = loadSprite();
    machine->buildPartPaths();

    struct Row {
        int32_t anim, part, frame;
        int32_t x, y, speed;
    };
    // Part positions are measured from the object's position plus half the 128 x 64 template: (100
    // + 64, 200 + 32).
    const int32_t x0 = 100 + 64, y0 = 200 + 32;
    const Row rows[] = {
        {0, 0, 0, x0, y0, 200},                 // 50 pixels in 4: 16 x 50 / 4
        {0, 0, 1, x0 + 30, y0 + 40, 0},         // the next frame stands on the same spot
        {0, 0, 2, x0 + 30, y0 + 40, 266},       // the last frame measures back to the first
        {0, 18, 0, x0 + 18, y0 + 36, 200},
        {1, 3, 0, x0 + 3, y0 + 6, 0},           // a frame time of 0
        {1, 3, 1, x0 + 33, y0 + 46, 160},
        {2, 5, 0, x0 + 5, y0 + 10, 799},        // a long way, measured at reduced precision
        {2, 5, 1, x0 + 205, y0 + 10, 799},
    };
    // Each animation's block begins after the previous one: animation 1 after 19 x 3 rows,
    // animation 2 after a further 19 x 2.
    const int32_t animFirst[] = {kFirstRow, kFirstRow + 19 * 3, kFirstRow + 19 * 5};
    const int32_t animLength[] = {3, 2, 2};
    for (const Row& r : rows) {
        // Rows are grouped by part, then frame. Example: animation 1, part 3, frame 1 gives 62 + 2
        // x 3 + 1 = 69.
        const int32_t row = animFirst[r.anim] + animLength[r.anim] * r.part + r.frame;
        // Columns 0 and 1 hold the part's position and column 4 its speed towards the next frame.
        EXPECT_EQ((Ints{entry(row, 0), entry(row, 1), entry(row, 4)}), (Ints{r.x, r.y, r.speed}))
            << "animation " << r.anim << " part " << r.part << " frame " << r.frame;
    }
    EXPECT_EQ(entry(kFirstRow - 1, 0), 0) << "rows before the object's block stay";
}

TEST_F(PartPathsTest, FrameRectanglesComeFromTheCurrentAnimFrame) {
    CObject* o = CObject::create(1, ObjectType::kSpikes, 0, 0, params(20));
    o->m_sprite->sprite = loadSprite();
    o->m_sprite->anim = 0;
    o->m_sprite->aframe = 1;  // frame 1, offset (7, 9)
    // Record 0 is (-3, -5, 10, 12) moved by the animation frame's offset (7, 9): (4, 4) with its
    // size unchanged.
    IntArray* rect = o->getFrameRectRecord(0);
    // The record comes back in one shared static array, so the next call overwrites what `rect`
    // points at.
    EXPECT_EQ(rect, ASprite::statics.sharedRect);
    EXPECT_EQ(Ints(rect->elements(), rect->elements() + 4), (Ints{4, 4, 10, 12}));
    // The return value is ignored; the check reads the shared array through the earlier pointer.
    o->getFrameRectRecord(1);
    EXPECT_EQ(Ints(rect->elements(), rect->elements() + 4), (Ints{7 - 254, 9 - 255, 200, 7}));
}

TEST_F(PartPathsTest, ColourRectanglesNeedAllThreeSwitches) {
    javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createBlankImage(8, 8);
    javax_microedition_lcdui_Graphics* g = image->getGraphics();
    struct Case {
        int32_t s0, s7, s12;
        bool painted;
    };
    // Only the first case has all three switches (entries 0, 7 and 12) at 1; each other case
    // changes exactly one of them.
    for (const Case& c : {Case{1, 1, 1, true}, Case{0, 1, 1, false}, Case{1, 2, 1, false}, Case{1, 1, 0, false}}) {
        // The image is repainted white before each case, so a white pixel means nothing was drawn
        // in that case.
        g->setColor(0xFFFFFF);
        g->fillRect(0, 0, 8, 8);
        // Entries 2 and 3 give a 3 x 2 size drawn at (1, 1), and entries 8 to 10 give red 255 with
        // zero green and blue.
        IntArray* record = params(13, {{0, c.s0}, {2, 3}, {3, 2}, {7, c.s7}, {8, 255}, {9, 0}, {10, 0}, {12, c.s12}});
        CObject::paintColourRect(g, record, 1, 1);
        IntArray* pixels = om()->newIntArray(64);
        image->getRGB(pixels, 0, 8, 0, 0, 8, 8);
        // Pixels (1, 1) and (3, 2) are the first and last pixels of the 3 x 2 area; (1, 3), one
        // row below it, must never be painted.
        EXPECT_EQ(static_cast<uint32_t>(pixels->elements()[1 * 8 + 1]), c.painted ? 0xFFFF0000u : 0xFFFFFFFFu);
        EXPECT_EQ(static_cast<uint32_t>(pixels->elements()[2 * 8 + 3]), c.painted ? 0xFFFF0000u : 0xFFFFFFFFu);
        EXPECT_EQ(static_cast<uint32_t>(pixels->elements()[3 * 8 + 1]), 0xFFFFFFFFu);
    }
}

TEST_F(PartPathsTest, ObjectBoxesTurnAroundTheAnchorByFacing) {
    // Kind 2's anchor offset is (4, 6); the object's parameter 3 selects kind 2.
    Game::levelSetup.s_kindAnchors = om()->newObjectArray(mrc::kClass_ShortArray, 3);
    ShortArray* anchor = om()->newShortArray(2);
    Game::levelSetup.s_kindAnchors->elements()[2] = anchor;
    anchor->elements()[0] = 4, anchor->elements()[1] = 6;
    // Kind 2 has one action record, (2, 3, 10, 20), which is drawn as a box turned by the object's
    // facing.
    Game::levelData.s_actionTable = om()->newObjectArray(mrc::kClass_ObjectArray, 3);
    ObjectArray* records = om()->newObjectArray(mrc::kClass_ShortArray, 1);
    Game::levelData.s_actionTable->elements()[2] = records;
    ShortArray* action = om()->newShortArray(4);
    records->elements()[0] = action;
    const int16_t b[] = {2, 3, 10, 20};
    for (int32_t i = 0; i < 4; ++i) action->elements()[i] = b[i];

    javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createBlankImage(120, 120);
    javax_microedition_lcdui_Graphics* g = image->getGraphics();
    // The object at (50, 60): anchor point (54, 66). Corners of the box, and one point inside it.
    struct Case {
        int32_t facing;
        int32_t cornerX, cornerY, farX, farY;
    };
    const Case cases[] = {
        {kDirRight, 52, 63, 62, 83},
        {kDirLeft, 46, 63, 56, 83},  // mirrored around the anchor
        {kDirDown, 44, 64, 64, 74},
        {kDirUp, 44, 58, 64, 68},
    };
    IntArray* pixels = om()->newIntArray(120 * 120);
    auto at = [&](int32_t x, int32_t y) { return static_cast<uint32_t>(pixels->elements()[y * 120 + x]); };
    for (const Case& c : cases) {
        g->setColor(0xFFFFFF);
        g->fillRect(0, 0, 120, 120);
        // Created at (60, 70) and drawn with an offset of 10 each way, so it is painted at (50,
        // 60).
        CObject* o = CObject::create(1, ObjectType::kSpikes, 60, 70, params(20, {{3, 2}, {16, c.facing}}));
        Game::paintObjectBoxes(g, 10, 10, o, 0xFF0000);
        image->getRGB(pixels, 0, 120, 0, 0, 120, 120);
        EXPECT_EQ(at(c.cornerX, c.cornerY), 0xFFFF0000u) << c.facing;
        EXPECT_EQ(at(c.farX, c.farY), 0xFFFF0000u) << c.facing;
        // The pixel diagonally inside the corner stays white, so only the box's outline is drawn.
        EXPECT_EQ(at(c.cornerX + 1, c.cornerY + 1), 0xFFFFFFFFu) << c.facing;
        // (22, 34) and (86, 98) are 32 pixels either side of the anchor (54, 66), the corners of
        // the 64 x 64 square drawn in every case.
        EXPECT_EQ(at(22, 34), 0xFFFF0000u) << "the 64 x 64 square about the anchor";
        EXPECT_EQ(at(86, 98), 0xFFFF0000u);
    }
}

TEST_F(PartPathsTest, EffectInstancesStartFree) {
    // Only slot 35 holds a sprite; the effect instances are expected to take it from there.
    Game::stateStatics.s_sprites = om()->newObjectArray(mrc::kClass_Object, Game::kSpriteSlots);
    ASprite* sprite = mrc::newObject<ASprite>();
    Game::stateStatics.s_sprites->elements()[35] = sprite;
    Game::createEffectInstances();
    ASSERT_EQ(CObject::statics.s_effectInstances->length, 10);
    for (int32_t i = 0; i < 10; ++i) {
        auto* s = static_cast<ASpriteInstance*>(CObject::statics.s_effectInstances->elements()[i]);
        EXPECT_EQ(s->sprite, sprite);
        // An animation of -1 marks an instance as free; all ten start that way, sharing the one
        // sprite at position 0.
        EXPECT_EQ(s->anim, -1);
        EXPECT_EQ(s->x, 0);
    }
}

}  // namespace
