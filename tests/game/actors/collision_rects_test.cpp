// Collision rectangles by type, sprite instances against the view at its exact edges, the player's
// contact, and the platform the player stands on.
#include <gtest/gtest.h>

#include "framework/core/directions.h"
#include "framework/core/game_math.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/collision_rect_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/motion_table_statics.h"
#include "tests/game/cell_grid_fixture.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "tools/formats/sprite_file.h"

namespace mrc::test {
namespace {

// One frame of 40 x 20 pixels from the instance's position.
formats::SpriteData rectSprite() {
    formats::SpriteData s;
    s.modules.push_back({formats::ModuleKind::Filled, 40, 20, 0, 0, 0xFFFF0000u, {}, {}});
    // Two rectangle items: (2, 3) 10 x 5 and (20, 1) 4 x 4.
    s.frames.push_back({{{0, 0, 0, 0}}, {{2, 3, 10, 5}, {20, 1, 4, 4}}, {}});
    s.rectSection = true;
    s.animations.assign(1, {{0, 1, 0, 0, 0}});
    s.palettes = {{0xFF000000u}};
    return s;
}

class CollisionRectTest : public CellGridTest {
protected:
    void SetUp() override {
        CellGridTest::SetUp();
        Game::stateStatics.s_sprites = om()->newObjectArray(kClass_ASprite, 60);
        sprite = newObject<ASprite>();
        Game::stateStatics.s_sprites->elements()[16] = sprite;  // rooted before the next allocation
        std::vector<uint8_t> bytes = formats::spriteFile(rectSprite());
        ByteArray* data = om()->newByteArray(int32_t(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(data->elements()));
        sprite->load(data, 0);
        GameMath::mathStatics.s_cameraX = 1000 << 14;
        GameMath::mathStatics.s_cameraY = 500 << 14;
        // Kind box row 0: box 0 (3, 4, 30, 40), box 1 (-5, -6, 10, 60); row 1 (1, 2, 8, 9) twice.
        Game::motionTables.s_kindBoxes = om()->newObjectArray(kClass_ObjectArray, 2);
        const int16_t rows[2][2][4] = {{{3, 4, 30, 40}, {-5, -6, 10, 60}}, {{1, 2, 8, 9}, {1, 2, 8, 9}}};
        for (int32_t r = 0; r < 2; ++r) {
            ObjectArray* boxes = om()->newObjectArray(kClass_ShortArray, 2);
            Game::motionTables.s_kindBoxes->elements()[r] = boxes;
            for (int32_t b = 0; b < 2; ++b) {
                ShortArray* box = om()->newShortArray(4);
                boxes->elements()[b] = box;
                for (int32_t i = 0; i < 4; ++i) box->elements()[i] = rows[r][b][i];
            }
        }
    }
    void TearDown() override {
        GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
        CObject::statics.s_playerState = PlayerState::kStand;
        CObject::statics.s_playerStateParam = 0;
        Game::stateStatics.s_playMode = PlayMode::kTopView;
        CellGridTest::TearDown();
    }
    CObject* shown(int32_t id, ObjectType type, int32_t x, int32_t y, std::map<int32_t, int32_t> values = {}) {
        return shownObject(sprite, id, type, x, y, std::move(values));
    }
    static std::vector<int32_t> rect(CObject* o) {
        IntArray* r = CObject::getCollisionRect(o);
        return {r->elements()[0], r->elements()[1], r->elements()[2], r->elements()[3]};
    }
    ASprite* sprite = nullptr;
};

using Rect = std::vector<int32_t>;

TEST_F(CollisionRectTest, RectanglesFollowTheObjectType) {
    EXPECT_EQ(rect(object(1, ObjectType(99))), Rect({0, 0, 0, 0}));  // allocated at start: zeros, not null
    CObject* player = object(1, ObjectType::kPlayer, {{4, 0}}, 50, 100, 200);
    EXPECT_EQ(rect(player), Rect({103, 204, 30, 40}));
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    EXPECT_EQ(rect(player), Rect({95, 194, 10, 60}));
    Game::stateStatics.s_playMode = PlayMode::kTopView;
    EXPECT_EQ(rect(object(2, ObjectType::kActor, {{3, 1}}, 50, 10, 20)), Rect({11, 22, 8, 9}));
    EXPECT_EQ(rect(object(3, ObjectType(90))), Rect({11, 22, 8, 9}));  // an unlisted type: the previous result
    EXPECT_EQ(rect(object(4, ObjectType::kLever, {{2, 2}, {3, 3}}, 50, 40, 50)), Rect({40, 50, 64, 96}));
    CObject* carrier = object(5, ObjectType::kTileLayer, {}, 50, 300, 310);
    Game::objects.s_attachedObjects = list({object(6, ObjectType::kTileLayer), carrier});
    EXPECT_EQ(rect(object(7, ObjectType::kHitArea, {{0, 1}, {2, 1}, {3, 2}}, 50, 0, 0)), Rect({300, 310, 32, 64}));
    EXPECT_EQ(rect(shown(8, ObjectType::kPartController, 60, 70)), Rect({60, 70, 40, 20}));
    EXPECT_EQ(rect(shown(9, ObjectType::kBarrier, 61, 71)), Rect({61, 71, 40, 20}));
}

// A kind the scene data lacks (its entry damaged) has an empty box at the object: the last kind
// in keeps its own, the first out meets nothing, and nothing is left pending.
TEST_F(CollisionRectTest, AKindTheSceneDataLacksHasAnEmptyBox) {
    EXPECT_EQ(rect(object(2, ObjectType::kActor, {{3, 1}}, 50, 10, 20)), Rect({11, 22, 8, 9}));
    EXPECT_EQ(rect(object(3, ObjectType::kActor, {{3, 2}}, 50, 10, 20)), Rect({10, 20, 0, 0}));
    EXPECT_EQ(mrc::ApplicationImpl::getApplication()->getPendingException(), nullptr);
}

TEST_F(CollisionRectTest, ThePlayersBoxDropsByItsHeightInSomeSubStatesOfStateTen) {
    CObject* player = object(1, ObjectType::kPlayer, {{4, 0}}, 50, 100, 200);  // box (103, 204, 30, 40)
    auto& s = CObject::statics;
    s.s_playerState = PlayerState::kHang;
    s.s_inputDirection = kDirLeft;
    struct Case {
        int32_t sub;
        Rect left, right;  // facing left, facing right
    };
    const Case cases[] = {
        {0, {103, 244, 30, 40}, {103, 244, 30, 40}}, {1, {103, 244, 30, 40}, {103, 244, 30, 40}},
        {2, {103, 244, 30, 40}, {103, 244, 30, 40}}, {3, {103, 204, 30, 40}, {103, 204, 30, 40}},
        {4, {118, 244, 30, 40}, {88, 244, 30, 40}},  {5, {118, 244, 30, 40}, {88, 244, 30, 40}},
        {6, {103, 204, 30, 40}, {103, 204, 30, 40}}, {7, {103, 244, 30, 40}, {103, 244, 30, 40}},
        {0x100, {103, 244, 30, 40}, {103, 244, 30, 40}},  // the low 8 bits count
        {8, {103, 204, 30, 40}, {103, 204, 30, 40}},
    };
    for (const Case& c : cases) {
        s.s_playerStateParam = c.sub;
        s.s_inputDirection = kDirLeft;
        EXPECT_EQ(rect(player), c.left) << c.sub;
        s.s_inputDirection = kDirRight;
        EXPECT_EQ(rect(player), c.right) << c.sub;
    }
    // In the transfer sequence of play its height doubles.
    s.s_playerStateParam = 1;
    Game::overlayStatics.s_gameState = 7;
    Game::overlayStatics.s_gameSubState = 4;
    EXPECT_EQ(rect(player), Rect({103, 244, 30, 80}));
    s.s_playerState = PlayerState::kClimb;
    EXPECT_EQ(rect(player), Rect({103, 204, 30, 40}));
    Game::overlayStatics.s_gameSubState = 0;
}

TEST_F(CollisionRectTest, InstancesMeetTheViewAtItsExactEdges) {
    // The view: x 1000..1800, y 500..980; the instance is 40 x 20.
    struct Case {
        int32_t x, y;
        bool onScreen, near;
    };
    const Case cases[] = {
        {960, 600, true, true},    // right edge on the view's left edge
        {959, 600, false, true},
        {1800, 600, true, true},   // left edge on the right edge
        {1801, 600, false, true},
        {1200, 480, true, true},   // bottom on the top
        {1200, 479, false, true},
        {1200, 980, true, true},
        {1200, 981, false, true},
        {560, 600, false, true},   // 400 to the left
        {559, 600, false, false},
        {2200, 600, false, true},
        {2201, 600, false, false},
        {1200, 240, false, true},  // 240 above
        {1200, 239, false, false},
        {1200, 1220, false, true},
        {1200, 1221, false, false},
    };
    for (const Case& c : cases) {
        CObject* o = shown(1, ObjectType::kPartController, c.x, c.y);
        EXPECT_EQ(Game::isInstanceOnScreen(o->m_sprite), c.onScreen) << c.x << "," << c.y;
        EXPECT_EQ(Game::isObjectOnScreen(o->m_sprite), c.near) << c.x << "," << c.y;
    }
    EXPECT_FALSE(Game::isInstanceOnScreen(nullptr));
    EXPECT_FALSE(Game::isObjectOnScreen(nullptr));
    EXPECT_FALSE(
        Game::isInstanceOnScreen(object(2, ObjectType::kPartController, {}, 50, 1200, 600)->m_sprite));  // no sprite

    // Rectangles against an instance at (100, 100), 40 x 20: touching counts.
    CObject* o = shown(3, ObjectType::kPartController, 100, 100);
    EXPECT_TRUE(Game::rectIntersectsInstance(o->m_sprite, 90, 90, 10, 10));
    EXPECT_FALSE(Game::rectIntersectsInstance(o->m_sprite, 89, 90, 10, 10));
    EXPECT_TRUE(Game::rectIntersectsInstance(o->m_sprite, 140, 120, 5, 5));
    EXPECT_FALSE(Game::rectIntersectsInstance(o->m_sprite, 141, 120, 5, 5));
    EXPECT_FALSE(Game::rectIntersectsInstance(nullptr, 0, 0, 1000, 1000));
    EXPECT_TRUE(CObject::spansX(o, 100));
    EXPECT_TRUE(CObject::spansX(o, 140));
    EXPECT_FALSE(CObject::spansX(o, 141));
}

TEST_F(CollisionRectTest, PlayerContactCountsOnlyInPlayAndInTheFirstStates) {
    Game::objects.s_player = object(1, ObjectType::kPlayer, {{4, 1}}, 50, 100, 100);  // box (101, 102, 8, 9)
    CObject* touching = shown(2, ObjectType::kPartController, 109, 111);              // its corner on the box's corner
    CObject* apart = shown(3, ObjectType::kPartController, 110, 111);
    Game::overlayStatics.s_gameState = 7;
    Game::overlayStatics.s_gameSubState = 0;
    for (int32_t state : {PlayerState::kStand, PlayerState::kWalk, PlayerState::kRun}) {
        CObject::statics.s_playerState = state;
        EXPECT_TRUE(CObject::isTouchingPlayer(touching)) << state;
        EXPECT_FALSE(CObject::isTouchingPlayer(apart)) << state;
    }
    CObject::statics.s_playerState = PlayerState::kBrake;
    EXPECT_FALSE(CObject::isTouchingPlayer(touching));
    CObject::statics.s_playerState = PlayerState::kStand;
    Game::overlayStatics.s_gameSubState = 1;
    EXPECT_FALSE(CObject::isTouchingPlayer(touching));
    Game::overlayStatics.s_gameSubState = 0;
}

TEST_F(CollisionRectTest, APlatformIsAttachedOnceAndLetGoWhenThePlayerLeavesIt) {
    // The player's box: 40 x 60 with its feet at (100, 200): x 80..119, y 140..199.
    CObject* player = placePlayer(100, 200);
    CObject::statics.s_layerMaps = om()->newObjectArray(kClass_ObjectArray, 1);
    ObjectArray* map = om()->newObjectArray(kClass_ShortArray, 2);  // 64 x 32
    CObject::statics.s_layerMaps->elements()[0] = map;
    for (int32_t c = 0; c < 2; ++c) map->elements()[c] = om()->newShortArray(1);
    CObject::statics.s_layerMembers = om()->newObjectArray(kClass_ObjectArray, 3);
    for (int32_t i = 0; i < 3; ++i)
        CObject::statics.s_layerMembers->elements()[i] = om()->newObjectArray(kClass_CObject, 25);
    struct Case {
        int32_t x, y;
        bool overlaps;
    };
    const Case cases[] = {
        {17, 170, true},  {16, 170, false},  // its last column (17 + 63) on the box's left edge 80
        {119, 170, true}, {120, 170, false},
        {90, 199, true},  {90, 200, false},  // its top on the box's bottom row
        {90, 109, true},  {90, 108, false},  // its bottom row (109 + 31) on the box's top
    };
    for (const Case& c : cases) {
        CObject::statics.s_heldObject = nullptr;
        CObject* platform = object(2, ObjectType::kTileLayer, {{21, 1}, {20, 2}}, 50, c.x, c.y);
        EXPECT_EQ(platform->updatePlayerAttachment(), c.overlaps) << c.x << "," << c.y;
        CObject::statics.s_heldObject = platform;
        EXPECT_FALSE(platform->updatePlayerAttachment()) << "already attached";
        EXPECT_EQ(CObject::statics.s_heldObject, c.overlaps ? platform : nullptr) << "let go when apart";
    }
    // Without params[21] nothing attaches; with another object attached neither.
    CObject::statics.s_heldObject = nullptr;
    EXPECT_FALSE(object(3, ObjectType::kTileLayer, {{21, 0}}, 50, 90, 170)->updatePlayerAttachment());
    CObject::statics.s_heldObject = object(4, ObjectType::kTileLayer, {{20, 1}});
    EXPECT_FALSE(object(5, ObjectType::kTileLayer, {{21, 1}}, 50, 90, 170)->updatePlayerAttachment());

    // Linking files the player in the platform's rider list; the next link takes it out again.
    CObject::statics.s_heldObject = nullptr;
    CObject* first = object(6, ObjectType::kTileLayer, {{20, 1}});
    CObject* second = object(7, ObjectType::kTileLayer, {{20, 2}});
    auto riders = [](int32_t n) {
        auto* l = static_cast<ObjectArray*>(CObject::statics.s_layerMembers->elements()[n]);
        std::vector<CObject*> out;
        for (int32_t i = 0; i < l->length; ++i)
            if (l->elements()[i] != nullptr) out.push_back(static_cast<CObject*>(l->elements()[i]));
        return out;
    };
    EXPECT_EQ(Game::updatePlayerLink(first), 1);
    EXPECT_EQ(riders(1), std::vector<CObject*>{player});
    EXPECT_EQ(Game::updatePlayerLink(second), 1);
    EXPECT_TRUE(riders(1).empty());
    EXPECT_EQ(riders(2), std::vector<CObject*>{player});
    EXPECT_EQ(CObject::statics.s_heldObject, second);
    EXPECT_EQ(Game::updatePlayerLink(nullptr), 0);
    EXPECT_TRUE(riders(2).empty());
    EXPECT_EQ(CObject::statics.s_heldObject, nullptr);
}

TEST_F(CollisionRectTest, TheObjectBelowTheBoxIsFoundAlongItsBottomEdge) {
    CObject* player = placePlayer(100, 200);  // box x 80..119, bottom edge y 200
    CObject::statics.s_layerMembers = om()->newObjectArray(kClass_ObjectArray, 1);
    CObject::statics.s_layerMembers->elements()[0] = om()->newObjectArray(kClass_CObject, 25);
    // Probes at x 80 and 111 (143 is past the box): a platform whose area holds 111 and not 80 is met.
    CObject* platform = blockCellAt(81, 200);
    platform->setParam(20, 0);
    CObject::findNearestInView(player);
    EXPECT_EQ(CObject::statics.s_heldObject, platform);
    platform->m_sprite->x = 112 << 14;  // 112-143: no probe there
    CObject::findNearestInView(player);
    EXPECT_EQ(CObject::statics.s_heldObject, nullptr);
    platform->m_sprite->x = 49 << 14;   // 49-80
    CObject::findNearestInView(player);
    EXPECT_EQ(CObject::statics.s_heldObject, platform);
}

}  // namespace
}  // namespace mrc::test

namespace mrc::test {
namespace {

using Image = javax_microedition_lcdui_Image;

TEST_F(CollisionRectTest, AreasAndTheTableOnScreen) {
    CObject* o = shown(1, ObjectType::kPartController, 100, 100);  // 100-140 x 100-120
    EXPECT_FALSE(CObject::intersectsAreaList(o));  // no areas
    Game::objects.s_type70Objects = om()->newObjectArray(kClass_IntArray, 2);
    auto area = [](int32_t i, std::array<int32_t, 4> r) {
        IntArray* a = om()->newIntArray(4);
        for (int32_t k = 0; k < 4; ++k) a->elements()[k] = r[static_cast<std::size_t>(k)];
        Game::objects.s_type70Objects->elements()[i] = a;
    };
    area(0, {141, 120, 5, 5});
    EXPECT_FALSE(CObject::intersectsAreaList(o));
    area(1, {90, 90, 10, 10});  // touching counts
    EXPECT_TRUE(CObject::intersectsAreaList(o));
    area(1, {140, 121, 5, 5});
    EXPECT_FALSE(CObject::intersectsAreaList(o));
    EXPECT_FALSE(CObject::intersectsAreaList(object(2, ObjectType::kPartController)));  // no sprite

    // The view is x 1000-1800: an instance whose right edge is on its left edge is on screen.
    Game::objects.s_templates = list({nullptr, shown(3, ObjectType::kPartController, 959, 600)});
    EXPECT_FALSE(Game::anyTableObjectOnScreen());
    Game::objects.s_templates =
        list({shown(3, ObjectType::kPartController, 959, 600), shown(4, ObjectType::kBarrier, 960, 600)});
    EXPECT_TRUE(Game::anyTableObjectOnScreen());
    Game::objects.s_templates = nullptr;
    EXPECT_FALSE(Game::anyTableObjectOnScreen());
}

TEST_F(CollisionRectTest, TheCellUnderTheObjectOrASelectableActorOnItCrowdsIt) {
    // o at (100, 100), instance 100-140 x 100-120, over cell (3, 3) of bit 0x40: blocked for the
    // top view's mask (1738) and not for the side view's (1674).
    useLevel(levelWith({{3, 3}}, 'B'));
    CObject* o = shown(1, ObjectType::kPartController, 100, 100);
    EXPECT_TRUE(CObject::isBlockedOrCrowded(o));
    Game::stateStatics.s_playMode = PlayMode::kSideView;
    EXPECT_FALSE(CObject::isBlockedOrCrowded(o));
    Game::stateStatics.s_playMode = PlayMode::kTopView;
    useLevel(empty());
    EXPECT_FALSE(CObject::isBlockedOrCrowded(o));

    // Actors of the display list by their kind box (row 1: (1, 2) 8 x 9 from their position).
    struct Case {
        const char* what;
        ObjectType type;
        int32_t x, y, state;
        bool crowded;
    };
    const Case cases[] = {
        {"an actor whose box touches the corner", ObjectType::kActor, 91, 89, 0,
         true},                                                                 // box (92, 91) 8 x 9: ends at 100
        {"an actor a pixel apart", ObjectType::kActor, 90, 89, 0, false},       // ends at x 99
        {"an actor on the right edge", ObjectType::kActor, 139, 110, 0, true},  // box from x 140
        {"an actor past the right edge", ObjectType::kActor, 140, 110, 0, false},
        {"a removed actor (state 5)", ObjectType::kActor, 110, 110, 5, false},
        {"another type", ObjectType::kPartController, 110, 110, 0, false},
    };
    Game::FlowStatics& f = Game::flowStatics;
    for (const Case& c : cases) {
        CObject* other = shown(2, c.type, c.x, c.y, {{CObject::PARAM_KIND, 1}, {CObject::PARAM_STATE, c.state}});
        f.s_displayList = list({nullptr, other});
        f.s_displayCount = 2;
        EXPECT_EQ(CObject::isBlockedOrCrowded(o), c.crowded) << c.what;
        f.s_displayCount = 1;
        EXPECT_FALSE(CObject::isBlockedOrCrowded(o)) << c.what << ": past the display count";
    }
    EXPECT_FALSE(CObject::isBlockedOrCrowded(nullptr));
}

TEST_F(CollisionRectTest, DebugOutlinesAreDrawnInViewCoordinates) {
    Image* image = Image::createBlankImage(200, 100);
    javax_microedition_lcdui_Graphics* g = image->getGraphics();
    g->setColor(0xFFFFFF);
    // A type-84 object at (1010, 520) of the table: its 40 x 20 instance at (10, 20) in view.
    Game::objects.s_templates =
        list({shown(1, ObjectType::kBarrier, 1100, 560), shown(2, ObjectType::kPartController, 1010, 520)});
    Game::drawKind84Boxes(g);
    EXPECT_EQ(inkBox(image), (std::array<int32_t, 4>{10, 20, 41, 21}));

    // The frame's rectangle items of the type-20 objects on screen, from their position in view.
    image = Image::createBlankImage(200, 100);
    g = image->getGraphics();
    g->setColor(0xFFFFFF);
    Game::objects.s_type20Objects = list(
        {shown(3, ObjectType::kSpikes, 1030, 540), shown(4, ObjectType::kSpikes, 900, 540)});  // the second off screen
    Game::drawFrameBoxes(g);
    // (32, 43) 10 x 5 and (50, 41) 4 x 4: ink from (32, 41) to (54, 48).
    EXPECT_EQ(inkBox(image), (std::array<int32_t, 4>{32, 41, 23, 8}));
    Game::objects.s_templates = Game::objects.s_type20Objects = nullptr;
    Game::drawKind84Boxes(g);
    Game::drawFrameBoxes(nullptr);
}

}  // namespace
}  // namespace mrc::test
