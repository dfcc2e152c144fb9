#include "shapes/shape_pictures.h"

#include <algorithm>

namespace corvanta {

PictureColour PictureColourOf(const ColourRecord& c) { return PictureColour{c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]}; }

PictureMatrix PictureMatrixOf(const MatrixRecord& m) {
  PictureMatrix p;
  if (m.hasScale) {
    p.a = m.scaleX / 65536.0;
    p.d = m.scaleY / 65536.0;
  }
  if (m.hasRotate) {
    p.b = m.rotateSkew0 / 65536.0;
    p.c = m.rotateSkew1 / 65536.0;
  }
  p.tx = m.translateX;
  p.ty = m.translateY;
  return p;
}

PictureCxform PictureCxformOf(const CxformRecord& c) {
  PictureCxform p;
  const int channels = c.withAlpha ? 4 : 3;
  for (int i = 0; i < channels; ++i) {
    if (c.hasMultTerms) p.mult[i] = c.mult[i] / 256.0;
    if (c.hasAddTerms) p.add[i] = c.add[i];
  }
  return p;
}

PictureFill PictureFillOf(const FillStyle& s, std::uint8_t swfVersion) {
  PictureFill p;
  switch (s.type) {
    case kSolidFill:
      p.kind = PictureFillKind::kSolid;
      p.colour = PictureColourOf(s.colour);
      return p;
    case kLinearGradientFill:
    case kRadialGradientFill:
    case kFocalRadialGradientFill: {
      p.kind = s.type == kLinearGradientFill   ? PictureFillKind::kLinear
               : s.type == kRadialGradientFill ? PictureFillKind::kRadial
                                               : PictureFillKind::kFocal;
      p.matrix = PictureMatrixOf(s.matrix);
      const Gradient& g = s.gradient;
      p.spread = g.spreadMode;
      p.linearRgb = g.interpolationMode == 1;
      p.focal = g.focalPoint / 256.0;
      // A player draws at most 15 records (the format's count is 4 bits).
      p.stopCount = static_cast<std::uint8_t>(std::min<int>(g.recordCount, 15));
      for (int i = 0; i < p.stopCount; ++i) p.stops[i] = PictureStop{g.records[i].ratio, PictureColourOf(g.records[i].colour)};
      return p;
    }
    case kRepeatingBitmapFill:
    case kClippedBitmapFill:
    case kNonSmoothedRepeatingBitmapFill:
    case kNonSmoothedClippedBitmapFill:
      p.kind = PictureFillKind::kBitmap;
      p.bitmapId = s.bitmapId;
      p.matrix = PictureMatrixOf(s.matrix);
      p.repeat = (s.type & 1) == 0;
      // The smoothed types are smoothed from version 8 on, the version that
      // brought the unsmoothed ones; before it every bitmap fill shows whole pixels.
      p.smooth = (s.type & 2) == 0 && swfVersion >= 8;
      return p;
    default:
      return p;  // a type no version defines: no fill
  }
}

namespace {

// The miter limit factor: an unsigned 8.8 value.
double MiterLimitOf(std::int32_t factor) { return factor / 256.0; }

}  // namespace

PictureLine PictureLineOf(const LineStyle& s, std::uint8_t swfVersion) {
  PictureLine p;
  p.width = s.width;
  p.colour = PictureColourOf(s.colour);
  if (s.lineStyle2) {
    p.cap = static_cast<PictureCap>(std::min<int>(s.startCapStyle, 2));
    p.join = static_cast<PictureJoin>(std::min<int>(s.joinStyle, 2));
    p.miterLimit = MiterLimitOf(s.miterLimitFactor);
    p.hasFill = s.hasFill;
    if (s.hasFill) p.fill = PictureFillOf(s.fill, swfVersion);
    p.noHScale = s.noHScale;
    p.noVScale = s.noVScale;
    p.noClose = s.noClose;
  }
  return p;
}

namespace {

// One side of a morph fill as the fill style it is at that end.
FillStyle FillStyleAt(const MorphFillStyle& s, bool end) {
  FillStyle f;
  f.type = s.type;
  f.colour = end ? s.endColour : s.startColour;
  f.matrix = end ? s.endMatrix : s.startMatrix;
  f.bitmapId = s.bitmapId;
  const MorphGradient& m = s.gradient;
  Gradient& g = f.gradient;
  g.spreadMode = m.spreadMode;
  g.interpolationMode = m.interpolationMode;
  g.numGradients = m.numGradients;
  g.recordCount = m.recordCount;
  g.focalPoint = end ? m.endFocalPoint : m.startFocalPoint;
  for (int i = 0; i < m.recordCount && i < kMaxMorphGradientRecords; ++i) {
    const MorphGradientRecord& r = m.records[i];
    g.records[i] = GradientRecord{end ? r.endRatio : r.startRatio, end ? r.endColour : r.startColour};
  }
  return f;
}

}  // namespace

PictureFill PictureFillOf(const MorphFillStyle& style, bool end, std::uint8_t swfVersion) {
  return PictureFillOf(FillStyleAt(style, end), swfVersion);
}

PictureLine PictureLineOf(const MorphLineStyle& s, bool end, std::uint8_t swfVersion) {
  PictureLine p;
  p.width = end ? s.endWidth : s.startWidth;
  p.colour = PictureColourOf(end ? s.endColour : s.startColour);
  if (s.lineStyle2) {
    p.cap = static_cast<PictureCap>(std::min<int>(s.startCapStyle, 2));
    p.join = static_cast<PictureJoin>(std::min<int>(s.joinStyle, 2));
    p.miterLimit = MiterLimitOf(s.miterLimitFactor);
    p.hasFill = s.hasFill;
    if (s.hasFill) p.fill = PictureFillOf(s.fill, end, swfVersion);
    p.noHScale = s.noHScale;
    p.noVScale = s.noVScale;
    p.noClose = s.noClose;
  }
  return p;
}

}  // namespace corvanta
