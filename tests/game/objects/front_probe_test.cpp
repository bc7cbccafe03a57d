// The player's probe of the column before it: a blocked cell answers first, else the objects met
// going down the column, one cell apart, the first of them linked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/objects/cobject_statics.h"
#include "tests/game/cell_grid_fixture.h"

namespace {

using namespace mrc;

class FrontProbeTest : public test::CellGridTest {
protected:
    void TearDown() override {
        CObject::statics.s_heldObject = nullptr;
        CObject::statics.s_inputDirection = 0;
        CObject::statics.s_playerCollisionMask = 0;
        CellGridTest::TearDown();
    }
};

TEST_F(FrontProbeTest, TheColumnBeforeThePlayerIsProbedCellByCellUntilAnObjectIsMet) {
    CObject* player = placePlayer(200, 200);
    // A 40 x 127 box, 100 above the feet: its top at y 100, its bottom at 227 (not probed), the column
    // before it at x 179 (left) or 220 (right), probed at y 131, 163 and 195.
    CObject::statics.s_boxHeight = 127;
    CObject::statics.s_boxOffsetY = 100;
    CObject::statics.s_playerCollisionMask = 0x0002;
    const struct {
        const char* what;
        int32_t facing;
        std::vector<std::pair<int, int>> blocked;  // cells holding 0x0002
        char bit;
        std::pair<int32_t, int32_t> object;  // the top-left of an object's one-cell area; {0, 0}: none
        int32_t answer;
        bool linked;
    } cases[] = {
        {"left, nothing there", 0x408, {}, '2', {0, 0}, 0, false},
        {"an object on the first probe", 0x408, {}, '2', {179, 131}, 1, true},
        {"an object on the second probe", 0x408, {}, '2', {179, 163}, 1, true},
        {"an object on the third probe", 0x408, {}, '2', {179, 195}, 1, true},
        {"an object at the box's bottom", 0x408, {}, '2', {179, 196}, 0, false},  // 227 is not probed
        {"an object in the other column", 0x408, {}, '2', {220, 131}, 0, false},
        {"right, an object there", 0x1010, {}, '2', {189, 131}, 1, true},        // 189-220 holds 220
        {"right, an object left of the column", 0x1010, {}, '2', {188, 131}, 0, false},
        {"the front cell blocked", 0x408, {{5, 3}}, '2', {179, 131}, 1, false},  // answered first
        {"blocked right", 0x1010, {{6, 3}}, '2', {0, 0}, 1, false},
        {"a cell of another bit", 0x408, {{5, 3}}, '4', {0, 0}, 0, false},
        {"a cell behind the player", 0x1010, {{5, 3}}, '2', {0, 0}, 0, false},
    };
    for (const auto& c : cases) {
        useLevel(levelWith(c.blocked, c.bit));
        CObject* other =
            c.object.first != 0 ? blockCellAt(c.object.first, c.object.second, ObjectType::kSpikes) : nullptr;
        CObject::statics.s_inputDirection = c.facing;
        CObject::statics.s_heldObject = nullptr;
        EXPECT_EQ(player->probeFront(), c.answer) << c.what;
        // The object met becomes the one the player is attached to.
        EXPECT_EQ(CObject::statics.s_heldObject, c.linked ? other : nullptr) << c.what;
    }
}

TEST_F(FrontProbeTest, NothingIsProbedWhileAnObjectIsHeld) {
    CObject* player = placePlayer(200, 200);
    useLevel(levelWith({{5, 4}, {5, 5}}));
    CObject::statics.s_playerCollisionMask = 0x0002;
    CObject::statics.s_inputDirection = 0x408;
    CObject* held = object(9, ObjectType::kSpikes);
    CObject::statics.s_heldObject = held;
    blockCellAt(179, 171, ObjectType::kSpikes);
    EXPECT_EQ(player->probeFront(), 0);
    EXPECT_EQ(CObject::statics.s_heldObject, held);
}

}  // namespace
