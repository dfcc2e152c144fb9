#pragma once
// The shape tags of the extended mode (-x): DefineShape to DefineShape4 by the
// registry's variant, and DefineMorphShape and DefineMorphShape2 (version 1 and 2)
// with their start and end styles and both edge lists.

#include "run_context.h"

namespace corvanta {

void WriteDefineShapeExtended(RunContext& cx, const TagHeader& tag);
void WriteDefineMorphShapeExtended(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
