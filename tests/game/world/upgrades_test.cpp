/*
 * Tests for item upgrades: the value modifiers each owned level gives, how a finished upgrade
 * reads against the levels its data offers, how added points fill steps and levels, the health and
 * power maxima taken from the statistics, and the item effect that follows the player's facing.
 * The fixture runs the player setup and then initSlots3440. ownLevels writes one level into both
 * columns of kinds 0 to 4, so each case starts from a known level.
 */
#include <gtest/gtest.h>

#include "framework/core/directions.h"
#include "framework/sprite/sprite_instance.h"
#include "tests/game/actors/player_fixture.h"

namespace mrc::test {
namespace {

class UpgradesTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Game::initSlots3440();
    }
    // Both levels of every item kind.
    static void ownLevels(int32_t level) {
        // Only kinds 0 to 4 are written; the tests expect kind 5 and above to read level 0.
        for (int32_t k = 0; k < 5; ++k) {
            Game::setUpgradeShort(k, 0, level);
            Game::setUpgradeShort(k, 1, level);
        }
    }
};

TEST_F(UpgradesTest, ModifiersByLevel) {
    struct Case {
        // The expected result of each modifier on 100 at that level. For example, level 2 gives
        // 140 from the scalers, 80 from the reducers and a charge divisor of 2.
        int32_t level, byLevel, holding, divisor, selected, reduced, scaled;
    };
    // v = 100 throughout.
    const Case cases[] = {
        {0, 100, 100, 3, 100, 100, 100}, {1, 120, 90, 3, 120, 90, 120}, {2, 140, 80, 2, 140, 80, 140},
        {3, 160, 70, 2, 160, 70, 160},   {4, 180, 60, 1, 180, 60, 180},
    };
    // These three settings meet the modifiers' conditions. The end of the test changes the item
    // and the charge one at a time to show each modifier falling back to 100.
    Game::operations.s_interactionPending[0] = true;
    player->setParam(PlayerField::kCharge, 1);
    Game::objects.s_currentItem = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ownLevels(c.level);
        EXPECT_EQ(Game::scaleByUpgradeLevel(1, 100), c.byLevel);
        EXPECT_EQ(Game::reduceWhileHolding(1, 100), c.holding);
        EXPECT_EQ(Game::chargeDivisor(), c.divisor);
        EXPECT_EQ(Game::scaleBySelectedUpgrade(100), c.selected);
        EXPECT_EQ(Game::reduceByUpgrade2(100), c.reduced);
        EXPECT_EQ(Game::scaleByUpgrade2(100), c.scaled);
        // Kind 5 and above has no level.
        EXPECT_EQ(Game::getUpgradeLevel(5), 0);
        EXPECT_EQ(Game::scaleByUpgradeLevel(5, 100), 100);
    }
    // The conditions: another item selected, no charge, nothing pending.
    ownLevels(4);
    Game::objects.s_currentItem = 2;
    EXPECT_EQ(Game::scaleBySelectedUpgrade(100), 100);
    player->setParam(PlayerField::kCharge, 0);
    EXPECT_EQ(Game::reduceWhileHolding(1, 100), 100);
    // Even with no charge, the divisor at level 4 stays at 1.
    EXPECT_EQ(Game::chargeDivisor(), 1) << "level 4: never below 1";
}

TEST_F(UpgradesTest, ACompleteUpgradeReadsAsTheLevelItsDataOffers) {
    // Kind 0 offers levels 3 and 4; its second column holds 5 (saved with another level's data).
    ps().s_upgradeOffered = rows({shorts({3, 4}), shorts({0, 0}), shorts({0, 0}), shorts({0, 0}), shorts({0, 0})});
    ownLevels(1);
    Game::setUpgradeShort(0, 1, 5);
    EXPECT_EQ(Game::getUpgradeLevel(0), 1);
    // The second column holds 5, past the highest offered level 4, and reads as 4.
    EXPECT_EQ(Game::getUpgradeLevelAlt(0), 4);
    EXPECT_EQ(Game::getUpgradeLevelAlt(1), 0) << "level 0 offered: complete at 0";
    // Kinds the table has no row for have no last level.
    ps().s_upgradeOffered = rows({shorts({3, 4})});
    // With no row for kind 1, its stored level 1 is returned as it is, and no column counts as
    // complete.
    EXPECT_EQ(Game::getUpgradeLevelAlt(1), 1);
    EXPECT_FALSE(Game::getUpgradeValue(1, 1));
}

TEST_F(UpgradesTest, ProgressFillsStepsAndLevelsUpToTheOfferedLevel) {
    ps().s_upgradeOffered = rows({shorts({2, 1}), shorts({2, 1}), shorts({2, 1}), shorts({2, 1}), shorts({2, 1})});
    ps().s_upgradeLevelSteps[0] = 2;
    ps().s_upgradeLevelSteps[1] = 1;
    // Points are 14-bit fixed point, while the counter in column + 4 holds whole points.
    player->setParam(19, 50 << 14);  // a step holds 50 points
    struct Case {
        int32_t column, points;                   // added
        int32_t level, steps, counter, gap;       // after
        bool complete;
    };
    // From nothing, column 0 of kind 3: two steps a level, two levels.
    const Case cases[] = {
        {0, 20, 0, 0, 20, 30, false}, {0, 30, 0, 1, 0, 50, false}, {0, 50, 1, 0, 0, 50, false},
        {0, 49, 1, 0, 49, 1, false},  {0, 1, 1, 1, 0, 50, false},  {0, 50, 2, 0, 0, 0, true},
        {0, 50, 2, 0, 0, 0, true},    // complete: nothing more is taken
        {1, 50, 1, 0, 0, 0, true},    // one step a level, one level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << " +" << c.points);
        // Trace for column 0: adding 20 gives counter 20 and gap 30. Adding 30 more fills a step
        // and resets the counter. A second full step makes level 1. Reaching level 2, the offered
        // level, marks it complete with gap 0, and later points are ignored.
        Game::addUpgradeProgress(3, c.points << 14, c.column);
        EXPECT_EQ(Game::getUpgradeShort(3, c.column), c.level);
        EXPECT_EQ(Game::getUpgradeShortAt2(3, c.column), c.steps);
        EXPECT_EQ(Game::getUpgradeShort(3, c.column + 4), c.counter);
        EXPECT_EQ(Game::getUpgradeCounterGap(3, c.column), c.gap);
        EXPECT_EQ(Game::getUpgradeValue(3, c.column), c.complete);
    }
    // Other kinds are untouched; kinds and columns outside the table answer nothing.
    EXPECT_EQ(Game::getUpgradeShort(2, 0), 0);
    EXPECT_EQ(Game::getUpgradeShort(4, 4), 0);
    // Kind 5, kind -1 and column 2 fall outside the table, so they are ignored.
    for (auto [kind, column] : {std::pair{5, 0}, std::pair{-1, 0}, std::pair{0, 2}}) {
        Game::addUpgradeProgress(kind, 50 << 14, column);
        EXPECT_FALSE(Game::getUpgradeValue(kind, column));
        EXPECT_EQ(Game::getUpgradeCounterGap(kind, column), 0);
    }
    // Without a points maximum the counter only grows.
    player->setParam(19, 0);
    // With no points per step, all 70 points stay in the counter and no step fills.
    Game::addUpgradeProgress(0, 70 << 14, 0);
    EXPECT_EQ(Game::getUpgradeShort(0, 4), 70);
    EXPECT_EQ(Game::getUpgradeShortAt2(0, 0), 0);
    EXPECT_EQ(Game::getUpgradeCounterGap(0, 0), 0);
}

TEST_F(UpgradesTest, StatisticsGiveTheMaximaAndBarSteps) {
    // Row 2's record: element 3 = 100 health, element 5 = 60 power.
    Game::tables.s_summaryIndex = om()->newShortArray(3);
    Game::tables.s_summaryTable = om()->newShortArray(8);
    Game::tables.s_summaryTable->elements()[3] = 100;
    Game::tables.s_summaryTable->elements()[5] = 60;
    player->setParam(PlayerField::kKindRow, 2);
    // Each case sets both counters to the level. The maximum is the base plus 50 per bar step in
    // fixed point: at level 59, health is (100 + 100) << 14.
    for (auto [level, barStep] : {std::pair{19, 0}, std::pair{20, 1}, std::pair{59, 2}, std::pair{60, 3}}) {
        Game::tables.s_counterA = level;
        Game::tables.s_counterB = level;
        EXPECT_EQ(Game::computeViewCenter(), 50);
        EXPECT_EQ(ps().s_healthBarStep, barStep) << level;
        EXPECT_EQ(ps().s_powerBarStep, barStep) << level;
        EXPECT_EQ(player->param(PlayerField::kHealthMax), (100 + 50 * barStep) << 14) << level;
        EXPECT_EQ(player->param(PlayerField::kPowerMax), (60 + 50 * barStep) << 14) << level;
    }
}

TEST_F(UpgradesTest, TheItemEffectFollowsThePlayersFacing) {
    Game::createItemEffectInstances();
    EXPECT_EQ(ps().s_itemEffectMask, 31);
    EXPECT_EQ(ps().s_itemEffectScale, 32768);
    // Slot 25 of the HUD instances holds the effect instance.
    auto* effect = static_cast<ASpriteInstance*>(Game::stateStatics.hudInstances->elements()[25]);
    ASSERT_NE(effect, nullptr);
    for (auto [facing, anim] : {std::pair{kDirLeft, 6}, std::pair{kDirRight, 7},
                                std::pair{kDirDown, 5}, std::pair{kDirUp, 4}}) {
        cs().s_inputDirection = facing;
        // The animation is chosen by input direction: 6 for left, 7 for right, 5 for down and 4
        // for up. It is placed at the player's x.
        Game::startDirectionalEffectAt(player);
        EXPECT_EQ(effect->anim, anim) << facing;
        EXPECT_EQ(effect->x, player->m_sprite->x);
    }
    // After the reset, slot 26 is empty and the effect keeps no sprite.
    Game::resetItemEffects(true);
    EXPECT_EQ(Game::stateStatics.hudInstances->elements()[26], nullptr);
    EXPECT_EQ(effect->sprite, nullptr);
}

}  // namespace
}  // namespace mrc::test
