#pragma once
// Shape definition tags: DefineShape, DefineShape2, DefineShape3 (by the registry's
// variant) and DefineMorphShape.

#include <cstdint>

#include "run_context.h"

namespace corvanta {

void WriteDefineShape(RunContext& cx, const TagHeader& tag);
void WriteDefineMorphShape(RunContext& cx, const TagHeader& tag);

// Identifier, bounds, style arrays and SHAPE of a DefineShape, DefineShape2 or
// DefineShape3 body, colours in the given form.
void WriteShapeTagBody(RunContext& cx, ColourForm colours);

}  // namespace corvanta
