#pragma once
// Images and binary data of the extended mode (-x): DefineBitsJPEG4 and
// DefineBinaryData. Each writes its fields and copies its payload to a side file.

#include "run_context.h"

namespace corvanta {

// DefineBitsJPEG4: identifier, alpha data offset and deblocking parameter; the
// image and alpha data to the next ".jpx" file, numbered with the other bitmaps.
void WriteDefineBitsJpeg4(RunContext& cx, const TagHeader& tag);

// DefineBinaryData: the character identifier; the data to base_N.bin.
void WriteDefineBinaryData(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
