#pragma once
// Bitmap tags: each writes a short element and copies its payload to a side file.

#include "run_context.h"

namespace corvanta {

void WriteDefineBitsTag(RunContext& cx, const TagHeader& tag);
void WriteJpegTables(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
