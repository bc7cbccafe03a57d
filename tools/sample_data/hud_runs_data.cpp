#include "tools/sample_data/hud_runs_data.h"

#include "tools/sample_data/courtyard_data.h"
#include "tools/sample_data/level_records.h"

namespace sample_data {

namespace {

// The courtyard's scripts hold places 1-7; these follow them. A trigger names its script by place.
enum HudRunScript { kDoorGoalScript = 8, kCornerGoalScript };
constexpr int kDoorId = 20;               // the courtyard's east door (type 15, goal list 3)
constexpr int kGoalObjectList = 3, kSelectGoal = 1;
constexpr int kCornerGoalId = kHudRunsFirstId + 2;
constexpr int kPointsGauge = 1;

constexpr int eventId(HudRunScript script) { return script + 1; }

}  // namespace

void addHudRunObjects(LevelRecords& r) {
    // Plain props that can be faced ([8] 1): pack 5's props, the crate's and the chest's animations.
    r.object(1, kFacedCrateId, kFacedCrateX, kFacedY, 14, {{0, kObjectGroup}, {1, kPropEntry}, {5, kCrateAnim}, {8, 1}});
    r.object(1, kFacedChestId, kFacedChestX, kFacedY, 14, {{0, kObjectGroup}, {1, kPropEntry}, {5, kChestAnim}, {8, 1}});
    // A second door (type 15, goal list 3) beyond the yard's north-east corner, out of every view
    // near the start, shut.
    r.object(15, kCornerGoalId, kCornerGoalX, kCornerGoalY, 18,
             {{0, kObjectGroup}, {1, kCourtyardSpriteEntry}, {4, -1}, {5, kDoorClosedAnim}});
    // One-use touch areas (type 22) below the start.
    r.object(22, kHudRunsFirstId + 3, kGoalAreaX, kDoorGoalAreaY, 20,
             {{0, 1}, {2, kGoalAreaSize}, {3, 32}, {4, 1}, {5, kDoorGoalScript}});
    r.object(22, kHudRunsFirstId + 4, kGoalAreaX, kCornerGoalAreaY, 20,
             {{0, 1}, {2, kGoalAreaSize}, {3, 32}, {4, 1}, {5, kCornerGoalScript}});
}

void addHudRunScripts(LevelRecords& r) {
    r.script(eventId(kDoorGoalScript), {{148, {kGoalObjectList, kDoorId, kSelectGoal}}, {140, {kPointsGauge, kGoalPoints}}});
    r.script(eventId(kCornerGoalScript), {{148, {kGoalObjectList, kCornerGoalId, kSelectGoal}}});
}

}  // namespace sample_data
