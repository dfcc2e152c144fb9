#pragma once
// Bitmap tags: each writes a short element and copies its payload to a side file.

#include <cstdint>

#include "io/output_files.h"
#include "run_context.h"
#include "sidefiles/side_file.h"

namespace corvanta {

// A picture's size as its data gives it (JPEG, PNG or GIF); known is false when
// the data is none of them or its size was not found before the scan's limit.
struct PictureSize {
  bool known = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Copies the next `count` bytes to the open side file (`next`, when set, takes
// them too, as CopyToSideFile), reading the picture's size from its header bytes
// as they pass, within its first `scanLimit` bytes: a JPEG's frame marker, a PNG's
// IHDR, a GIF's logical screen. Nothing is decoded; the segments between the
// JPEG markers go on as a copy.
PictureSize CopyPictureFindingSize(RunContext& cx, OutputFile& file, std::uint32_t count, std::uint32_t scanLimit,
                                   const PayloadSink& next);

// DefineBits, DefineBitsJpeg2 and DefineBitsJpeg3, by the row's version.
void WriteDefineBitsJpeg(RunContext& cx, const TagHeader& tag);
// DefineBitsLossless and DefineBitsLossless2, by the row's version.
void WriteDefineBitsLossless(RunContext& cx, const TagHeader& tag);
void WriteJpegTables(RunContext& cx, const TagHeader& tag);

}  // namespace corvanta
