#pragma once
// Pictures (-s): every drawable character of the movie as an SVG file beside the
// document, named by its character id (base_shape5.svg). The shape decoders hand
// their styles and edges to the picture being built and end it with the tag;
// nothing here writes to the document. A file that cannot be created or written
// gives one line on standard error and no file; the run goes on.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/shape_picture.h"
#include "run_context.h"

namespace corvanta {

// Where the picture file of one bitmap is (the media file -m writes for it).
struct KeptBitmap {
  std::string fileName;  // without its folder (the SVG lies beside it); empty: none
  std::uint32_t width = 0, height = 0;
};

// The state of one run's pictures.
struct PictureFiles {
  explicit PictureFiles(std::FILE* errors) : err(errors) {}

  std::FILE* err;
  ShapePicture shape;                 // the shape being read
  bool drawing = false;               // a decoder is handing edges to `shape`
  std::uint16_t characterId = 0;      // the character being drawn
  std::string_view kind;              // its file name's kind: "shape", "morph"
  std::vector<KeptBitmap> bitmaps;    // by character id, grown to the largest id seen (65536 at most)
  std::uint32_t failures = 0;         // pictures not written
};

// base + "_" + kind + id + ".svg".
std::string PictureFileName(const std::string& baseName, std::string_view kind, std::uint16_t characterId);

// Starts the picture of a shape tag with its bounds, or returns null when the run
// draws no pictures: the decoder then hands nothing over.
ShapePicture* BeginShapeOf(RunContext& cx, std::string_view kind, std::uint16_t characterId, std::int32_t xMin,
                           std::int32_t xMax, std::int32_t yMin, std::int32_t yMax);

// The picture being drawn, or null.
inline ShapePicture* DrawnShape(RunContext& cx) {
  return cx.pictures != nullptr && cx.pictures->drawing ? &cx.pictures->shape : nullptr;
}

// Writes the picture begun by BeginShapeOf to its file.
void EndShapePicture(RunContext& cx);

// A bitmap character and the picture file written for it (an empty name: none,
// and a fill of it draws nothing).
void KeepPictureBitmap(RunContext& cx, std::uint16_t characterId, const std::string& fileName, std::uint32_t width,
                       std::uint32_t height);

}  // namespace corvanta
