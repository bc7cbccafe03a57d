// Hazards and hit areas: the hurting frame (20) hurts the player and holds still in the settle
// frame, the linked hit area (21) hits once more on its carrier's last frame and switches off,
// the area record (34) sets the zone value or hits what stands in it, and the rectangle hits
// count touching edges and skip what cannot be hit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/sprite/sprite_instance.h"
#include "tests/game/actors/player_fixture.h"

namespace mrc::test {
namespace {

class HazardsTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        ps().s_playerTimerC = Game::timerAlloc();
        step(1001);  // the player may be hurt
        Game::objects.s_currentItem = 1;  // no guard
        Game::flowStatics.s_hitListACount = Game::flowStatics.s_type0Count = 0;
        Game::overlayStatics.s_gameSubState = 0;
        cs().s_boxWidth = cs().s_boxHeight = 16;
        cs().s_boxOffsetX = cs().s_boxOffsetY = 0;
        ASpriteInstance::statics.logicStepsThisFrame = 1;
    }
    void TearDown() override {
        ASpriteInstance::statics.logicStepsThisFrame = 0;
        PlayerTest::TearDown();
    }
    int32_t health() const { return player->param(PlayerField::kHealth) >> 14; }
    // A sprite of `frames` frames shown one step each, every frame with a 10 x 10 box at its anchor.
    ASprite* boxSprite(int32_t frames) {
        formats::SpriteData d;
        d.rectSection = true;
        d.modules.push_back({formats::ModuleKind::Filled, 32, 32, 0, 0, 0xFFFF0000u, {}, {}});
        std::vector<formats::SpriteAnimFrame> shown;
        for (int32_t f = 0; f < frames; ++f) {
            d.frames.push_back({{{0, 0, 0, 0}}, {{0, 0, 10, 10}}, {}});
            shown.push_back({f, 1, 0, 0, 0});
        }
        d.animations.push_back(shown);
        d.palettes = {{0}};
        return newSprite(d);
    }
    // A barrier (87) in mode 2 with 100 points whose 32 x 32 instance is at (x, y): a hit takes
    // the source's power from element 7.
    CObject* barrier(ASprite* sprite, int32_t x, int32_t y) {
        CObject* b = object(50, ObjectType::kBarrier, {{CObject::PARAM_MODE, 2}, {7, 100}}, 50, x, y);
        b->m_sprite->setSprite(sprite);
        b->m_sprite->setAnim(0);
        return b;
    }
};

TEST_F(HazardsTest, TheHurtingFrameHurtsAndHoldsStillInTheSettleFrame) {
    ASprite* sprite = boxSprite(2);
    for (int32_t sub : {0, 5}) {
        SCOPED_TRACE(sub);
        player->setParam(PlayerField::kHealth, 10 << 14);
        cs().s_playerState = PlayerState::kStand;  // standing again after the last recoil
        step(1001);
        Game::overlayStatics.s_gameSubState = sub;
        // Its box meets the player's box from the statics (element 7: the top view's box).
        CObject* hazard = object(20, ObjectType::kSpikes, {{6, 3}, {7, 1}}, 50, kX + 5, kY + 5);
        hazard->m_sprite->setSprite(sprite);
        hazard->m_sprite->setAnim(0);
        const int32_t x = hazard->m_sprite->x;
        hazard->updateHurtFrame();
        EXPECT_EQ(health(), 7);
        EXPECT_EQ(hazard->m_sprite->x, x) << "no path point: it stays";
        EXPECT_EQ(hazard->m_sprite->aframe, sub == 5 ? 0 : 1) << "animated";
    }
    // Apart from the player: nothing.
    step(1001);
    cs().s_playerState = PlayerState::kStand;
    Game::overlayStatics.s_gameSubState = 0;
    CObject* far = object(21, ObjectType::kSpikes, {{6, 3}, {7, 1}}, 50, kX + 17, kY);
    far->m_sprite->setSprite(sprite);
    far->m_sprite->setAnim(0);
    const int32_t before = health();
    far->updateHurtFrame();
    EXPECT_EQ(health(), before);
}

TEST_F(HazardsTest, ALinkedAreaHitsOnceMoreOnItsCarriersLastFrameThenStops) {
    ASprite* sprite = boxSprite(2);
    ASprite* big = boxSprite(1);
    CObject* carrier = object(60, ObjectType::kRoost, {}, 50, 100, 100);
    carrier->m_sprite->setSprite(sprite);
    carrier->m_sprite->setAnimLoop(0, 0);  // plays once
    // The level placement keeps the carrier among the attached objects (the record's element 0);
    // a template at the same place is not it.
    CObject* decoy = object(62, ObjectType::kRoost, {}, 50, 300, 300);
    decoy->m_sprite->setSprite(sprite);
    Game::objects.s_templates = list({decoy});
    Game::objects.s_attachedObjects = list({carrier});
    CObject* target = barrier(big, 105, 105);
    Game::flowStatics.s_hitListA = list({target});
    Game::flowStatics.s_hitListACount = 1;
    CObject* area = object(61, ObjectType::kHitArea, {{0, 0}, {9, 0}, {16, 4}});
    std::vector<int32_t> left;
    for (int32_t frame = 0; frame < 4; ++frame) {
        area->updateLinkedHitBoxes();
        left.push_back(target->param(7));
        target->setParam(CObject::PARAM_FLAGS, 0);  // ready for the next hit
        carrier->m_sprite->updateAnim();
    }
    EXPECT_EQ(area->param(16), 0);
    EXPECT_EQ(left.back(), left[left.size() - 2]) << "switched off";
    EXPECT_LT(left.front(), 100);
    // Off (element 9) or without an active count it does nothing.
    for (auto [off, count] : {std::pair{1, 4}, std::pair{0, 0}}) {
        area->setParam(9, off);
        area->setParam(16, count);
        const int32_t before = target->param(7);
        area->updateLinkedHitBoxes();
        EXPECT_EQ(target->param(7), before);
    }
}

TEST_F(HazardsTest, RectangleHitsCountTouchingEdgesAndSkipWhatCannotBeHit) {
    ASprite* big = boxSprite(1);
    CObject* source = object(70, ObjectType::kArea, {{8, 5}});  // a record's power: element 8
    CObject* target = barrier(big, 200, 100);  // x 200..232, y 100..132
    const struct {
        int32_t x, y;  // a 10 x 10 rectangle
        bool hit;
    } cases[] = {{190, 110, true}, {189, 110, false}, {232, 110, true}, {233, 110, false},
                 {210, 90, true},  {210, 89, false},  {210, 132, true}, {210, 133, false}};
    for (const auto& c : cases) {
        target->setParam(7, 100);
        target->setParam(CObject::PARAM_FLAGS, 0);
        CObject::hitListInRect(list({nullptr, target}), 2, c.x, c.y, 10, 10, source);
        EXPECT_EQ(target->param(7), c.hit ? 95 : 100) << c.x << "," << c.y;
    }
    // An empty list, a count of 0, a type that cannot be hit.
    target->setParam(7, 100);
    target->setParam(CObject::PARAM_FLAGS, 0);
    CObject::hitListInRect(list({}), 3, 210, 110, 10, 10, source);
    CObject::hitListInRect(list({target}), 0, 210, 110, 10, 10, source);
    CObject* other = object(71, ObjectType::kTileLayer, {{7, 100}}, 50, 200, 100);
    CObject::hitListInRect(list({other}), 1, 210, 110, 10, 10, source);
    EXPECT_EQ(target->param(7), 100);
    EXPECT_EQ(other->param(7), 100);
}

TEST_F(HazardsTest, AreaRecordsSetTheZoneOrHitWhatStandsInThem) {
    // Kind 2: the player (320, 224) within 16 px of the rectangle sets the zone; leaving keeps it.
    Game::objects.s_zoneValue = 0;
    IntArray* zone = params(12, {{3, 1}, {4, 20}, {5, 20}, {7, 2}, {11, 4}});
    CObject::updateArea(zone, kX + 16, kY - 36);
    EXPECT_EQ(Game::objects.s_zoneValue, 4) << "on the grown edge";
    JArray::setInt(zone, 11, 8);
    CObject::updateArea(zone, kX + 17, kY);
    EXPECT_EQ(Game::objects.s_zoneValue, 4) << "one pixel beyond; the value stays";
    JArray::setInt(zone, 3, 0);
    CObject::updateArea(zone, kX, kY);
    EXPECT_EQ(Game::objects.s_zoneValue, 4) << "disabled";
    // Kind 3: what stands in the rectangle is hit with the power of the source record.
    ASprite* big = boxSprite(1);
    CObject* target = barrier(big, 200, 100);
    Game::flowStatics.s_hitListA = list({target});
    Game::flowStatics.s_hitListACount = 1;
    Game::objects.s_scriptObjects = list({object(72, ObjectType::kArea, {{8, 6}})});
    CObject::updateArea(params(12, {{3, 1}, {4, 40}, {5, 40}, {7, 3}, {11, 0}}), 190, 90);
    EXPECT_EQ(target->param(7), 94);
}

}  // namespace
}  // namespace mrc::test
