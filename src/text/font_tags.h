#pragma once
// DefineFont (glyph outlines) and DefineFontInfo (name, flags, codes).

#include "run_context.h"

namespace corvanta {

void WriteDefineFont(RunContext& cx, const TagHeader& tag);
void WriteDefineFontInfo(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
