// The courtyard's (level 0's) things a player meets on the HUD and the objects' marks: a crate
// and a chest that can be faced beside the player's start, and two touch areas below it whose
// scripts set the goal the arrow points at (the east door, then a door beyond the yard's
// north-east corner) and award points.
#pragma once

namespace sample_data {

class LevelRecords;

inline constexpr int kHudRunsFirstId = 800;
// The crate right of the start and the chest left of it (plain props, type 1, that can be faced).
inline constexpr int kFacedCrateId = kHudRunsFirstId, kFacedChestId = kHudRunsFirstId + 1;
inline constexpr int kFacedCrateX = 384, kFacedChestX = 256, kFacedY = 320;
// The touch areas below the start: the first (one row down) sets the door as the goal and awards
// kGoalPoints points, the second (two rows further down) a door beyond the north-east corner.
inline constexpr int kDoorGoalAreaY = 352, kCornerGoalAreaY = 416, kGoalAreaX = 288, kGoalAreaSize = 64;
inline constexpr int kGoalPoints = 400;
// The player's points maximum in the courtyard (its record's [19], whole points).
inline constexpr int kCourtyardPointsMaximum = 1000;
inline constexpr int kCornerGoalX = 1880, kCornerGoalY = 72;

// The objects, after the courtyard's own; their scripts, after the courtyard's own (places 8, 9).
void addHudRunObjects(LevelRecords& r);
void addHudRunScripts(LevelRecords& r);

}  // namespace sample_data
