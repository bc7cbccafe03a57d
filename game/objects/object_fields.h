// The fields of each object type that more than one file reads: params indexes by name, a struct
// of constants per type, in the order of ObjectType. The fields every object shares (its kind,
// state, facing, animation, ...) are CObject's PARAM_ names.
#pragma once

#include <cstdint>

// ---- The player and the actors ----


// ---- Parts, tile layers, characters and the pools' objects ----


// ---- Props, doors, pickups, triggers and the other level records ----

