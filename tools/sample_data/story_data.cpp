#include "tools/sample_data/story_data.h"

namespace sample_data {

void addCourtyardStoryExit(LevelRecords& r) {
    // 160 x 64 pixels across the garden path below the player's start, left of the pit's columns:
    // reached by a step left and a walk down. No script; option 0: the story, then the summary.
    r.object(24, 850, 128, 560, 20, {{0, 1}, {4, 1}, {7, 160}, {8, 64}, {12, -1}, {13, 0}, {14, 0}});
}

}  // namespace sample_data
