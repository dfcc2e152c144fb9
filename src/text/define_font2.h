#pragma once
// DefineFont2: name, flags, glyph outlines and optional layout in one tag.

#include "run_context.h"

namespace corvanta {

void WriteDefineFont2(RunContext& cx, const TagHeader& tag);

// Reads the DefineFont2 body as far as the layout's bounds table; the kerning
// data after it is read only for the picture (-s), else left to the skip to
// the tag's end.
void WriteFont2(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
