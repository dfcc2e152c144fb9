#pragma once
// DefineFont (glyph outlines) and DefineFontInfo (name, flags, codes).

#include <cstdint>

#include "run_context.h"

namespace corvanta {

void WriteDefineFont(RunContext& cx, const TagHeader& tag);
void WriteDefineFontInfo(RunContext& cx, const TagHeader& tag);

// Reads the DefineFont body: font id, offset table and one shape per glyph.
void WriteFontGlyphs(RunContext& cx, const TagHeader& tag);

// Reads the DefineFontInfo body; the code count comes from the body length.
void WriteFontInfo(RunContext& cx, std::int32_t tagLength);

}  // namespace corvanta
