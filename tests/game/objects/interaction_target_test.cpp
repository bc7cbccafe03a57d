// The interaction target, the goal arrow, the camera target's offset, the switch groups' signals
// and the random start offset.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/flow/state_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/objects/level_setup_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/world/camera_statics.h"
#include "tests/game/world_fixture.h"
#include "tools/formats/sprite_file.h"

namespace {

using namespace mrc;

// Frame 0 is 20 x 10, frame 1 (the arrow's frame 68 is frame 1 of a 69-frame sprite) 40 x 20.
formats::SpriteData boxes() {
    formats::SpriteData s;
    s.modules.push_back({formats::ModuleKind::Filled, 20, 10, 0, 0, 0xFFFF0000u, {}, {}});
    s.modules.push_back({formats::ModuleKind::Filled, 40, 20, 0, 0, 0xFF00FF00u, {}, {}});
    s.modules.push_back({formats::ModuleKind::Filled, 10, 40, 0, 0, 0xFF0000FFu, {}, {}});
    for (int f = 0; f < 69; ++f) s.frames.push_back({{{f == 68 ? 1 : f == 67 ? 2 : 0, 0, 0, 0}}, {}, {}});
    s.animations.assign(21, {{0, 1, 0, 0, 0}});
    s.animations[5] = {{68, 1, 0, 0, 0}};  // the 40 x 20 frame
    s.animations[6] = {{67, 1, 0, 0, 0}};  // a 10 x 40 one
    s.palettes = {{0xFF000000u}};
    return s;
}

class InteractionTest : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        root(m_sprite);
        Game::interaction = InteractionStatics{};
        Game::interaction.s_indicatorPointX = -1;
        // The sprite table roots the sprite before the next allocation can collect.
        Game::stateStatics.s_sprites = om()->newObjectArray(kClass_ASprite, 60);
        m_sprite = newObject<ASprite>();
        Game::stateStatics.s_sprites->elements()[16] = m_sprite;
        std::vector<uint8_t> bytes = formats::spriteFile(boxes());
        ByteArray* data = om()->newByteArray(int32_t(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(data->elements()));
        m_sprite->load(data, 0);
        Game::stateStatics.hudInstances = om()->newObjectArray(kClass_ASpriteInstance, 34);
        for (int32_t i : {1, 14}) {
            auto* h = newObject<ASpriteInstance>();
            h->init(m_sprite, 0, 0, nullptr);
            Game::stateStatics.hudInstances->elements()[i] = h;
        }
        GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
    }
    void TearDown() override {
        GameMath::mathStatics.s_cameraX = GameMath::mathStatics.s_cameraY = 0;
        Game::interaction = InteractionStatics{};
        WorldTest::TearDown();
    }
    // Puts every listed actor in a state that the signal's event changes as the signals map it (0
    // as 7 ends reaction state 8; 10 as 11 enters state 10 from rest; delivered unmapped, 9 would
    // renew a hidden actor and 5 start an action), signals, and returns the ids of the actors
    // whose state changed, in list order.
    template <class Signal>
    static std::vector<int32_t> reached(int32_t event, Signal signal) {
        ObjectArray* actors = Game::objects.s_type5Objects;
        const int32_t from = event == 0 ? 8 : event == 9 ? 7 : 0;
        for (int32_t i = 0; i < actors->length; ++i)
            if (auto* o = static_cast<CObject*>(actors->elements()[i])) {
                o->setParam(CObject::PARAM_STATE, from);
                o->setParam(CObject::PARAM_SUBSTATE, 0);
            }
        signal();
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < actors->length; ++i)
            if (auto* o = static_cast<CObject*>(actors->elements()[i]); o && o->param(CObject::PARAM_STATE) != from)
                ids.push_back(o->m_id);
        return ids;
    }
    // An object showing the 20 x 10 frame at (x, y) pixels with its sort key.
    CObject* at(int32_t id, ObjectType type, int32_t x, int32_t y, std::map<int32_t, int32_t> values = {}) {
        CObject* o = object(id, type, std::move(values), 50, x, y);
        o->m_sprite->setSprite(m_sprite);
        o->m_sprite->setAnim(0);
        o->m_sortKey = y * 256 + x;
        return o;
    }
    void view(std::initializer_list<CObject*> objects) {
        Game::flowStatics.s_specialList = list(objects);
        Game::flowStatics.s_specialCount = static_cast<int32_t>(objects.size());
    }
    static ASpriteInstance* hud(int32_t i) {
        return static_cast<ASpriteInstance*>(Game::stateStatics.hudInstances->elements()[i]);
    }

    ASprite* m_sprite = nullptr;
};

TEST_F(InteractionTest, TheNearestReachableObjectInFrontIsSelectedAndMarked) {
    Game::objects.s_player = at(0, ObjectType::kPlayer, 320, 320);  // cell (10, 10)
    CObject::statics.s_inputDirection = 0x1010;   // facing right
    CObject* ahead = at(1, ObjectType::kSpikes, 352, 320);                      // cell (11, 10), size 0 x 0: one cell
    CObject* twin = at(2, ObjectType::kSpikes, 288 + 64, 320);                  // the same key: the earlier one wins
    CObject* charge = at(3, ObjectType::kDelayedTrigger, 330, 320, {{14, 0}});  // an idle charge is never chosen
    view({charge, ahead, twin});
    Game::selectInteractionTarget();
    EXPECT_EQ(Game::objects.s_selectedObject, ahead);
    EXPECT_EQ(hud(1)->getX(), 352 + 10) << "centred over the object's frame";
    EXPECT_EQ(hud(1)->getY(), 320);
    EXPECT_EQ(hud(1)->anim, 1);

    // Each facing reaches its own side only.
    const struct {
        int32_t facing, x, y;
        bool reached;
    } cases[] = {{0x1010, 384, 320, true},        {0x1010, 416, 320, false},      {0x408, 288 - 32, 320, true},
                 {0x408, 352, 320, false},       {0x102, 320, 320 - 64, true},  {0x102, 320, 320 - 96, false},
                 {0x4004, 320, 320 + 64, true},  {0x4004, 320, 320 - 64, false},
                 // The sides of each box: up and down one cell to either side, right and left one row.
                 {0x102, 320 + 32, 320 - 64, true}, {0x102, 320 + 64, 320 - 64, false},
                 {0x4004, 320 - 32, 320 + 64, true}, {0x4004, 320 - 64, 320 + 64, false},
                 {0x1010, 384, 320 + 32, true},     {0x1010, 384, 320 + 64, false},
                 {0x408, 256, 320 - 32, true},      {0x408, 256, 320 - 64, false},
                 // A diagonal facing takes up first: its box, not right's, decides.
                 {0x1112, 352, 320, true},          {0x1112, 384, 320, false},
                 {0x4414, 256, 320 + 32, false},    {0x4414, 320, 320 + 64, true}};
    for (const auto& c : cases) {
        CObject::statics.s_inputDirection = c.facing;
        view({at(4, ObjectType::kSpikes, c.x, c.y)});
        Game::selectInteractionTarget();
        EXPECT_EQ(Game::objects.s_selectedObject != nullptr, c.reached) << c.facing << " " << c.x << " " << c.y;
    }
    view({});
    Game::selectInteractionTarget();
    EXPECT_EQ(Game::objects.s_selectedObject, nullptr);
}

TEST_F(InteractionTest, AGoalObjectIsAimedAtItsPictureUnlessItIsTheSelectedOne) {
    Game::overlayStatics.s_gameState = 7;
    Game::interaction.s_indicatorMargins = params(4, {{0, 10}, {1, 10}, {2, 10}, {3, 10}});
    GameMath::mathStatics.s_cameraX = 1000 << 14;
    GameMath::mathStatics.s_cameraY = 1000 << 14;
    CObject* goal = at(3, ObjectType::kSpikes, 1500, 1200);  // the 20 x 10 frame: its centre at (1510, 1205)
    Game::interaction.s_indicatorTarget = goal;
    Game::updateTargetIndicator();
    EXPECT_EQ(hud(14)->anim, 20);
    EXPECT_EQ(hud(14)->getX(), 510);
    EXPECT_EQ(hud(14)->getY(), 205);
    // The working rectangle keeps the centre less half the arrow's half size (the arrow frame is 40 x 20).
    IntArray* r = Game::interaction.s_indicatorRect;
    ASSERT_FALSE(isNull(r));
    EXPECT_EQ((std::vector<int32_t>(r->elements(), r->elements() + 4)), (std::vector<int32_t>{1500, 1200, 1510, 1205}));
    // The selected object is no goal of the arrow: without a goal point nothing moves.
    Game::objects.s_selectedObject = goal;
    hud(14)->setPosition(1, 1);
    Game::updateTargetIndicator();
    EXPECT_EQ(hud(14)->getX(), 1);
    Game::objects.s_selectedObject = nullptr;
    Game::interaction.s_indicatorTarget = nullptr;
}

TEST_F(InteractionTest, TheMarkerShowsAnimationZeroOverTypesOneAndThree) {
    Game::objects.s_player = at(0, ObjectType::kPlayer, 320, 320);
    CObject::statics.s_inputDirection = 0x1010;
    for (ObjectType type : {ObjectType::kProp, ObjectType::kPropCopy, ObjectType(2), ObjectType::kSpikes}) {
        view({at(1, type, 352, 320)});
        Game::selectInteractionTarget();
        ASSERT_NE(Game::objects.s_selectedObject, nullptr) << type;
        EXPECT_EQ(hud(1)->anim, type == ObjectType::kProp || type == ObjectType::kPropCopy ? 0 : 1) << type;
    }
}

// Types below 10 reach with their picture's cells unless it stands taller than wide; the others with
// their size in cells from the anchor.
TEST_F(InteractionTest, AnObjectsCellBoxComesFromItsPictureOrItsSize) {
    Game::objects.s_player = at(0, ObjectType::kPlayer, 320, 320);  // cell (10, 10)
    const struct {
        const char* what;
        ObjectType type;
        int32_t anim, facing, x, y, width;
        bool reached;
    } cases[] = {
        {"a wide picture reaching into the left box", ObjectType::kActor, 5, 0x408, 224, 320, 0, true},
        {"a tall picture counts its anchor cell only", ObjectType::kActor, 6, 0x102, 320, 224, 0, false},
        {"the same reach from a tall picture's anchor", ObjectType::kActor, 6, 0x102, 320, 256, 0, true},
        {"type 10 and above ignore the picture", ObjectType::kSpikes, 5, 0x408, 224, 320, 0, false},
        {"and reach with their width", ObjectType::kSpikes, 5, 0x408, 224, 320, 2, true},
    };
    for (const auto& c : cases) {
        CObject::statics.s_inputDirection = c.facing;
        CObject* o = at(4, c.type, c.x, c.y, {{2, c.width}});
        o->m_sprite->setAnim(c.anim);
        view({o});
        Game::selectInteractionTarget();
        EXPECT_EQ(Game::objects.s_selectedObject == o, c.reached) << c.what;
    }
}

TEST_F(InteractionTest, TheArrowStandsOnAVisibleGoalAndAtTheEdgeTowardsAnOtherOne) {
    Game::overlayStatics.s_gameState = 7;
    Game::interaction.s_indicatorMargins = params(4, {{0, 10}, {1, 10}, {2, 10}, {3, 10}});
    GameMath::mathStatics.s_cameraX = 1000 << 14;
    GameMath::mathStatics.s_cameraY = 1000 << 14;
    // Element 11 of layout 6, the area the arrow is clamped to: x from 50 to 650, y from 40 to 340 (its
    // height). Parked as element 10 while a case runs without it.
    Game::layouts.s_layouts = om()->newObjectArray(kClass_Object, 7);
    ObjectArray* set = om()->newObjectArray(kClass_ShortArray, 12);
    Game::layouts.s_layouts->elements()[6] = set;
    ShortArray* area = om()->newShortArray(5);
    set->elements()[10] = area;
    const int16_t fields[] = {1, 50, 40, 600, 300};
    std::copy(std::begin(fields), std::end(fields), area->elements());
    const struct {
        bool inArea;
        int32_t px, py;
        int32_t anim, ax, ay;
    } cases[] = {
        {false, 1009, 1009, 20, 9, 9},            // on the margin line (one pixel of slack): visible
        {false, 1500, 2000, 13, 500, 470},        // below: the bottom edge
        {false, 500, 1200, 14, 10, 200},          // left
        {false, 500, 500, 16, 10 + 20, 10 + 10},  // beyond the left and above the top: shifted inwards
        {false, 3000, 3000, 18, 790 - 20, 470 - 10},
        {true, 1100, 1100, 20, 100, 100},  // inside the area: untouched
        {true, 500, 1200, 14, 50, 200},    // the left edge moves in to the area
        {true, 500, 500, 16, 50, 40},      // the corner too, after its shift
        {true, 1500, 2000, 13, 500, 340},  // the bottom edge moves up
        {true, 1785, 1300, 20, 650, 300},  // a visible goal right of the area
    };
    for (const auto& c : cases) {
        set->elements()[11] = c.inArea ? area : nullptr;
        Game::interaction.s_indicatorPointX = c.px;
        Game::interaction.s_indicatorPointY = c.py;
        Game::updateTargetIndicator();
        EXPECT_EQ(hud(14)->anim, c.anim) << c.px << " " << c.py;
        EXPECT_EQ(hud(14)->getX(), c.ax) << c.px << " " << c.py;
        EXPECT_EQ(hud(14)->getY(), c.ay) << c.px << " " << c.py;
    }
    Game::layouts.s_layouts = nullptr;
    // Outside gameplay, or without a goal, nothing moves.
    hud(14)->setPosition(1, 1);
    Game::overlayStatics.s_gameState = 4;
    Game::updateTargetIndicator();
    Game::overlayStatics.s_gameState = 7;
    Game::interaction.s_indicatorPointX = -1;
    Game::updateTargetIndicator();
    EXPECT_EQ(hud(14)->getX(), 1);
}

TEST_F(InteractionTest, GroupSignalsMapTheirEventsAndReachGeneratedBlocksAndMembers) {
    CObject* a = at(10, ObjectType::kActor, 0, 0);
    CObject* b = at(11, ObjectType::kActor, 0, 0);
    CObject* c = at(12, ObjectType::kActor, 0, 0);
    Game::objects.s_type5Objects = list({a, b, c, nullptr});
    Game::objects.s_scriptObjects = list({at(20, ObjectType::kAmbushSquad, 0, 0, {{9, 2}, {20, 0}, {5, 2}}),
                                          at(21, ObjectType::kAmbushSquad, 0, 0, {{9, 3}})});
    Game::interaction.s_groupMembers = om()->newObjectArray(kClass_ByteArray, 3);
    ByteArray* members = om()->newByteArray(2);
    members->elements()[0] = 2;
    members->elements()[1] = 3;  // an empty entry: nobody
    Game::interaction.s_groupMembers->elements()[2] = members;
    Game::interaction.s_groupCounts = params(3, {{2, 2}});
    using Ids = std::vector<int32_t>;
    const struct {
        int32_t event;
        Ids reached;
    } cases[] = {{0, {10, 11, 12}}, {10, {10, 11, 12}}, {5, {}}};
    for (const auto& k : cases) EXPECT_EQ(reached(k.event, [&] { Game::signalGroup(2, k.event); }), k.reached) << k.event;
    // A group without members or generators.
    EXPECT_TRUE(reached(0, [] { Game::signalGroupB(1, 0); }).empty());
    EXPECT_EQ(reached(9, [a] { a->signalEvent9(); }), (Ids{10}));
}

TEST_F(InteractionTest, AGeneratorSignalsExactlyItsBlockAndEveryGeneratorOfTheGroupIsFound) {
    Game::objects.s_type5Objects = list({at(10, ObjectType::kActor, 0, 0), at(11, ObjectType::kActor, 0, 0), nullptr,
                                         at(13, ObjectType::kActor, 0, 0), at(14, ObjectType::kActor, 0, 0)});
    using Ids = std::vector<int32_t>;
    const struct {
        int32_t first, count, event;
        Ids reached;
    } cases[] = {
        {1, 3, 0, {11, 13}},   // an empty entry in the block is passed over
        {3, 5, 10, {13, 14}},  // a block running past the list stops at its end
        {-1, 2, 0, {10}},      // and one starting before it at its start
        {0, 0, 0, {}},         // an empty block
        {0, 5, 9, {}},         // an event the signals do not carry
    };
    for (const auto& c : cases) {
        CObject* generator = at(20, ObjectType::kAmbushSquad, 0, 0, {{20, c.first}, {5, c.count}});
        EXPECT_EQ(reached(c.event, [&] { Game::signalLinkedRange(generator, c.event); }), c.reached)
            << c.first << " " << c.count << " " << c.event;
    }
    EXPECT_TRUE(reached(0, [] { Game::signalLinkedRange(nullptr, 0); }).empty());

    // Two generators of group 4 around one of another group and an object of another type.
    Game::objects.s_scriptObjects = list({at(20, ObjectType::kAmbushSquad, 0, 0, {{9, 4}, {20, 4}, {5, 1}}),
                                          at(21, ObjectType::kAmbushSquad, 0, 0, {{9, 5}, {5, 4}}),
                                          at(22, ObjectType::kGaugePickup, 0, 0, {{9, 4}, {5, 4}}),
                                          at(23, ObjectType::kAmbushSquad, 0, 0, {{9, 4}, {20, 0}, {5, 2}})});
    Game::interaction.s_groupCounts = params(6);
    Game::interaction.s_groupMembers = om()->newObjectArray(kClass_ByteArray, 6);
    EXPECT_EQ(reached(0, [] { Game::signalGroup(4, 0); }), (Ids{10, 11, 14}));
}

TEST_F(InteractionTest, APickUpKeepsTheBoxItShowedAndLoopsItsKindsAnimation) {
    Game::levelSetup.s_typeRecords = om()->newObjectArray(kClass_ShortArray, 3);
    for (int32_t kind : {1, 2}) {
        ShortArray* record = om()->newShortArray(9);
        record->elements()[3] = static_cast<int16_t>(kind == 1 ? 5 : 0);
        Game::levelSetup.s_typeRecords->elements()[kind] = record;
    }
    // The box is measured on what the object showed before the restart.
    const struct {
        int32_t kind, shown, anim, w, h;
    } cases[] = {{1, 0, 5, 20, 10}, {2, 5, 0, 40, 20}};
    for (const auto& c : cases) {
        CObject* o = at(1, ObjectType::kGaugePickup, 100, 50, {{2, c.kind}, {10, 1}});
        o->m_sprite->setAnimWithStep(c.shown, 2, 0);  // backwards, played once
        o->storeSpriteRect();
        EXPECT_EQ(o->param(5), 100) << c.kind;
        EXPECT_EQ(o->param(6), 50) << c.kind;
        EXPECT_EQ(o->param(7), c.w) << c.kind;
        EXPECT_EQ(o->param(8), c.h) << c.kind;
        EXPECT_EQ(o->param(10), 0) << c.kind;
        ASpriteInstance* i = o->m_sprite;
        EXPECT_EQ(i->anim, c.anim) << c.kind;
        EXPECT_EQ(i->aframe, 0) << c.kind;
        EXPECT_EQ(i->time, 0) << c.kind;
        EXPECT_EQ(i->step, 1) << c.kind;
        EXPECT_EQ(i->ended, 0) << c.kind;
        EXPECT_EQ(i->lastFrame, 0) << c.kind;
        EXPECT_EQ(i->loops, -1) << "loops for ever " << c.kind;
    }
}

TEST_F(InteractionTest, TheCameraTargetsOffsetIsItsCentreOrThePlayersHandPoint) {
    Game::camera.s_cameraTarget = at(1, ObjectType::kSpikes, 100, 50);
    Game::updateCameraTargetOffset(0, 0);
    EXPECT_EQ(Game::interaction.s_cameraTargetOffsetX, -10 << 14);
    EXPECT_EQ(Game::interaction.s_cameraTargetOffsetY, -5 << 14);
    Game::camera.s_cameraTarget = at(0, ObjectType::kPlayer, 100, 50);
    Game::motionTables.s_itemOffsets = om()->newObjectArray(kClass_ShortArray, 2);
    ShortArray* q = om()->newShortArray(2);
    q->elements()[0] = 3;
    q->elements()[1] = -4;
    Game::motionTables.s_itemOffsets->elements()[1] = q;
    Game::objects.s_currentItem = 1;
    Game::updateCameraTargetOffset(2, 1);
    EXPECT_EQ(Game::interaction.s_cameraTargetOffsetX, -5 << 14);
    EXPECT_EQ(Game::interaction.s_cameraTargetOffsetY, 3 << 14);
    Game::camera.s_cameraTarget = nullptr;
}

// From -20 pixels to the width - 1: ((seed >>> 16) mod (width + 20)) - 20.
TEST_F(InteractionTest, TheRandomOffsetStaysWithinTheWidthWhateverTheSeed) {
    for (int32_t seed : {0, 1, -1, int32_t(0x80000000u), 123456789, -987654321}) {
        GameMath::mathStatics.s_randomSeed = seed;
        CObject* o = at(1, ObjectType::kGaugePickup, 0, 0);
        o->randomizeOffset();
        EXPECT_EQ(o->param(25), 20);
        EXPECT_GE(o->param(24), -20 << 14) << seed;
        EXPECT_LE(o->param(24), (20 - 1) << 14) << seed;
    }
    CObject* fixed = at(1, ObjectType::kGaugePickup, 0, 0, {{11, 1}, {24, 77}});
    fixed->randomizeOffset();
    EXPECT_EQ(fixed->param(24), 77) << "only objects with params[11] 0";
}

TEST_F(InteractionTest, APickUpIsCollectedByThePlayersLowerTwoThirdsInGameplayStepZeroOnly) {
    Game::objects.s_player = at(0, ObjectType::kPlayer, 100, 100);  // frame 0: 20 x 10 at (100, 100)
    Game::levelSetup.s_typeRecords = om()->newObjectArray(kClass_ShortArray, 1);
    ShortArray* record = om()->newShortArray(9);
    record->elements()[8] = 1;
    Game::levelSetup.s_typeRecords->elements()[0] = record;
    // The lower two thirds of a 10-pixel-high player begin at 110 - 6 = 104.
    const struct {
        int32_t state, sub, boxY;
        bool collected;
    } cases[] = {{7, 0, 100, true}, {7, 0, 96, true}, {7, 0, 95, false}, {7, 1, 100, false}, {4, 0, 100, false}};
    for (const auto& c : cases) {
        Game::overlayStatics.s_gameState = c.state;
        Game::overlayStatics.s_gameSubState = c.sub;
        Game::operations.s_lastPickup = nullptr;
        CObject* pickup = at(5, ObjectType::kGaugePickup, 0, 0, {{4, 1}, {5, 100}, {6, c.boxY}, {7, 10}, {8, 8}});
        pickup->updateInView();
        EXPECT_EQ(Game::operations.s_lastPickup == pickup, c.collected) << c.state << " " << c.sub << " " << c.boxY;
    }
    // A collected one (params[10] 1) is put away once its animation has ended, in gameplay step 0 only.
    Game::overlayStatics.s_gameState = 7;
    ASpriteInstance::statics.logicStepsThisFrame = 1;
    for (int32_t sub : {1, 0}) {
        Game::overlayStatics.s_gameSubState = sub;
        CObject* taken = at(6, ObjectType::kGaugePickup, 0, 0, {{4, 1}, {10, 1}});
        taken->m_sprite->setAnimLoop(0, 0);  // one frame of one step, played once
        taken->updateInView();
        EXPECT_EQ(taken->param(4), sub == 0 ? 0 : 1) << sub;
    }
    ASpriteInstance::statics.logicStepsThisFrame = 0;
}

TEST_F(InteractionTest, OnlyTheFirstAttachingObjectIsLinkedAndCollisionsFollowThePlayersState) {
    // The player's 40 x 60 box at (100, 128) spans x 80..119, y 68..127.
    CObject::statics.s_boxWidth = 40;
    CObject::statics.s_boxHeight = 60;
    CObject::statics.s_boxOffsetX = 20;
    CObject::statics.s_boxOffsetY = 60;
    CObject::statics.s_playerCollisionMask = 0x0002;
    CObject* player = at(9, ObjectType::kPlayer, 100, 128);
    Game::objects.s_player = player;
    // One footprint of one cell; two rider lists.
    CObject::statics.s_layerMaps = om()->newObjectArray(kClass_ObjectArray, 1);
    CObject::statics.s_layerMaps->elements()[0] = om()->newObjectArray(kClass_ShortArray, 1);
    static_cast<ObjectArray*>(CObject::statics.s_layerMaps->elements()[0])->elements()[0] = om()->newShortArray(1);
    CObject::statics.s_layerMembers = om()->newObjectArray(kClass_ObjectArray, 2);
    for (int32_t i = 0; i < 2; ++i)
        CObject::statics.s_layerMembers->elements()[i] = om()->newObjectArray(kClass_CObject, 25);
    // 1 is no platform, 2 and 3 overlap the box: 2 is taken.
    CObject* second = at(2, ObjectType::kTileLayer, 100, 100, {{21, 1}, {20, 1}});
    Game::attachFirstTouching(
        list({at(1, ObjectType::kTileLayer, 100, 100), second, at(3, ObjectType::kTileLayer, 100, 100, {{21, 1}})}), 3);
    EXPECT_EQ(CObject::statics.s_heldObject, second);
    auto* riders = static_cast<ObjectArray*>(CObject::statics.s_layerMembers->elements()[1]);
    EXPECT_EQ(riders->elements()[24], player);

    // The player's 40 x 60 box at (100, 128) spans y 68..127; the row below it is row 4, a floor
    // where the box may not move. Looking for the platform below drops the one held, as nothing is
    // below.
    auto level = [](bool floor) {
        ObjectArray* grid = om()->newObjectArray(kClass_ShortArray, 8);
        for (int32_t c = 0; c < 8; ++c) {
            ShortArray* cells = om()->newShortArray(8);
            grid->elements()[c] = cells;
            if (floor) cells->elements()[4] = 0x0002;
        }
        Game::grids.s_levelGrid = Game::grids.s_currentGrid = grid;
    };
    const struct {
        int32_t state, param;
        bool free, responds;
    } cases[] = {{PlayerState::kStand, 0, true, true},     {PlayerState::kHang, 0, false, false},
                 {PlayerState::kClimb, 0, true, false},    {PlayerState::kClimb, 0, false, true},
                 {PlayerState::kAirborne, 1, false, false}, {PlayerState::kAirborne, 2, false, true}};
    for (const auto& c : cases) {
        CObject::statics.s_playerState = c.state;
        CObject::statics.s_playerStateParam = c.param;
        level(!c.free);
        CObject::statics.s_heldObject = second;
        Game::checkPlayerCollision(player);
        EXPECT_EQ(CObject::statics.s_heldObject == nullptr, c.responds) << c.state;
    }
    CObject::statics.s_playerState = PlayerState::kStand;
}

}  // namespace
