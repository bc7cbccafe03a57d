// The sample data of the levels: the level pack (string constant 422: typed tables, paint entries,
// the four tagged scene streams and the object records of levels 1-3), the map packs 17 and 18 of level 0 (two 60 x 30 layers and
// their tile sprites with type bytes), the three linked locations of definition set 20 and the
// location screen's sprites (pack 26 entries 8 and 9, loaded into slots 12 and 13).
#pragma once

#include <string>
#include <vector>

#include "tools/formats/archive_file.h"
#include "tools/formats/definitions_file.h"

namespace sample_data {

inline constexpr int kLevelPack = 9;
inline constexpr int kMapPack = 17, kMapTypesPack = 18;
inline constexpr int kMapColumns = 60, kMapRows = 30;

// The linked locations of the location screen (kind-11 records of set 20).
std::vector<formats::DefinitionRecord> locationRecords();
// Adds the level pack, the map packs and the location sprites; sets the constants they need.
void addLevelData(formats::ArchiveWriter& archive);
void addLevelConstants(std::vector<std::string>& constants);

}  // namespace sample_data
