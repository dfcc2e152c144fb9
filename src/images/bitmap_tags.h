#pragma once
// Bitmap tags: each writes a short element and copies its payload to a side file.

#include "run_context.h"

namespace corvanta {

// DefineBits, DefineBitsJpeg2 and DefineBitsJpeg3, by the row's version.
void WriteDefineBitsJpeg(RunContext& cx, const TagHeader& tag);
// DefineBitsLossless and DefineBitsLossless2, by the row's version.
void WriteDefineBitsLossless(RunContext& cx, const TagHeader& tag);
void WriteJpegTables(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
