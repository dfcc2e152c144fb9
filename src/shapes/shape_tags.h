#pragma once
// Shape definition tags: DefineShape, DefineShape2, DefineShape3 (by tag code) and DefineMorphShape.

#include "run_context.h"

namespace corvanta {

void WriteDefineShape(RunContext& cx, const TagHeader& tag);
void WriteDefineMorphShape(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
