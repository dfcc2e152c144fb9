#pragma once
// The text tags of the extended mode (-x): every field of every format version.

#include "run_context.h"

namespace corvanta {

// DefineText and DefineText2 (RGBA colours, by the variant's colour form): the
// bounds, the matrix and every field of every text record.
void WriteDefineTextExtended(RunContext& cx, const TagHeader& tag);

// DefineEditText: every flag and every optional field.
void WriteDefineEditText(RunContext& cx, const TagHeader& tag);

// CSMTextSettings: the renderer, the grid fitting, thickness and sharpness.
void WriteCsmTextSettings(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
