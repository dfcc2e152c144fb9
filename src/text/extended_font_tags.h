#pragma once
// The font tags of the extended mode (-x): every field of every format version.

#include "run_context.h"

namespace corvanta {

// DefineFont2 and DefineFont3 (by the variant's version): flags, language code,
// offset and code tables, glyph outlines, and the layout with its advance and
// bounds tables and kerning records.
void WriteDefineFont2Extended(RunContext& cx, const TagHeader& tag);

// DefineFontInfo and DefineFontInfo2 (by the variant's version, 2 adding the
// language code): name, flags and the code table.
void WriteDefineFontInfoExtended(RunContext& cx, const TagHeader& tag);

// DefineFont4: flags and name; the font data goes to a ".cff" side file.
void WriteDefineFont4(RunContext& cx, const TagHeader& tag);

// DefineFontAlignZones: the hint, then one zone record per glyph to the tag's end.
void WriteDefineFontAlignZones(RunContext& cx, const TagHeader& tag);

// DefineFontName: the font's full name and its copyright text.
void WriteDefineFontName(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
