#pragma once
// DefineFont2: name, flags, glyph outlines and optional layout in one tag.

#include "run_context.h"

namespace corvanta {

void WriteDefineFont2(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
