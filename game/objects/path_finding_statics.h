// Game's route finder and its route tables.
#pragma once

#include <cstdint>

#include "runtime/core/object.h"

class ByteArray;
class QXLibPathFinding;

struct PathFindingStatics {
    QXLibPathFinding* s_pathFinder;
    ByteArray* s_routeGrid;  // 50 x 30 cells, row by row
    int32_t s_routeRequests;  // live routes: requests that took a slot, released with it
    MRC_REF_FIELDS(&PathFindingStatics::s_pathFinder, &PathFindingStatics::s_routeGrid);
};
