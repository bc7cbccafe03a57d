// The story told between two levels (state 16) in the sample levels: a second way out of the
// courtyard, through its garden in the south-west, tells it before the summary.
#pragma once

#include "tools/sample_data/level_records.h"

namespace sample_data {

// The garden's way out of the courtyard (object 850): an exit to level 1's entry point 0 whose
// option shows the story's page before the summary; off the ways the other runs take.
void addCourtyardStoryExit(LevelRecords& r);

}  // namespace sample_data
