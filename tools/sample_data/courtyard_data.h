// Level 0, "Courtyard" (its title is text 29): the object records of entry 7 of the level pack.
#pragma once

#include <cstdint>
#include <vector>

namespace sample_data {

inline constexpr int kCourtyardEntry = 7;  // level 0's records: entry level + 7

// The header, a flag record and the courtyard's objects, in the order the placement reads them.
std::vector<uint8_t> courtyardRecords();

}  // namespace sample_data
