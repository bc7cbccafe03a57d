// The popup records: opening into a full table, removing with the shift of the later records,
// the argument setters' state test, resuming and the counter goal.
#include <gtest/gtest.h>

#include <vector>

#include "game/flow/layout_statics.h"
#include "game/flow/popup_statics.h"
#include "game/objects/cobject.h"
#include "game/objects/cobject_statics.h"
#include "runtime/core/arrays.h"
#include "tests/game/cell_grid_fixture.h"
#include "tests/game/game_fixture.h"

namespace mrc::test {
namespace {

class PopupsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Game::createRecordTable();
    }
    static IntArray* record(int32_t i) {
        return static_cast<IntArray*>(JArray::getRef(Game::layouts.s_popups, i));
    }
    static int32_t field(int32_t i, int32_t f) { return JArray::getInt(record(i), f); }
    static std::vector<int32_t> states() {
        std::vector<int32_t> s;
        for (int32_t i = 0; i < 10; ++i) s.push_back(field(i, 0));
        return s;
    }
    // A popup opened, tagged in argument 3 and shown.
    static int32_t show(int32_t tag, int32_t display = 2) {
        const int32_t i = Game::openPopup();
        Game::setPopupArg1(display);
        Game::setPopupArg3(tag);
        Game::activatePopup();
        return i;
    }
};

// A full table keeps its records; a current index on a record or past the table steps back by
// one, and none stays none.
TEST_F(PopupsTest, AnEleventhOpenFailsAndStepsTheCurrentIndexBack) {
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(show(100 + i), i);
    const std::vector<int32_t> before = states();
    EXPECT_EQ(before, (std::vector<int32_t>{4, 4, 4, 4, 4, 4, 4, 4, 4, 2}));
    const struct {
        int32_t current, after;
    } cases[] = {{9, 8}, {3, 2}, {0, -1}, {-1, -1}, {10, 9}, {12, 11}};
    for (const auto& c : cases) {
        Game::layouts.s_currentPopup = c.current;
        EXPECT_EQ(Game::openPopup(), -1) << c.current;
        EXPECT_EQ(Game::layouts.s_currentPopup, c.after) << c.current;
        EXPECT_EQ(states(), before) << c.current;
    }
    // What a caller does next lands on the record before: its activation shows record 8.
    Game::layouts.s_currentPopup = 9;
    EXPECT_EQ(Game::openPopup(), -1);
    Game::activatePopup();
    EXPECT_EQ(states(), (std::vector<int32_t>{4, 4, 4, 4, 4, 4, 4, 4, 2, 4}));
    EXPECT_EQ(field(8, 3), 108);
}

TEST_F(PopupsTest, OpeningResetsTheFieldsOfAReusedRecord) {
    show(7);
    Game::setPopupStyle(1);
    Game::removePopup(0);
    EXPECT_EQ(Game::openPopup(), 0);
    EXPECT_EQ(field(0, 0), 1);
    for (int32_t f = 1; f < 20; ++f) EXPECT_EQ(field(0, f), -1) << f;
    EXPECT_EQ(field(0, 20), 0);
}

TEST_F(PopupsTest, RemovingTheFirstOfThreeShiftsTheOthersAndMakesTheLastCurrent) {
    show(100);
    show(101);
    show(102);
    Game::resumePopup(0);
    ASSERT_EQ(Game::layouts.s_currentPopup, 0);
    Game::removePopup(0);
    EXPECT_EQ(field(0, 3), 101);
    EXPECT_EQ(field(1, 3), 102);
    EXPECT_EQ(field(9, 3), 100);
    EXPECT_EQ(field(9, 0), 0);
    EXPECT_EQ(field(9, 18), -1);
    EXPECT_EQ(Game::layouts.s_currentPopup, 1);
    EXPECT_EQ(field(1, 0), 2);
    EXPECT_EQ(field(0, 0), 4);
    // A free record or a negative index: nothing.
    const std::vector<int32_t> before = states();
    Game::removePopup(-1);
    Game::removePopup(9);
    EXPECT_EQ(states(), before);
    EXPECT_EQ(Game::layouts.s_currentPopup, 1);
}

TEST_F(PopupsTest, ATimeLimitPopupOwnsATimerUntilRemoved) {
    Game::initTimers(0);
    const int32_t i = show(5, 1);
    const int32_t timer = field(i, 18);
    ASSERT_GE(timer, 0);
    EXPECT_TRUE(Game::isTimerSet(timer));
    Game::removePopup(i);
    EXPECT_FALSE(Game::isTimerSet(timer));
    EXPECT_EQ(Game::layouts.s_currentPopup, -1);
}

TEST_F(PopupsTest, SettersFillOnlyARecordBeingFilledAndResumeOnlyAWaitingOne) {
    const int32_t a = show(100);
    Game::setPopupArg1(3);
    Game::setPopupArg2(3);
    Game::setPopupArg3(3);
    EXPECT_EQ(field(a, 1), 2);
    EXPECT_EQ(field(a, 2), -1);
    EXPECT_EQ(field(a, 3), 100);
    // The target search with a counter kind outside 2-5 keeps the target.
    const int32_t b = Game::openPopup();
    Game::setPopupArg2(7);
    Game::popups.s_popupTarget = nullptr;
    Game::setPopupTargetById(0);
    EXPECT_EQ(Game::popups.s_popupTarget, nullptr);
    // The masks have no state test; mask C also sets the marker display.
    Game::setPopupItemMaskC(8);
    EXPECT_EQ((std::vector<int32_t>{field(b, 1), field(b, 15), field(b, 16), field(b, 17), field(b, 19)}),
              (std::vector<int32_t>{5, 0, 0, 8, 0}));
    Game::setPopupItemMaskB(4);
    EXPECT_EQ(Game::getPopupItemMaskB(), 4);
    EXPECT_EQ(field(b, 19), 1);
    Game::activatePopup();
    const std::vector<int32_t> before = states();
    Game::resumePopup(b);  // current already
    Game::resumePopup(5);  // free
    EXPECT_EQ(states(), before);
    Game::resumePopup(a);
    EXPECT_EQ(field(a, 0), 2);
    EXPECT_EQ(field(b, 0), 4);
    EXPECT_EQ(Game::layouts.s_currentPopup, a);
}

TEST_F(PopupsTest, ACounterReachingItsTotalGoesInTheSameUpdate) {
    const int32_t i = Game::openPopup();
    Game::setPopupArg1(4);
    Game::setPopupArg2(6);
    JArray::setInt(record(i), 6, 2);
    JArray::setInt(record(i), 7, 3);
    Game::activatePopup();
    CObject::statics.s_goalCountA = 5;
    CObject::statics.s_goalCountB = 3;
    Game::updatePopupGoal();
    EXPECT_EQ(field(i, 0), 2);
    CObject::statics.s_goalCountA = 6;
    Game::updatePopupGoal();
    EXPECT_EQ(field(i, 0), 0);
    EXPECT_EQ(Game::layouts.s_currentPopup, -1);
}

TEST_F(PopupsTest, ClearingFreesEveryRecord) {
    show(1);
    show(2);
    Game::clearPopups(false);
    EXPECT_EQ(states(), std::vector<int32_t>(10, 0));
    EXPECT_EQ(Game::layouts.s_currentPopup, -1);
}

}  // namespace
}  // namespace mrc::test

namespace mrc::test {
namespace {

class PopupRecordCursor : public CellGridTest {};

// The popup being filled takes the icons of sprite id (group, index) and the two frames; a
// goal-count row also its counts. Records not being filled, and ids outside the sprite table, keep
// or clear their icons.
TEST_F(PopupRecordCursor, ThePopupRecordTakesTheIconsOfItsSpriteId) {
    Game::objects.s_spriteSlots = om()->newByteArray(120);
    for (int32_t i = 0; i < 120; ++i) Game::objects.s_spriteSlots->elements()[i] = int8_t(i % 50);
    CObject::statics.s_goalCountA = 3;
    CObject::statics.s_goalCountB = 1;
    const struct {
        int32_t counter, group, index;
        int32_t sprite, done, total;
    } cases[] = {
        {6, 5, 3, 33, 2, 3},   // id 33
        {6, 7, 29, 19, 2, 3},  // id 119, the last
        {6, 8, 0, -1, 2, 3},   // id 120: past the table
        {6, 3, 5, -1, 2, 3},   // below the first sprite group
        {6, 5, 30, -1, 2, 3},  // past a group's 30 sprites
        {4, 5, 3, 33, -1, -1}, // another counter kind keeps its counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counter << " " << c.group << " " << c.index);
        Game::createRecordTable();
        ASSERT_EQ(Game::openPopup(), 0);
        Game::setPopupArg1(4);
        Game::setPopupArg2(c.counter);
        Game::updateRecord(c.group, c.index, 59, 60);
        auto* r = static_cast<IntArray*>(Game::layouts.s_popups->elements()[0])->elements();
        EXPECT_EQ(r[10], c.sprite);
        EXPECT_EQ(r[13], 59);
        EXPECT_EQ(r[14], 60);
        EXPECT_EQ(r[6], c.done);
        EXPECT_EQ(r[7], c.total);
    }
    // Once shown it is not being filled: nothing changes.
    Game::activatePopup();
    Game::updateRecord(5, 4, 1, 2);
    auto* r = static_cast<IntArray*>(Game::layouts.s_popups->elements()[0])->elements();
    EXPECT_EQ(r[10], 33);
    EXPECT_EQ(r[13], 59);
    Game::layouts.s_currentPopup = -1;
    Game::updateRecord(5, 4, 1, 2);  // no current record
}

// A record's value is its time limit, the scale of its time bar (the boss's grab sets 3000 ms);
// a record no longer being filled keeps its own.
TEST_F(PopupRecordCursor, TheRecordValueIsTheTimeLimitOfTheRecordBeingFilled) {
    Game::createRecordTable();
    ASSERT_EQ(Game::openPopup(), 0);
    Game::setPopupArg1(1);
    Game::setRecordValue(3000);
    auto* r = static_cast<IntArray*>(Game::layouts.s_popups->elements()[0])->elements();
    EXPECT_EQ(r[4], 3000);
    EXPECT_EQ(r[3], -1) << "argument 3 is another field";
    Game::activatePopup();
    Game::setRecordValue(500);
    EXPECT_EQ(r[4], 3000);
}

}  // namespace
}  // namespace mrc::test
