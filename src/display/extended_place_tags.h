#pragma once
// The placement tags of the extended mode (-x): PlaceObject, PlaceObject2 and
// PlaceObject3 with every flag and field, the colour transform with alpha, clip
// depth, filters, blend mode and clip actions.

#include "run_context.h"

namespace corvanta {

void WritePlaceObjectExtended(RunContext& cx, const TagHeader& tag);

// PlaceObject2 (variant version 2) and PlaceObject3 (version 3).
void WritePlaceObject23Extended(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
