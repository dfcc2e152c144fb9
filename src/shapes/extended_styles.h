#pragma once
// Fill and line styles of the extended mode: every fill type (focal radial
// gradients and the four bitmap fills included), gradients with their spread and
// interpolation modes, LINESTYLE2 with caps, joins, miter limit and fill, and the
// morph styles with their start and end values.
//
// A fill type that no version defines is written as its number; nothing after it
// can be placed, so the writers return false and the tag's decoder stops there
// (the walk goes on at the next tag).

#include <cstdint>

#include "run_context.h"
#include "shapes/style_values.h"

namespace corvanta {

// One FILLSTYLEARRAY / LINESTYLEARRAY: one element per style. Each returns
// false where the list ended early (a fill type no version defines, the tag's end).
bool WriteFillStyleArray(RunContext& cx, ShapeForm form);
bool WriteLineStyleArray(RunContext& cx, ShapeForm form);

// MORPHFILLSTYLEARRAY and MORPHLINESTYLEARRAY; morphVersion 2 has MORPHLINESTYLE2.
bool WriteMorphFillStyleArray(RunContext& cx);
bool WriteMorphLineStyleArray(RunContext& cx, std::uint8_t morphVersion);

}  // namespace corvanta
