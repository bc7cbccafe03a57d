#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/core/directions.h"
#include "framework/core/game_timers.h"
#include "framework/sprite/sprite_instance.h"
#include "game/actors/player_statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/object_list_statics.h"
#include "game/flow/object_operation_statics.h"
#include "game/objects/cobject_statics.h"
#include "game/objects/motion_table_statics.h"
#include "game/world/level_data_statics.h"
#include "tests/game/cell_grid_fixture.h"
#include "tools/formats/sprite_file.h"

namespace {

using namespace mrc;

class ContactTest : public test::CellGridTest {
protected:
    void SetUp() override {
        CellGridTest::SetUp();
        useLevel(std::vector<std::string>(20, std::string(20, '.')));
        Game::stateStatics.s_playMode = PlayMode::kTopView;
        Game::operations = ObjectOperationStatics{};
        Game::allocInteractionTables();
        // Every actor of kind 0 is a 1 x 1 pixel box at its position.
        ShortArray* box = shorts({0, 0, 1, 1});
        Game::motionTables.s_kindBoxes = rows({rows({box, box})});
        CObject::Statics& s = CObject::statics;
        s.s_playerState = PlayerState::kStand;
        s.s_playerStateParam = 0;
        player = object(1, ObjectType::kPlayer, {}, 50, 100, 100);
        Game::objects.s_player = player;
        Game::objects.s_currentItem = 0;
    }
    static CObject* actor(int32_t id, int32_t x, int32_t y, std::map<int32_t, int32_t> values = {}) {
        return object(id, ObjectType::kActor, std::move(values), 60, x, y);
    }
    CObject* player = nullptr;
};

TEST_F(ContactTest, TableLimitsAddTheWeightToTheLoad) {
    Game::setInteractionCount(0, 1);
    Game::setInteractionEntry(0, 0, 255, 0, 0, 0);
    static_cast<ByteArray*>(Game::operations.s_interactionLoad->elements()[0])->elements()[0] = static_cast<int8_t>(200);
    EXPECT_FALSE(Game::isWithinTableLimit(actor(2, 0, 0, {{13, 60}}), 0, 0)) << "260 > 255";
    EXPECT_TRUE(Game::isWithinTableLimit(actor(3, 0, 0, {{13, 55}}), 0, 0)) << "255 fits";
}

TEST_F(ContactTest, TheRadiusIsGroupsRangePlusTheExtra) {
    JArray::setInt(static_cast<IntArray*>(Game::operations.s_areaRadius->elements()[1]), 2, 100);
    EXPECT_TRUE(Game::isWithinRadius(1, 132 * 132, 32));
    EXPECT_FALSE(Game::isWithinRadius(1, 132 * 132 + 1, 32));
    EXPECT_FALSE(Game::isWithinRadius(0, 1, 0)) << "group 0 has no range yet";
}

TEST_F(ContactTest, TheRowTestComparesWholePixelsAndThePlayersClimb) {
    CObject* a = actor(2, 50, 100);
    struct Case {
        int32_t state, sub, fraction;
        bool same;
    } cases[] = {{PlayerState::kStand, 0, 0, true}, {PlayerState::kStand, 0, 16383, true},
                 {PlayerState::kStand, 0, 16384, false}, {PlayerState::kHang, 3, 0, true},
                 {PlayerState::kHang, 6, 0, true}, {PlayerState::kHang, 2, 0, false}};
    for (const Case& c : cases) {
        CObject::statics.s_playerState = c.state;
        CObject::statics.s_playerStateParam = c.sub;
        player->m_sprite->y = (100 << 14) + c.fraction;
        EXPECT_EQ(Game::isSameRowForPlayer(a, player), c.same) << c.state << "." << c.sub << " +" << c.fraction;
    }
    CObject::statics.s_playerState = PlayerState::kHang;
    EXPECT_TRUE(Game::isSameRowForPlayer(player, a)) << "only the player as the second object climbs";
}

// The selected item's record (20, -4) 30 x 8 from the hand point (10, 5), the player at (100, 100).
TEST_F(ContactTest, WeaponBoxesTurnWithTheDirection) {
    Game::motionTables.s_itemOffsets = rows({shorts({10, 5})});
    Game::levelData.s_attackRecords = rows({rows({shorts({20, -4, 30, 8})})});
    struct Case {
        int32_t direction, x, y, w, h;
    } cases[] = {
        {kDirRight, 120, 96, 30, 8}, {kDirLeft, 70, 96, 30, 8},   {kDirDown, 106, 115, 8, 30},
        {kDirUp, 106, 65, 8, 30},    {0x408 | 0x102, 110, 105, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        // A 1 x 1 target touching the box's far corner is hit; two pixels beyond it is not.
        EXPECT_EQ(CObject::onHitBy(player, actor(2, c.x + c.w, c.y + c.h), 0, c.direction), 1);
        EXPECT_EQ(CObject::onHitBy(player, actor(3, c.x - 2, c.y), 0, c.direction), 0);
        EXPECT_EQ(CObject::onHitBy(player, actor(4, c.x, c.y - 2), 0, c.direction), 0);
    }
    // A dying actor cannot be hit.
    EXPECT_EQ(CObject::onHitBy(player, actor(5, 120, 96, {{14, 5}}), 0, kDirRight), 0);
    // From the front: only what the player faces, step 1 after step 0.
    Game::levelData.s_attackRecords = rows({rows({shorts({500, 0, 1, 1}), shorts({20, -4, 30, 8})})});
    CObject::statics.s_inputDirection = kDirRight;
    EXPECT_EQ(CObject::resolveHitFromFront(player, actor(6, 140, 100)), 1);
    EXPECT_EQ(CObject::resolveHitFromFront(player, actor(7, 60, 100)), 0) << "behind the player";
}

TEST_F(ContactTest, ListTestsFlagEachActorOnceOrNeedASightLine) {
    CObject* a = actor(2, 105, 105);
    CObject* dying = actor(3, 105, 105, {{14, 5}});
    CObject* hazard = object(4, ObjectType::kHitArea, {{9, 0}}, 50, 105, 105);
    ObjectArray* targets = list({nullptr, dying, hazard, a});
    CObject::statics.s_kindTables = rows({list({nullptr, nullptr})});
    EXPECT_EQ(CObject::resolveContact(player, nullptr, targets, 4, 100, 100, 5, 5, 1), 1) << "edges touching count";
    EXPECT_EQ(a->param(17), 1);
    EXPECT_EQ(dying->param(17), 0);
    EXPECT_EQ(CObject::resolveContact(player, nullptr, targets, 4, 100, 100, 5, 5, 1), 0) << "met once a swing";
    EXPECT_EQ(CObject::resolveContact(player, nullptr, targets, 3, 100, 100, 5, 5, 1), 0) << "the count bounds it";
    // Without the check the first entry in sight answers, flagged or not.
    EXPECT_EQ(CObject::resolveContact(player, nullptr, targets, 4, 100, 100, 5, 5, 0), 1);
    CObject* far = actor(5, 300, 105);
    useLevel(test::CellGridTest::levelWith({{6, 3}}));  // a wall between (100, 105) and (300, 105)
    EXPECT_EQ(CObject::resolveContact(player, nullptr, list({far}), 1, 290, 100, 20, 20, 0), 0);
    // Without a list the one target is tested.
    EXPECT_EQ(CObject::resolveContact(far, player, nullptr, 0, 95, 95, 10, 10, 0), 0) << "no sight line";
    EXPECT_EQ(CObject::resolveContact(a, player, nullptr, 0, 95, 95, 10, 10, 0), 1);
}

// The actor's frame box (10 x 10 at its position) covers the player's box: only a stunned player
// is not met.
TEST_F(ContactTest, StunnedPlayersAndEmptyListsMeetNothing) {
    formats::SpriteData d;
    d.rectSection = true;
    d.modules.push_back({formats::ModuleKind::Filled, 10, 10, 0, 0, 0xFFFF0000u, {}, {}});
    d.frames.push_back({{{0, 0, 0, 0}}, {{0, 0, 10, 10}}, {}});
    d.animations.push_back({{0, 1, 0, 0, 0}});
    d.palettes = {{0}};
    CObject* a = shownObject(newSprite(d), 2, ObjectType::kActor, 95, 95, {}, 60);
    for (const auto& [state, met] : {std::pair<int32_t, bool>{PlayerState::kStand, true},
                                     {PlayerState::kAirborne, true}, {PlayerState::kStunned, false},
                                     {PlayerState::kStunned + 1, true}}) {
        CObject::statics.s_playerState = state;
        EXPECT_EQ(CObject::collideWith(a, player), met) << "player state " << state;
    }
    Game::flowStatics.s_hitListACount = 0;
    CObject::statics.s_playerState = PlayerState::kStand;
    EXPECT_EQ(CObject::findNearestHit(player, list({}), 0), nullptr);
    Game::commitInteraction(player, PlayerState::kStand, 0);
    EXPECT_EQ(Game::operations.s_interactionObject, nullptr);
}

TEST_F(ContactTest, CheckingTheInteractionEndsItAndGivesBackThePreviousItem) {
    player->setParam(PlayerField::kPower, 50);
    player->setParam(PlayerField::kCharge, 20);
    Game::playerStatics.s_savedCharge = 5;
    Game::playerStatics.s_itemBusy = true;
    Game::operations.s_interactionPending[1] = true;
    Game::objects.s_playerFlags = 1 << 2;
    Game::objects.s_previousItem = 2;
    Game::objects.s_currentItem = 1;
    Game::checkInteraction();
    EXPECT_FALSE(Game::operations.s_interactionPending[1]);
    EXPECT_FALSE(Game::playerStatics.s_itemBusy);
    EXPECT_EQ(player->param(PlayerField::kPower), 30);
    EXPECT_EQ(player->param(PlayerField::kCharge), 5);
    EXPECT_EQ(Game::objects.s_currentItem, 2);
    // A previous item no longer owned stays unselected.
    Game::objects.s_previousItem = 3;
    Game::checkInteraction();
    EXPECT_EQ(Game::objects.s_currentItem, 2);
}

TEST_F(ContactTest, OnlyActorsPerceive) {
    EXPECT_TRUE(Game::handleObjectTouch(0, object(2, ObjectType::kHitArea)));
    // A ground walker far out of sight and without a route reports no contact and is let go.
    CObject* a = actor(3, 600, 600, {{18, 0x10000}, {21, -1}, {48, -1}});
    EXPECT_FALSE(Game::handleObjectTouch(0, a));
    EXPECT_EQ(a->param(18) & 0x10000, 0);
}

TEST_F(ContactTest, ARingedActorThatSeesThePlayerKeepsToItsRing) {
    // Group 0 sees 100 pixels; its rings are 10, 20 and 30 pixels wide. 20 pixels from the player,
    // an actor of ring 1 (radii 10 and 30) circles it (state 2); one of ring 0 (radius 10) closes in
    // and one of ring 2 (inner radius 30) strikes (state 1 both).
    JArray::setInt(static_cast<IntArray*>(Game::operations.s_areaRadius->elements()[0]), 2, 100);
    auto* rings = static_cast<ByteArray*>(Game::operations.s_areaBytesA->elements()[0]);
    for (int32_t j = 0; j < 3; ++j) rings->elements()[j] = int8_t(10 * (j + 1));
    const struct {
        int32_t ring, state;
    } cases[] = {{1, 2}, {0, 1}, {2, 1}};
    for (const auto& c : cases) {
        // Its weight (parameter 13) fits no entry of the empty limit tables: it keeps its ring.
        CObject* a = actor(4, 120, 100, {{13, 1}, {18, 0x10000}, {21, c.ring}, {30, 40}, {40, 1}, {48, -1}});
        Game::handleObjectTouch(0, a);
        EXPECT_EQ(a->param(18) & 0xFFFF, c.state) << "ring " << c.ring;
        EXPECT_EQ(a->param(21), c.ring);
    }
}

// The player's frame carries one 20 x 20 box from its anchor (100, 100).
class FrameBoxContactTest : public ContactTest {
protected:
    void SetUp() override {
        ContactTest::SetUp();
        formats::SpriteData d;
        d.rectSection = true;
        d.modules.push_back({formats::ModuleKind::Filled, 4, 4, 0, 0, 0xFFFF0000u, {}, {}});
        d.frames.push_back({{{0, 0, 0, 0}}, {{0, 0, 20, 20}}, {}});
        d.animations.push_back({{0, 1, 0, 0, 0}});
        d.palettes = {{0}};
        player->m_sprite->setSprite(newSprite(d));
        player->m_sprite->setAnim(0);
    }
};

// Measured from the box's corner: the nearest actor wins wherever it is listed, the first of two
// as near.
TEST_F(FrameBoxContactTest, TheNearestHitIsTheClosestActorAndTheFirstOfATie) {
    CObject* across = actor(2, 110, 100);  // 10 px from the corner
    CObject* below = actor(3, 100, 110);   // 10 px too
    CObject* far = actor(4, 115, 115);
    const struct {
        std::vector<CObject*> listed;
        CObject* nearest;
    } cases[] = {
        {{far, across}, across}, {{across, far}, across}, {{far, across, below}, across}, {{far, below, across}, below},
    };
    for (const auto& c : cases) {
        ObjectArray* hits = om()->newObjectArray(kClass_CObject, static_cast<int32_t>(c.listed.size()));
        for (std::size_t i = 0; i < c.listed.size(); ++i) hits->elements()[i] = c.listed[i];
        EXPECT_EQ(CObject::findNearestHit(player, hits, hits->length), c.nearest) << c.nearest->m_id;
    }
}

// The item's hold time (300 ms) must pass: at 300 ms the actor is still held, at 301 it gets the
// hold's event and is let go.
TEST_F(FrameBoxContactTest, TheHoldFiresOnceItsTimeHasPassed) {
    GameTimers::initTimers(0);
    Game::timerStatics.gameTime = 1000;
    Game::playerStatics.s_effectTimer = Game::timerAlloc();
    // Made into the item's array at once: a C++ vector of them would hold them out of the collector's
    // sight.
    ObjectArray* item = om()->newObjectArray(kClass_ShortArray, 7);
    ShortArray* none = shorts({0});
    for (int32_t i = 0; i < 6; ++i) item->elements()[i] = none;
    item->elements()[6] = shorts({0, 0, 0, 0, 0, 0, 0, 300});
    Game::levelData.s_attackRecords = rows({item});
    CObject* held = actor(2, 110, 110);
    Game::flowStatics.s_hitListA = list({held});
    Game::flowStatics.s_hitListACount = 1;
    Game::commitInteraction(player, PlayerState::kStand, 0);
    ASSERT_EQ(Game::operations.s_interactionObject, held);
    Game::timerStatics.gameTime = 1300;
    Game::commitInteraction(player, PlayerState::kStand, 0);
    EXPECT_EQ(Game::operations.s_interactionObject, held) << "300 ms: still held";
    Game::timerStatics.gameTime = 1301;
    Game::commitInteraction(player, PlayerState::kStand, 0);
    EXPECT_EQ(Game::operations.s_interactionObject, nullptr) << "301 ms: let go";
}

}  // namespace

namespace mrc::test {
namespace {

class Facing : public CellGridTest {};

// An object turns toward another by the larger axis of their distance; along a row it faces the
// other, off the row it faces by the sign of its velocity (the player meets it on its row only
// outside state 10, or in its sub-states 3 and 6).
TEST_F(Facing, ObjectsTurnTowardOthers) {
    CObject* a = object(1, ObjectType::kActor, {}, 50, 100, 100);
    const struct {
        int32_t x, y, facing;
    } toward[] = {{130, 110, kDirRight}, {70, 90, kDirLeft}, {105, 60, kDirUp},
                  {95, 140, kDirDown}, {120, 120, kDirRight}};  // equal axes: horizontal
    for (const auto& c : toward) {
        CObject::touches(a, object(2, ObjectType::kActor, {}, 50, c.x, c.y));
        EXPECT_EQ(a->param(CObject::PARAM_FACING), c.facing) << c.x << "," << c.y;
    }
    CObject::sameRowReact(a, object(3, ObjectType::kActor, {}, 50, 40, 100));
    EXPECT_EQ(a->param(CObject::PARAM_FACING), kDirLeft) << "on its row, to the left";
    // Off the row by the sign of its velocity; a still object faces right.
    for (auto [velocity, facing] : {std::pair{5, kDirRight}, {-5, kDirLeft}, {0, kDirRight}}) {
        a->setParam(ActorField::kVelocityX, velocity);
        CObject::sameRowReact(a, object(4, ObjectType::kActor, {}, 50, 400, 101));
        EXPECT_EQ(a->param(CObject::PARAM_FACING), facing) << "off the row, velocity " << velocity;
    }
    CObject* player = object(5, ObjectType::kPlayer, {}, 50, 300, 100);
    for (const auto& c : std::vector<std::pair<int32_t, int32_t>>{
             {PlayerState::kStand, 0}, {PlayerState::kHang, 0}, {PlayerState::kHang, 3}}) {
        CObject::statics.s_playerState = c.first;
        CObject::statics.s_playerStateParam = c.second;
        a->setParam(ActorField::kVelocityX, -5);
        CObject::sameRowReact(a, player);
        const bool met = c.first != PlayerState::kHang || c.second == 3;
        EXPECT_EQ(a->param(CObject::PARAM_FACING), met ? kDirRight : kDirLeft) << c.first << "." << c.second;
    }
}

}  // namespace
}  // namespace mrc::test
