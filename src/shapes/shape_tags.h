#pragma once
// Shape definition tags: DefineShape, DefineShape2, DefineShape3 (by tag code) and DefineMorphShape.

#include <cstdint>

#include "run_context.h"

namespace corvanta {

void WriteDefineShape(RunContext& cx, const TagHeader& tag);
void WriteDefineMorphShape(RunContext& cx, const TagHeader& tag);

// Identifier, bounds, style arrays and SHAPE of a DefineShape, DefineShape2 or
// DefineShape3 body; `code` is the tag code and decides the colour form.
void WriteShapeTagBody(RunContext& cx, std::uint16_t code);

}  // namespace corvanta
