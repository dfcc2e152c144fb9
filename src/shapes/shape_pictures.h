#pragma once
// The shapes' values handed to the picture being drawn (-s): the shape tags of
// both modes call these beside their writers, so that the picture builder is a
// second consumer of the one reading of each record.

#include <cstdint>
#include <string_view>

#include "pictures/picture_files.h"
#include "shapes/shape_values.h"
#include "shapes/style_values.h"

namespace corvanta {

// The picture's forms of the values.
PictureColour PictureColourOf(const ColourRecord& colour);
PictureMatrix PictureMatrixOf(const MatrixRecord& matrix);
PictureCxform PictureCxformOf(const CxformRecord& colour);
// (The movie's version decides how bitmap fills are sampled.)
PictureFill PictureFillOf(const FillStyle& style, std::uint8_t swfVersion);
PictureLine PictureLineOf(const LineStyle& style, std::uint8_t swfVersion);

// The start or the end value of a morph style.
PictureFill PictureFillOf(const MorphFillStyle& style, bool end, std::uint8_t swfVersion);
PictureLine PictureLineOf(const MorphLineStyle& style, bool end, std::uint8_t swfVersion);

// A morph style, where a morph is being drawn.
inline void DrawMorphFillStyle(RunContext& cx, const MorphFillStyle& style) {
  if (MorphPicture* drawn = DrawnMorph(cx)) {
    AddMorphFill(*drawn, PictureFillOf(style, false, cx.swfVersion), PictureFillOf(style, true, cx.swfVersion));
  }
}
inline void DrawMorphLineStyle(RunContext& cx, const MorphLineStyle& style) {
  if (MorphPicture* drawn = DrawnMorph(cx)) {
    AddMorphLine(*drawn, PictureLineOf(style, false, cx.swfVersion), PictureLineOf(style, true, cx.swfVersion));
  }
}

// A style of the list being read, where a shape is being drawn.
inline void DrawFillStyle(RunContext& cx, const FillStyle& style) {
  if (ShapePicture* drawn = DrawnShape(cx)) AddPictureFill(*drawn, PictureFillOf(style, cx.swfVersion));
}
inline void DrawLineStyle(RunContext& cx, const LineStyle& style) {
  if (ShapePicture* drawn = DrawnShape(cx)) AddPictureLine(*drawn, PictureLineOf(style, cx.swfVersion));
}

// One shape record. New styles reset the styles in force, and the record's own
// indexes then name styles of the new lists, which follow it.
inline void DrawShapeRecord(ShapePicture& picture, const ShapeRecord& r) {
  switch (r.type) {
    case ShapeRecordType::kStraightEdge:
      PictureLineBy(picture, r.deltaX, r.deltaY);
      return;
    case ShapeRecordType::kCurvedEdge:
      PictureCurveBy(picture, r.controlDeltaX, r.controlDeltaY, r.anchorDeltaX, r.anchorDeltaY);
      return;
    case ShapeRecordType::kStyleChange:
      break;
  }
  if (r.newStyles) NewPictureStyles(picture);
  if (r.moveTo) MovePictureTo(picture, r.moveDeltaX, r.moveDeltaY);
  const auto index = [](std::uint32_t i) { return static_cast<std::uint16_t>(i > 0xFFFF ? 0xFFFF : i); };
  if (r.hasFillStyle0) SetPictureFill0(picture, index(r.fillStyle0));
  if (r.hasFillStyle1) SetPictureFill1(picture, index(r.fillStyle1));
  if (r.hasLineStyle) SetPictureLine(picture, index(r.lineStyle));
}

}  // namespace corvanta
