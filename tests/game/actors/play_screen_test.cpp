// Play-screen services: the per-frame display lists and active objects, camera requests (a locked
// camera keeps its mode), pan requests of kind 1 only and their end on the scene effect's edge,
// script events, the circling flyer's waypoint run, and the progress events recorded once each in
// the current level's block.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "framework/core/game_timers.h"
#include "framework/sprite/sprite.h"
#include "framework/sprite/sprite_instance.h"
#include "game/flow/cell_grid_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/game_table_statics.h"
#include "game/flow/layout_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/paint_statics.h"
#include "game/flow/save_statics.h"
#include "game/objects/interaction_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/world/camera_statics.h"
#include "game/world/cinematic_statics.h"
#include "game/world/level_data_statics.h"
#include "host/core/log_sinks.h"
#include "platform/graphics/pixels.h"
#include "platform/lcdui/image.h"
#include "runtime/core/data_faults.h"
#include "tests/game/cell_grid_fixture.h"
#include "tests/game/world_fixture.h"
#include "tools/formats/sprite_file.h"

namespace {

using namespace mrc;
using Image = javax_microedition_lcdui_Image;
using Ints = std::vector<int32_t>;

// A 16 x 16 box from the instance's position, so that an instance can be on screen.
ASprite* playScreenSprite() {
    formats::SpriteData s;
    s.modules.push_back({formats::ModuleKind::Filled, 16, 16, 0, 0, 0xFF00FF00u, {}, {}});
    s.frames.push_back({{{0, 0, 0, 0}}, {}, {}});
    s.animations.assign(17, {{0, 1, 0, 0, 0}});
    s.palettes = {{0xFF000000u}};
    const std::vector<uint8_t> bytes = formats::spriteFile(s);
    ObjectManager* om = ApplicationImpl::getApplication()->objectManager;
    Game::stateStatics.s_sprites = om->newObjectArray(kClass_ASprite, 1);
    auto* sprite = newObject<ASprite>();
    Game::stateStatics.s_sprites->elements()[0] = sprite;  // rooted before the next allocation
    ByteArray* data = om->newByteArray(int32_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(data->elements()));
    sprite->load(data, 0);
    return sprite;
}

CObject* listedAt(ObjectArray* list, int32_t i) { return static_cast<CObject*>(list->elements()[i]); }

std::vector<int32_t> listedIds(ObjectArray* list, int32_t count) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < count; ++i) ids.push_back(listedAt(list, i)->m_id);
    return ids;
}

// The display list's ids in id order, after checking that it is in draw order.
std::vector<int32_t> displayedInOrder() {
    const GameStatics::FlowStatics& f = Game::flowStatics;
    for (int32_t i = 1; i < f.s_displayCount; ++i)
        EXPECT_LE(listedAt(f.s_displayList, i - 1)->m_sortKey, listedAt(f.s_displayList, i)->m_sortKey) << i;
    std::vector<int32_t> ids = listedIds(f.s_displayList, f.s_displayCount);
    std::sort(ids.begin(), ids.end());
    return ids;
}

class PlayScreenTest : public mrc::test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Game::levelData = LevelDataStatics{};
        Game::camera = CameraStatics{};
        Game::mathStatics.s_cameraX = 300 << 14;
        Game::mathStatics.s_cameraY = 40 << 14;
    }
};

class DisplayListTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        root(m_sprite);
        Game::mathStatics.s_cameraX = Game::mathStatics.s_cameraY = 0;
        Game::stateStatics.s_playMode = PlayMode::kTopView;
        Game::clearObjectLists(true);
        m_sprite = playScreenSprite();
    }
    void TearDown() override {
        Game::stateStatics.s_sprites = nullptr;
        Game::cinematics.s_cineActors = nullptr;
        Game::cinematics.s_cineActorCount = 0;
        PlayScreenTest::TearDown();
    }
    // An object whose instance shows the box at pixel (x, y) (off screen beyond 800 x 480).
    CObject* shown(int32_t id, ObjectType type, int32_t x, int32_t y, std::map<int32_t, int32_t> values = {}) {
        return shownObject(m_sprite, id, type, x, y, std::move(values), 80);
    }
    ASprite* m_sprite = nullptr;
};

TEST_F(DisplayListTest, TheLevelsListsAreListedEachFrameInDrawOrder) {
    GameObjectStatics& g = Game::objects;
    g.s_attachedObjects = list({shown(1, ObjectType::kLinkedPart, 100, 300)});
    g.s_type16Objects = list({shown(2, ObjectType::kGaugePickup, 100, 100, {{3, -1}, {4, 1}})});  // shown by its flag
    g.s_type61Objects = list({shown(3, ObjectType::kDelayedTrigger, 700, 10),
                              shown(4, ObjectType::kDelayedTrigger, 900, 10)});        // the second off screen
    g.s_tileObjects = list({shown(5, ObjectType::kHomingPickup, 50, 200, {{0, 1}})});  // a pool object in use
    g.s_scriptObjects = list({shown(6, ObjectType::kTouchTrigger, 60, 60)});           // not a listed kind of the frame
    Game::cinematics.s_cineActors = list({shown(7, ObjectType::kProp, 10, 400), shown(8, ObjectType::kProp, 20, 20)});
    Game::cinematics.s_cineActorCount = 1;  // the second is no actor of this level
    // Actors: dying (state 5) far off, off the view and its margins, hidden (state 7), resting in
    // view.
    g.s_type5Objects =
        list({shown(20, ObjectType::kActor, 3000, 200, {{14, 5}}), shown(21, ObjectType::kActor, 1300, 200),
              shown(22, ObjectType::kActor, 400, 200, {{14, 7}}), shown(23, ObjectType::kActor, 300, 200)});
    g.s_player = shown(30, ObjectType::kPlayer, 400, 240);
    // A character (type 83) whose movers are room objects 0 and 1. The rooms are listed by their
    // grids (footprint 0, 4 x 1 cells): the third's picture is off the view, its cells reach in.
    CObject::statics.s_layerMaps = rows({rows({shorts({0}), shorts({0}), shorts({0}), shorts({0})})});
    CObject* roomA = shown(40, ObjectType::kTileLayer, 500, 50, {{21, 1}});
    CObject* roomB = object(41, ObjectType::kTileLayer, {}, 80, 2000, 2000);
    CObject* roomC = shown(43, ObjectType::kTileLayer, -100, 300, {{21, 1}});
    g.s_layerObjects = list({roomA, roomB, roomC});
    std::map<int32_t, int32_t> movers = {{50, 0}, {51, 1}};
    for (int32_t i = 52; i < 69; ++i) movers[i] = -1;
    g.s_templates = list({object(42, ObjectType::kScriptedCharacter, movers, 80, 3000, 3000)});

    Game::buildDisplayLists();
    const GameStatics::FlowStatics& f = Game::flowStatics;
    // The actors are listed as well, painted and hittable: the one in view and the dying one,
    // which is listed wherever it is.
    EXPECT_EQ(displayedInOrder(), (Ints{1, 2, 3, 5, 7, 20, 23, 30, 40, 43}));
    EXPECT_EQ(listedIds(f.s_frameObjects, f.s_frameObjectCount), (Ints{40, 43})) << "the rooms probed";
    EXPECT_EQ(listedIds(f.s_hitListA, f.s_hitListACount), (Ints{20, 23}));
    EXPECT_EQ(listedIds(f.s_frameActiveObjects, f.s_frameActiveCount), (Ints{20, 23}));
    EXPECT_EQ(listedAt(g.s_type5Objects, 1)->param(14), 14) << "off the view: its timed state";
    EXPECT_EQ(listedAt(g.s_type5Objects, 2)->param(14), 7) << "a hidden actor is left alone";
    // The character's movers take their layered keys.
    EXPECT_EQ(roomA->m_sortKey, Game::objectAnchorY(roomA, true));
    EXPECT_EQ(roomB->m_sortKey, Game::objectAnchorY(roomB, true));

    // The next frame starts afresh; an off-screen player is not listed.
    g.s_player->m_sprite->x = 1200 << 14;
    g.s_attachedObjects = nullptr;
    Game::buildDisplayLists();
    EXPECT_EQ(displayedInOrder(), (Ints{2, 3, 5, 7, 20, 23, 40, 43}));
}

TEST_F(DisplayListTest, ActiveObjectsOfAFrame) {
    ObjectArray* objects =
        list({shown(1, ObjectType::kActor, 10, 10, {{1, 1}}),
              shown(2, ObjectType::kActor, 10, 10, {{14, 5}, {15, 2}, {1, 1}}), shown(3, ObjectType::kHitArea, 10, 10),
              shown(4, ObjectType::kParallaxStrip, 10, 10), shown(5, ObjectType::kParallaxStrip, 900, 10),
              object(6, ObjectType::kParallaxStrip, {}, 80, 10, 10), shown(7, ObjectType::kLever, 20, 30)});
    Game::collectActiveObjects(objects, 6);  // the last is beyond the count
    EXPECT_EQ(listedIds(Game::flowStatics.s_frameActiveObjects, Game::flowStatics.s_frameActiveCount), (Ints{1, 4}))
        << "state 5 sub-state 2 is not a visible state; type 21 is never active; off screen or without a "
           "sprite is not shown";
}

TEST_F(DisplayListTest, TheDebugOverlayOutlinesTheListedObjects) {
    Game::objects.s_attachedObjects = list({shown(1, ObjectType::kLinkedPart, 100, 100)});
    Game::buildDisplayLists();
    Image* image = Image::createBlankImage(800, 480);
    Game::paintSceneWithText(image->getGraphics());
    const std::vector<uint16_t> px = pixelsOf(image);
    auto at = [&](int32_t x, int32_t y) { return px[std::size_t(y * 800 + x)]; };
    const uint16_t yellow = gfx::argbToRgb565(0xFFFFFF00u), red = gfx::argbToRgb565(0xFFFF0000u);
    EXPECT_EQ(at(100, 108), yellow) << "the object's left edge";
    EXPECT_EQ(at(116, 108), yellow) << "its right edge";
    EXPECT_NE(at(108, 108), yellow) << "an outline only";
    EXPECT_EQ(at(400, 20), red) << "the screen's centre line";
}

TEST_F(PlayScreenTest, ThePanEndsOnTheSceneEffectsFallingEdgeInSideView) {
    LevelDataStatics& s = Game::levelData;
    struct Case {
        int32_t mode, before, now, active;
        bool ends;
    };
    const Case cases[] = {{2, 1, 0, 1, true}, {0, 1, 0, 1, false}, {2, 1, 1, 1, false},
                          {2, 0, 0, 1, false}, {2, 1, 0, 0, false}};
    for (const Case& c : cases) {
        Game::stateStatics.s_playMode = c.mode;
        Game::paintStatics.s_sceneEffect = om()->newIntArray(17);
        Game::paintStatics.s_sceneEffect->elements()[9] = c.now;
        Game::paintStatics.s_sceneEffect->elements()[10] = c.before;
        s.s_cameraAreaActive = c.active;
        Game::camera.s_cameraTarget = object(1, ObjectType::kPlayer);
        Game::camera.s_cameraMode = 1;
        Game::updateCameraShake();
        EXPECT_EQ(s.s_cameraAreaActive, c.ends ? 0 : c.active) << c.mode << c.before << c.now << c.active;
        EXPECT_EQ(Game::camera.s_cameraMode, c.ends ? 0 : 1) << "the camera moves back to the followed object";
    }
    Game::paintStatics.s_sceneEffect = nullptr;
    s.s_cameraAreaActive = 1;
    Game::updateCameraShake();
    EXPECT_EQ(s.s_cameraAreaActive, 1) << "no scene effect yet";
    Game::stateStatics.s_playMode = PlayMode::kTopView;
}

TEST_F(PlayScreenTest, ScriptEventZeroSetsThePendingAnimationReset) {
    CObject* o = object(1, ObjectType::kScriptedCharacter, {{72, -1}, {73, 0}}, 80);
    ByteArray* script = om()->newByteArray(12);
    const int8_t bytes[12] = {9, 9, 9, 9, 9, 9, 0x2A, 0x01, int8_t(0xFE), int8_t(0xFF), 9, 9};
    std::copy(std::begin(bytes), std::end(bytes), script->elements());
    CObject::handleEvent(o, script, 0, 2);
    EXPECT_EQ((Ints{o->param(72), o->param(73)}), (Ints{0x12A, -2}));
    CObject::handleEvent(o, script, 0, 7);  // past the script's end
    EXPECT_EQ((Ints{o->param(72), o->param(73)}), (Ints{0, 0}));
}

// Event 1 updates the object's frame: the grids of its linked layers are sealed (every cell 1).
TEST_F(PlayScreenTest, ScriptEventOneSealsTheLinkedLayers) {
    ObjectArray* grid = om()->newObjectArray(kClass_ShortArray, 2);
    for (int32_t c = 0; c < 2; ++c) grid->elements()[c] = om()->newShortArray(3);
    ObjectArray* grids = om()->newObjectArray(kClass_ObjectArray, 1);
    grids->elements()[0] = grid;
    Game::grids.s_layerGrids = grids;
    CObject* layer = object(7, ObjectType::kTileLayer, {{19, 0}, {20, -1}});
    Game::objects.s_layerObjects = list({layer});
    std::map<int32_t, int32_t> values;
    for (int32_t k = 50; k <= 68; ++k) values[k] = -1;
    values[50] = 0;
    CObject* o = object(1, ObjectType::kScriptedCharacter, values, 80);
    CObject::handleEvent(o, om()->newByteArray(8), 1, 0);
    for (int32_t c = 0; c < 2; ++c) {
        auto* column = static_cast<ShortArray*>(grid->elements()[c]);
        EXPECT_EQ(Ints(column->elements(), column->elements() + 3), (Ints{1, 1, 1})) << c;
    }
}

// Event 2 takes the goal at offset + 4 out of the slots 46-49 (door positions, as linking makes
// both): with one goal left the arrow shows its door (list 3); with none, or more, the arrow is
// cleared and takes path point n - 1.
TEST_F(PlayScreenTest, ScriptEventTwoTakesAReachedGoalOutOfTheSlots) {
    Game::objects.s_type15Objects =
        list({object(70, ObjectType::kDoor), object(71, ObjectType::kDoor), object(72, ObjectType::kDoor)});
    Game::tables.s_rangeEntries = rows({shorts({10, 11}), shorts({20, 21}), shorts({30, 31}), shorts({40, 41})});
    ByteArray* script = om()->newByteArray(6);
    JArray::setByte(script, 4, 1);  // the goal at door 1 (id 71)
    struct Case {
        Ints slots, after;
        int32_t targetId, pointX;
    };
    const Case cases[] = {
        {{0, -1, 1, -1}, {0, -1, -1, -1}, 70, -1},   // two held: the one left shows its door
        {{2, -1, 1, -1}, {2, -1, -1, -1}, 72, -1},
        {{-1, 1, -1, -1}, {-1, -1, -1, -1}, 0, 10},  // the last: cleared, path point 0
        {{1, 0, 2, -1}, {-1, 0, 2, -1}, 0, 30},      // three held: path point 2
        {{2, 1, 0, 1}, {2, -1, 0, 1}, 0, 40},        // four: the first match only, point 3
        {{0, 2, -1, -1}, {0, 2, -1, -1}, 99, 99},    // not held: nothing changes
        {{5, -1, 1, -1}, {5, -1, -1, -1}, 0, -1},    // the one left names no door: no goal shown
    };
    InteractionStatics& h = Game::interaction;
    CObject* marker = object(99, ObjectType::kActor);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slots[0] << " " << c.slots[1] << " " << c.slots[2] << " " << c.slots[3]);
        CObject* o = object(1, ObjectType::kScriptedCharacter,
                            {{46, c.slots[0]}, {47, c.slots[1]}, {48, c.slots[2]}, {49, c.slots[3]}}, 80);
        h.s_indicatorTarget = marker;
        h.s_indicatorPointX = 99;
        CObject::handleEvent(o, script, 2, 0);
        EXPECT_EQ((Ints{o->param(46), o->param(47), o->param(48), o->param(49)}), c.after);
        EXPECT_EQ(h.s_indicatorTarget == nullptr ? 0 : h.s_indicatorTarget->m_id, c.targetId);
        EXPECT_EQ(h.s_indicatorPointX, c.pointX);
    }
}

// As the level's data names them: the character's goal slots and the removing script's goal hold
// door ids, which linking turns into door positions; the goal reached leaves and the arrow shows
// the door of the one left.
TEST_F(PlayScreenTest, ALinkedGoalRemovalShowsTheDoorLeft) {
    GameObjectStatics& g = Game::objects;
    g.s_type15Objects =
        list({object(70, ObjectType::kDoor), object(71, ObjectType::kDoor), object(72, ObjectType::kDoor)});
    CObject* character = object(60, ObjectType::kScriptedCharacter, {{46, 72}, {47, 71}, {48, -1}, {49, -1}}, 80);
    g.s_templates = list({character});
    // Command 167, event 2 of template 60: goal 71 reached.
    const int8_t command[] = {int8_t(167), 3, 2, 0, 60, 0, 71, 0};
    ByteArray* script = om()->newByteArray(8);
    std::copy(std::begin(command), std::end(command), script->elements());
    Game::resolveLinkIds(g.s_templates);
    Game::linkEventScript(om()->newObjectArray(kClass_IntArray, 0), script);
    EXPECT_EQ((Ints{character->param(46), character->param(47)}), (Ints{2, 1}));
    CObject::handleEvent(character, script, 2, 2);
    EXPECT_EQ((Ints{character->param(46), character->param(47)}), (Ints{2, -1}));
    ASSERT_NE(Game::interaction.s_indicatorTarget, nullptr);
    EXPECT_EQ(Game::interaction.s_indicatorTarget->m_id, 72);
}

// Event 3 shows the goal message: a popup with arguments 4 and 6, current, and the record of the
// door in the first goal slot updated.
TEST_F(PlayScreenTest, ScriptEventThreeShowsTheGoalMessage) {
    Game::createRecordTable();
    Game::objects.s_type15Objects = list({object(70, ObjectType::kDoor)});
    for (int32_t first : {0, 5}) {
        SCOPED_TRACE(first);
        Game::clearPopups(false);
        CObject::handleEvent(object(1, ObjectType::kScriptedCharacter, {{46, first}}, 80), om()->newByteArray(8), 3, 0);
        auto* r = static_cast<IntArray*>(Game::layouts.s_popups->elements()[Game::layouts.s_currentPopup]);
        EXPECT_EQ((Ints{r->elements()[0], r->elements()[1], r->elements()[2]}), (Ints{2, 4, 6}));
        // The goal's icons (to do, done) are written only when the first slot names a door.
        const Ints icons = first == 0 ? Ints{32, 39} : Ints{-1, -1};
        EXPECT_EQ((Ints{r->elements()[13], r->elements()[14]}), icons);
    }
}

// The children of a waypoint run are made once; their entries stay where the next run finds them.
TEST_F(PlayScreenTest, AWaypointRunMakesItsChildrenOnce) {
    ShortArray* angles = om()->newShortArray(181);
    for (int32_t i = 0; i <= 180; ++i) angles->elements()[i] = static_cast<int16_t>(i);
    Game::mathStatics.angleTable = angles;
    Game::initTimers(0);
    CObject::segments = CObject::SegmentStatics{};
    Game::objects.s_slotRecords = om()->newObjectArray(kClass_IntArray, 4);
    // Slot row 10 - 3 has a slot in use: the run keeps its mode.
    CObject* flyer = object(3, ObjectType::kCirclingFlyer,
                            {{20, -1}, {21, -1}, {27, 3}, {28, -1}, {37, -1}, {38, -1}, {39, -1}}, 50);
    Game::objects.s_templates = list({flyer});
    CObject::startWaypointRun(flyer);
    EXPECT_EQ((Ints{flyer->param(37), flyer->param(38), flyer->param(39)}), (Ints{0, 1, 2}));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(JArray::getInt(static_cast<IntArray*>(Game::objects.s_slotRecords->elements()[i]), 5), i == 0 ? 11 : 12)
            << "the kind of entry " << i;
    CObject::startWaypointRun(flyer);
    EXPECT_EQ((Ints{flyer->param(37), flyer->param(38), flyer->param(39)}), (Ints{0, 1, 2}));
    EXPECT_TRUE(isNull(Game::objects.s_slotRecords->elements()[3])) << "no second set";
}

TEST_F(PlayScreenTest, AWaypointRunGoesFromItsPointTowardTheAlternateOne) {
    ShortArray* angles = om()->newShortArray(181);
    for (int32_t i = 0; i <= 180; ++i) angles->elements()[i] = static_cast<int16_t>(i);
    Game::mathStatics.angleTable = angles;
    Game::initTimers(0);
    auto& seg = CObject::segments;
    seg = CObject::SegmentStatics{};
    // Waypoints: template 1 at (300, 100) showing animation 15, template 2 at (100, 100).
    CObject* a = object(1, ObjectType::kBoss, {}, 50, 300, 100);
    CObject* b = object(2, ObjectType::kBoss, {}, 50, 100, 100);
    a->m_sprite->setAnim(15);
    b->m_sprite->setAnim(3);
    std::map<int32_t, int32_t> values = {{19, 2}, {24, 3}, {26, 4}, {29, 5}, {20, 0}, {21, 2}, {27, 3}, {28, -1},
                                         {37, 7}, {38, 8}, {39, 9}};
    CObject* flyer = object(3, ObjectType::kCirclingFlyer, values, 50, 0, 0);
    Game::objects.s_templates = list({flyer, a, b});

    CObject::startWaypointRun(flyer);
    EXPECT_GE(flyer->param(28), 0) << "a timer of its own";
    EXPECT_TRUE(GameTimers::isTimerSet(flyer->param(28)));
    // Cleared, then its slot step: row 7 of the slot table ({0, 4, 0}) has slot 1 first in use.
    EXPECT_EQ((Ints{flyer->param(19), flyer->param(24), flyer->param(26), flyer->param(29)}), (Ints{1, 0, 0, 0}));
    EXPECT_EQ(seg.s_segmentIndex, 7);
    EXPECT_EQ(flyer->param(20), 2) << "the alternate point becomes its point";
    EXPECT_EQ((Ints{seg.s_segmentStart[0], seg.s_segmentStart[1], seg.s_segmentEnd[0], seg.s_segmentEnd[1]}),
              (Ints{100, 101, 100, 101}));
    EXPECT_EQ(b->param(10), 1) << "start and end are one object: the start's mark stays";
    EXPECT_EQ(b->m_sprite->anim, 14);

    // Scripted (27 = 1): a random listed template; the two points differ.
    const int32_t timer = flyer->param(28);
    flyer->setParam(27, 1);
    flyer->setParam(21, 1);
    for (int32_t i = 9; i <= 16; ++i) flyer->setParam(i, 2);  // every listed template is b
    flyer->setParam(20, 0);
    b->setParam(10, 1);  // a mode the random choice accepts
    a->m_sprite->setAnim(15);
    CObject::startWaypointRun(flyer);
    EXPECT_EQ(flyer->param(28), timer) << "the same timer, restarted";
    EXPECT_EQ(seg.s_segmentIndex, 9);
    EXPECT_EQ(flyer->param(20), 2);
    EXPECT_EQ((Ints{seg.s_segmentStart[0], seg.s_segmentStart[1], seg.s_segmentEnd[0], seg.s_segmentEnd[1]}),
              (Ints{100, 101, 300, 101}));
    EXPECT_EQ((Ints{b->param(10), a->param(10)}), (Ints{1, 2}));
    EXPECT_EQ((Ints{b->m_sprite->anim, a->m_sprite->anim}), (Ints{14, 16}));
    EXPECT_EQ(seg.s_segmentAngle, 0) << "aimed from b toward a";
}

TEST_F(PlayScreenTest, CameraRequestsStoreTheirTargetAndALockedCameraKeepsItsMode) {
    CameraStatics& c = Game::camera;
    CObject* a = object(1, ObjectType::kActor, {}, 50, 1000, 640);
    for (int32_t mode : {3, 99}) {
        const int32_t expected = mode == 99 ? 99 : 1;
        c.s_cameraMode = mode;
        c.s_cameraModeStep = 4;
        Game::followObject(a);
        EXPECT_EQ(c.s_cameraTarget, a);
        EXPECT_EQ(c.s_cameraMode, expected);
        EXPECT_EQ(c.s_cameraModeStep, mode == 99 ? 4 : 0);

        c.s_cameraTarget = nullptr;
        c.s_transitionTime = 90;  // a transition under way starts again
        Game::moveCameraTo(a, 750);
        EXPECT_EQ(c.s_cameraTarget, a);
        EXPECT_EQ(c.s_cameraMode, mode == 99 ? 99 : 0);
        EXPECT_EQ((Ints{c.s_transitionX, c.s_transitionY, c.s_cameraTargetMode, c.s_transitionTime}),
                  (Ints{600, 400, 750, 0}))
            << "toward the view centred on the object";
    }

    // Kind 4: toward a path point.
    c.s_cameraMode = 0;
    Game::allocRangeTable(2);
    IntArray* values = om()->newIntArray(0);
    Game::setRangeEntry(1, 640, 96, values);
    Game::moveCameraToEntry(4, 1, 500);
    EXPECT_EQ((Ints{c.s_cameraMode, c.s_cameraPointX, c.s_cameraPointY, c.s_cameraTargetMode}), (Ints{5, 640, 96, 500}));
    EXPECT_EQ((Ints{c.s_transitionX, c.s_transitionY}), (Ints{240, -144})) << "the view centred on the point";
    // Another kind: toward the object of that kind; an absent one changes nothing.
    CObject* actor = object(2, ObjectType::kActor);
    Game::objects.s_type5Objects = list({actor});
    Game::moveCameraToEntry(3, 0, 250);
    EXPECT_EQ(c.s_cameraTarget, actor);
    EXPECT_EQ(c.s_cameraMode, 0);
    host::LogCapture log;
    mrc::forgetDataFaults();
    Game::moveCameraToEntry(3, 7, 100);
    EXPECT_EQ(c.s_cameraTargetMode, 250);
    EXPECT_EQ(app()->getPendingException(), nullptr);
    EXPECT_TRUE(log.contains("Game::getEntryByType: object 7 of list 3 is named, which holds 1: none"));
}

TEST_F(PlayScreenTest, PanRequestsOfKindOneOnlyAndTheirEnd) {
    LevelDataStatics& s = Game::levelData;
    CameraStatics& c = Game::camera;
    Game::setCameraOnObject(10, 20, 300, 200, 2, 9, 1);
    EXPECT_TRUE(isNull(s.s_cameraArea));
    EXPECT_EQ(s.s_cameraAreaActive, 0);

    CObject* followed = object(1, ObjectType::kPlayer);
    c.s_cameraTarget = followed;
    c.s_cameraMode = 1;
    Game::overlayStatics.s_gameState = 2;  // while loading the camera does not move
    Game::setCameraOnObject(10, 20, 300, 200, 1, 9, 1);
    ASSERT_FALSE(isNull(s.s_cameraArea));
    EXPECT_EQ(Ints(s.s_cameraArea->elements(), s.s_cameraArea->elements() + 6), (Ints{10, 20, 300, 200, 1, 9}));
    EXPECT_EQ(s.s_cameraAreaActive, 1);
    EXPECT_EQ(c.s_cameraMode, 1);
    Game::overlayStatics.s_gameState = 7;
    Game::setCameraOnObject(10, 20, 300, 200, 1, 9, 1);
    EXPECT_EQ(c.s_cameraMode, 0);
    EXPECT_EQ(c.s_cameraTargetMode, 1000);

    c.s_cameraMode = 1;
    Game::updateCameraPan();
    EXPECT_EQ(s.s_cameraAreaActive, 0);
    EXPECT_EQ(c.s_cameraMode, 0) << "a move back to the followed object";
    c.s_cameraTarget = nullptr;
    c.s_cameraMode = 1;
    s.s_cameraAreaActive = 1;
    Game::updateCameraPan();
    EXPECT_EQ(s.s_cameraAreaActive, 0);
    EXPECT_EQ(c.s_cameraMode, 1);
}

TEST_F(PlayScreenTest, ProgressEventsAreRecordedOnceInTheLevelsBlock) {
    LayoutStatics& s = Game::layouts;
    ByteArray* progress = om()->newByteArray(1280);
    std::fill_n(progress->elements(), 1280, int8_t(-1));
    Game::flowStatics.s_levelProgress = progress;
    Game::stateStatics.s_currentLevel = 2;
    // Slots 0, 3 and 130 record id 77; slot 1 id 5.
    s.s_eventScriptOfId = om()->newShortArray(131);
    s.s_eventScriptOfId->elements()[0] = 77;
    s.s_eventScriptOfId->elements()[1] = 5;
    s.s_eventScriptOfId->elements()[3] = 77;
    s.s_eventScriptOfId->elements()[130] = 77;
    auto block = [&] { return Ints(progress->elements() + 128, progress->elements() + 134); };
    Game::recordProgressEvent(77);
    Game::recordProgressEvent(77);  // already there: not twice
    EXPECT_EQ(block(), (Ints{0, 3, -1, -1, -1, -1})) << "slot 130 does not fit a progress byte";
    EXPECT_EQ(progress->elements()[64 + 0], -1) << "other levels' blocks stay";
    Game::recordProgressEvent(5);
    EXPECT_EQ(block(), (Ints{0, 3, 1, -1, -1, -1}));

    // A full block takes no more.
    std::fill_n(progress->elements() + 128, 64, int8_t(9));
    progress->elements()[128 + 63] = -1;
    Game::recordProgressEvent(5);
    EXPECT_EQ(progress->elements()[128 + 63], 1);
    Game::recordProgressEvent(77);
    EXPECT_EQ(progress->elements()[128 + 63], 1);
    for (int32_t b = 0; b < 63; ++b) EXPECT_EQ(progress->elements()[128 + b], 9);
}

TEST_F(PlayScreenTest, AnAreaRunRenewsTheActorsItsTimerPlacesWithinItsBudget) {
    // Placed on an empty level, each renewed actor gets event 9: a fresh block in state 8.
    mrc::test::CellGridTest::useLevel(mrc::test::CellGridTest::empty());
    Game::objects.s_type5Objects =
        list({object(1, ObjectType::kActor, {{14, 7}}), object(2, ObjectType::kActor, {{14, 5}, {15, 2}}),
              object(3, ObjectType::kActor, {{14, 5}, {15, 1}}), object(4, ObjectType::kActor, {{14, 7}}),
              object(5, ObjectType::kActor, {{14, 7}})});
    auto renewed = [] {
        Ints ids;
        for (int32_t i = 0; i < 5; ++i) {
            auto* o = static_cast<CObject*>(Game::objects.s_type5Objects->elements()[i]);
            if (o->param(CObject::PARAM_STATE) == 8) ids.push_back(o->m_id);
        }
        return ids;
    };
    // Range 0-4, at most 3 added ([4]), budget 2 ([7]).
    IntArray* area = om()->newIntArray(21);
    area->elements()[5] = 5;
    area->elements()[4] = 3;
    area->elements()[7] = 2;
    area->elements()[2] = 288, area->elements()[3] = 224;  // the level but its last cells: room for every member
    Game::runSequence(area, 0, 0);
    EXPECT_EQ(renewed(), (Ints{1, 2})) << "state 5 renews only in sub-state 2";
    EXPECT_EQ((Ints{area->elements()[7], area->elements()[17], area->elements()[18]}), (Ints{0, 2, 2}));
    area->elements()[7] = 5;
    Game::runSequence(area, 0, 0);
    EXPECT_EQ(area->elements()[18], 3) << "stops when [18] reaches [4]";
    EXPECT_EQ(renewed(), (Ints{1, 2, 4})) << "the fifth member is not needed";
    // It had its place: one more needed sends it.
    area->elements()[AmbushSquadField::kNeeded] = 4;
    Game::runSequence(area, 0, 0);
    EXPECT_EQ(renewed(), (Ints{1, 2, 4, 5}));
}

TEST_F(PlayScreenTest, ACheckpointIsReachedOnceWithinSixteenPixels) {
    Game::objects.s_player = object(1, ObjectType::kPlayer, {}, 20, 100, 100);
    // Its companion in the linked list, where the placement puts it.
    CObject* flag = object(2, ObjectType::kLinkedPart, {}, 20, 0, 0);
    Game::objects.s_attachedObjects = list({object(3, ObjectType::kLinkedPart), flag});
    IntArray* record = om()->newIntArray(8);
    record->elements()[2] = 40;  // 40 x 20 at (110, 60): the player inside it across, 20 px below
    record->elements()[3] = 20;
    record->elements()[4] = 1;
    record->elements()[7] = 3;
    Game::checkpointReached(record, 110, 60);
    EXPECT_EQ(record->elements()[5], 0) << "20 px below the rectangle";
    Game::objects.s_player->m_sprite->y = 95 << 14;
    Game::checkpointReached(record, 110, 60);
    EXPECT_EQ(record->elements()[5], 1);
    EXPECT_EQ(flag->m_sprite->anim, 3);
    EXPECT_EQ(flag->m_sprite->loops, -1);
    flag->m_sprite->setAnim(0);
    Game::checkpointReached(record, 110, 60);
    EXPECT_EQ(flag->m_sprite->anim, 0) << "reached once";
}

// The reach is 16 px on every side of the rectangle, the 16th pixel in, the 17th out.
TEST_F(PlayScreenTest, ACheckpointReachesSixteenPixelsOnEverySide) {
    using F = CheckpointField;
    struct Row {
        int32_t x, y;
        bool reached;
    };
    // The rectangle: 40 x 20 at (110, 60).
    const Row rows[] = {{130, 44, true}, {130, 43, false}, {130, 96, true},  {130, 97, false},
                        {94, 70, true},  {93, 70, false},  {166, 70, true}, {167, 70, false}};
    Game::objects.s_attachedObjects = list({object(2, ObjectType::kLinkedPart)});
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << ", " << r.y);
        Game::objects.s_player = object(1, ObjectType::kPlayer, {}, 20, r.x, r.y);
        IntArray* record = om()->newIntArray(8);
        record->elements()[F::kWidth] = 40;
        record->elements()[F::kHeight] = 20;
        record->elements()[F::kCompanion] = -1;
        Game::checkpointReached(record, 110, 60);
        EXPECT_EQ(record->elements()[F::kReached], r.reached ? 1 : 0);
    }
}

// A game already saved (as every new game is from its first record on) does not keep the
// checkpoint from saving: the game record takes the player's place there.
TEST_F(PlayScreenTest, ACheckpointSavesTheGameAlsoWhenAGameIsAlreadySaved) {
    Game::objects.s_player = object(1, ObjectType::kPlayer, {}, 20, 120, 70);
    Game::objects.s_attachedObjects = list({object(2, ObjectType::kLinkedPart)});
    Game::tables.s_hasSavedGame = 1;
    IntArray* record = om()->newIntArray(8);
    record->elements()[2] = record->elements()[3] = 32;
    record->elements()[4] = -1;
    Game::checkpointReached(record, 110, 60);
    ASSERT_EQ(record->elements()[5], 1);
    ByteArray* saved = Game::saves.s_gameRecord;
    ASSERT_FALSE(isNull(saved));
    auto u16 = [saved](int at) { return (saved->elements()[at] & 0xFF) | (saved->elements()[at + 1] & 0xFF) << 8; };
    EXPECT_EQ(u16(6), 120) << "the player's x";
    EXPECT_EQ(u16(8), 70) << "and y";
}

}  // namespace
