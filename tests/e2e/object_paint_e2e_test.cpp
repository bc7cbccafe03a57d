// The objects' painters end to end on veltrano over the sample levels: in the courtyard, the
// marker over the prop the player faces, the arrow at the screen's edge toward the goal a touch
// area's script sets outside the view, in the corner for a goal beyond the view's corner; the
// courtyard's wells and signpost by their painters.
#include "tests/e2e/courtyard_run.h"
#include "tools/sample_data/hud_runs_data.h"
#include "tools/sample_data/object_paint_data.h"

namespace {

using namespace e2e;

constexpr uint32_t kMarkerInk = sample_data::kMarkerColour & 0xFFFFFF, kArrowInk = sample_data::kArrowColour & 0xFFFFFF;

class VeltranoObjects : public CourtyardRun {};

// The view's top-left corner is at map (0, 80) while the player stands near its start (320, 320),
// facing right: the crate two cells to its right (top at y 211 on screen) is faced, the chest to
// its left is not. A step down onto the first touch area sets the east door (map x 896, right of
// the view) as the goal: the arrow stands on the right margin.
TEST_F(VeltranoObjects, TheMarkerStandsOverTheFacedCrateAndTheArrowPointsAtTheDoorOffScreen) {
    const Screenshot s = courtyardAt("200 key down DOWN\n204 key up DOWN\n215 key tap RIGHT\n", 240);
    ASSERT_EQ(s.width, 800);
    const int crate = sample_data::kFacedCrateX, chest = sample_data::kFacedChestX;
    EXPECT_GT(count(s, kMarkerInk, crate - 18, 176, 36, 30), 40) << "the marker over the crate";
    EXPECT_EQ(count(s, kMarkerInk, chest - 18, 176, 36, 36), 0) << "none over the chest behind";
    EXPECT_GT(count(s, kArrowInk, 756, 210, 44, 50), 200) << "the arrow at the right edge";
    EXPECT_EQ(count(s, kArrowInk, 0, 0, 740, 480), 0) << "nowhere else";
    EXPECT_TRUE(near(s.at(crate, 228), sample_data::kCrateColour & 0xFFFFFF)) << "the crate by its painter";
}

// Facing left, the chest is the faced object; no goal is set yet, so no arrow shows.
TEST_F(VeltranoObjects, FacingLeftMarksTheChestAndNoGoalShowsNoArrow) {
    const Screenshot s = courtyardAt("200 key tap LEFT\n", 230);
    ASSERT_EQ(s.width, 800);
    EXPECT_GT(count(s, kMarkerInk, sample_data::kFacedChestX - 18, 181, 36, 30), 40) << "the marker over the chest";
    EXPECT_EQ(count(s, kMarkerInk, sample_data::kFacedCrateX - 18, 176, 36, 30), 0) << "none over the crate";
    EXPECT_EQ(count(s, kArrowInk, 0, 0, 800, 480), 0) << "no goal, no arrow";
}

// Two rows further down, the second touch area sets a door beyond the yard's north-east corner as
// the goal: above and right of the view, the arrow stands in the top-right corner, moved in by half
// its size and kept below the pause button (the arrow's area in layout 6 starts at y 72).
TEST_F(VeltranoObjects, AGoalBeyondTheCornerPutsTheArrowInTheCorner) {
    const Screenshot s =
        courtyardAt("200 key down DOWN\n204 key up DOWN\n230 key down DOWN\n236 key up DOWN\n", 300);
    ASSERT_EQ(s.width, 800);
    EXPECT_GT(count(s, kArrowInk, 756, 52, 44, 40), 150) << "the arrow in the corner";
    EXPECT_EQ(count(s, kArrowInk, 0, 100, 800, 380), 0) << "nowhere else";
    EXPECT_EQ(count(s, kArrowInk, 0, 0, 740, 100), 0);
}

// Level 0 as a new game enters it: the courtyard's well, the second well that shares its values (a
// type-3 record, drawn as type 1) and the signpost, each at its place by its type's painter.
TEST_F(VeltranoObjects, TheWellsAndTheSignpostAreDrawnByTheirPainters) {
    const Screenshot s = courtyardAt("", 200);
    ASSERT_EQ(s.width, 800);
    constexpr uint32_t kWellStone = 0x6A6A76, kSignBoard = 0xC8A060;  // the courtyard sprite's colours
    EXPECT_TRUE(near(s.at(576 - 20, 350), kWellStone)) << "the well at x 576";
    EXPECT_TRUE(near(s.at(448 - 20, 350), kWellStone)) << "the well sharing its values at x 448";
    EXPECT_TRUE(near(s.at(240, 100), kSignBoard)) << "the signpost at x 256";
    EXPECT_FALSE(near(s.at(512, 350), kWellStone)) << "nothing of a well between them";
}

}  // namespace
