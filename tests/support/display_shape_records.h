#pragma once
// Record builders of the display-list and shape records of the later format
// versions, named as the format names them: RGBA, fill and line styles (LINESTYLE2
// too), gradients, filters and clip event flags, and front ends to the MATRIX,
// CXFORM and shape record builders of swf_records.h that take signed values. Each
// appends its record to a SwfBytes; the bit records start at a fresh byte except
// the shape records, which run on in one bit stream.

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "support/swf_bytes.h"
#include "support/swf_records.h"

namespace corvanta::test {

// A signed field of `width` bits.
inline SwfBytes& SignedBits(SwfBytes& b, std::int32_t v, int width) {
  return b.Bits(static_cast<std::uint32_t>(v), width);
}

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

inline SwfBytes& RGB(SwfBytes& b, Rgba c) { return b.U8(c.r).U8(c.g).U8(c.b); }
inline SwfBytes& RGBA(SwfBytes& b, Rgba c) { return b.U8(c.r).U8(c.g).U8(c.b).U8(c.a); }

// MATRIX: a scale group and a rotate group when their width is above 0, then
// the translation (width 0: none).
struct MatrixFields {
  int scaleBits = 0;
  std::int32_t scaleX = 0, scaleY = 0;  // 16.16
  int rotateBits = 0;
  std::int32_t rotateSkew0 = 0, rotateSkew1 = 0;
  int translateBits = 0;
  std::int32_t translateX = 0, translateY = 0;
};

inline SwfBytes& MATRIX(SwfBytes& b, const MatrixFields& m) {
  MatrixBits bits;
  if (m.scaleBits > 0) {
    bits.Scale(m.scaleBits, static_cast<std::uint32_t>(m.scaleX), static_cast<std::uint32_t>(m.scaleY));
  }
  if (m.rotateBits > 0) {
    bits.Rotate(m.rotateBits, static_cast<std::uint32_t>(m.rotateSkew0), static_cast<std::uint32_t>(m.rotateSkew1));
  }
  bits.Translate(m.translateBits, static_cast<std::uint32_t>(m.translateX), static_cast<std::uint32_t>(m.translateY));
  return b.Align().Append(bits.Aligned());
}

// CXFORM (three terms per group) or CXFORMWITHALPHA (four); an empty group is absent.
inline SwfBytes& CxformTerms(SwfBytes& b, int nBits, bool withAlpha, std::initializer_list<std::int32_t> mult,
                             std::initializer_list<std::int32_t> add) {
  CxformBits bits(nBits, withAlpha);
  std::uint32_t terms[2][4] = {};
  int i = 0;
  for (const std::int32_t v : mult) terms[0][i++] = static_cast<std::uint32_t>(v);
  i = 0;
  for (const std::int32_t v : add) terms[1][i++] = static_cast<std::uint32_t>(v);
  if (mult.size() > 0) bits.Mult(terms[0][0], terms[0][1], terms[0][2], terms[0][3]);
  if (add.size() > 0) bits.Add(terms[1][0], terms[1][1], terms[1][2], terms[1][3]);
  return b.Align().Append(bits.Aligned());
}
inline SwfBytes& CXFORM(SwfBytes& b, int nBits, std::initializer_list<std::int32_t> mult,
                        std::initializer_list<std::int32_t> add) {
  return CxformTerms(b, nBits, false, mult, add);
}
inline SwfBytes& CXFORMWITHALPHA(SwfBytes& b, int nBits, std::initializer_list<std::int32_t> mult,
                                 std::initializer_list<std::int32_t> add) {
  return CxformTerms(b, nBits, true, mult, add);
}

// Fill styles. Colours are RGBA unless `rgb` is set.
inline SwfBytes& SolidFill(SwfBytes& b, Rgba c, bool rgb = false) {
  b.U8(0x00);
  return rgb ? RGB(b, c) : RGBA(b, c);
}

struct GradRecordFields {
  std::uint8_t ratio;
  Rgba color;
};

// A gradient fill of type 0x10, 0x12 or 0x13 (with its focal point, 8.8).
inline SwfBytes& GradientFill(SwfBytes& b, std::uint8_t type, const MatrixFields& m, int spreadMode,
                              int interpolationMode, std::initializer_list<GradRecordFields> records,
                              std::int16_t focalPoint = 0, bool rgb = false) {
  MATRIX(b.U8(type), m);
  b.U8(static_cast<std::uint8_t>(spreadMode << 6 | interpolationMode << 4 | static_cast<int>(records.size())));
  for (const GradRecordFields& r : records) {
    b.U8(r.ratio);
    if (rgb) {
      RGB(b, r.color);
    } else {
      RGBA(b, r.color);
    }
  }
  if (type == 0x13) b.U16(static_cast<std::uint16_t>(focalPoint));
  return b;
}

// A bitmap fill of type 0x40 to 0x43.
inline SwfBytes& BitmapFill(SwfBytes& b, std::uint8_t type, std::uint16_t bitmapId, const MatrixFields& m) {
  return MATRIX(b.U8(type).U16(bitmapId), m);
}

inline SwfBytes& LINESTYLE(SwfBytes& b, std::uint16_t width, Rgba c, bool rgb = false) {
  b.U16(width);
  return rgb ? RGB(b, c) : RGBA(b, c);
}

// LINESTYLE2's fields before its colour or fill: caps, join, flags, miter limit.
struct LineStyle2Fields {
  std::uint16_t width = 0;
  int startCapStyle = 0, joinStyle = 0;
  bool hasFill = false, noHScale = false, noVScale = false, pixelHinting = false, noClose = false;
  int endCapStyle = 0;
  std::uint16_t miterLimitFactor = 0;  // 8.8, written when the join is a miter (2)
};

// LINESTYLE2 up to the colour or the fill, which the caller appends.
inline SwfBytes& LINESTYLE2(SwfBytes& b, const LineStyle2Fields& l) {
  b.U16(l.width);
  b.U8(static_cast<std::uint8_t>(l.startCapStyle << 6 | l.joinStyle << 4 | (l.hasFill ? 8 : 0) |
                                 (l.noHScale ? 4 : 0) | (l.noVScale ? 2 : 0) | (l.pixelHinting ? 1 : 0)));
  b.U8(static_cast<std::uint8_t>((l.noClose ? 4 : 0) | l.endCapStyle));
  if (l.joinStyle == 2) b.U16(l.miterLimitFactor);
  return b;
}

// Shape records, in one bit stream. StyleChangeRecord's fields are written
// when their width (or index width) is given.
struct StyleChangeFields {
  int moveBits = -1;  // -1: no move
  std::int32_t moveDeltaX = 0, moveDeltaY = 0;
  int fillStyle0 = -1, fillStyle1 = -1, lineStyle = -1;  // -1: absent
  bool newStyles = false;
};

inline SwfBytes& StyleChangeRecord(SwfBytes& b, const StyleChangeFields& s, int fillBits, int lineBits) {
  StyleChangeRecord(b, (s.newStyles ? 16u : 0u) | (s.lineStyle >= 0 ? 8u : 0u) | (s.fillStyle1 >= 0 ? 4u : 0u) |
                           (s.fillStyle0 >= 0 ? 2u : 0u) | (s.moveBits >= 0 ? 1u : 0u));
  if (s.moveBits >= 0) {
    b.Bits(static_cast<std::uint32_t>(s.moveBits), 5);
    SignedBits(b, s.moveDeltaX, s.moveBits);
    SignedBits(b, s.moveDeltaY, s.moveBits);
  }
  if (s.fillStyle0 >= 0) b.Bits(static_cast<std::uint32_t>(s.fillStyle0), fillBits);
  if (s.fillStyle1 >= 0) b.Bits(static_cast<std::uint32_t>(s.fillStyle1), fillBits);
  if (s.lineStyle >= 0) b.Bits(static_cast<std::uint32_t>(s.lineStyle), lineBits);
  return b;
}

// The edge records with signed deltas of `width` bits (2 to 17).
inline SwfBytes& GeneralEdgeRecord(SwfBytes& b, int width, std::int32_t deltaX, std::int32_t deltaY) {
  return GeneralEdgeRecord(b, width, static_cast<std::uint32_t>(deltaX), static_cast<std::uint32_t>(deltaY));
}
inline SwfBytes& HorizontalEdgeRecord(SwfBytes& b, int width, std::int32_t deltaX) {
  return HorizontalEdgeRecord(b, width, static_cast<std::uint32_t>(deltaX));
}
inline SwfBytes& VerticalEdgeRecord(SwfBytes& b, int width, std::int32_t deltaY) {
  return VerticalEdgeRecord(b, width, static_cast<std::uint32_t>(deltaY));
}
inline SwfBytes& CurvedEdgeRecord(SwfBytes& b, int width, std::int32_t controlX, std::int32_t controlY,
                                  std::int32_t anchorX, std::int32_t anchorY) {
  return CurvedEdgeRecord(b, width, static_cast<std::uint32_t>(controlX), static_cast<std::uint32_t>(controlY),
                          static_cast<std::uint32_t>(anchorX), static_cast<std::uint32_t>(anchorY));
}

// The end record, and the stream aligned after it.
inline SwfBytes& EndShape(SwfBytes& b) { return EndShapeRecord(b).Align(); }

// The index-width byte that opens a SHAPE.
inline SwfBytes& ShapeIndexWidths(SwfBytes& b, int fillBits, int lineBits) {
  return b.Align().U8(static_cast<std::uint8_t>(fillBits << 4 | lineBits));
}

// Filters: the kind byte, then the fields. FIXED values are 16.16, FIXED8 8.8.
inline SwfBytes& FIXED(SwfBytes& b, std::int32_t v) { return b.U32(static_cast<std::uint32_t>(v)); }
inline SwfBytes& FIXED8(SwfBytes& b, std::int16_t v) { return b.U16(static_cast<std::uint16_t>(v)); }
inline SwfBytes& FLOAT(SwfBytes& b, float v) {
  return b.U32(std::bit_cast<std::uint32_t>(v));
}

// The flags byte of the shadow, glow and bevel filters: inner, knockout,
// composite source, on top (the bevel kinds only), passes.
inline SwfBytes& FilterFlags(SwfBytes& b, bool inner, bool knockout, bool compositeSource, bool onTop, int passes,
                             bool hasOnTop) {
  return b.U8(static_cast<std::uint8_t>((inner ? 0x80 : 0) | (knockout ? 0x40 : 0) | (compositeSource ? 0x20 : 0) |
                                        (hasOnTop && onTop ? 0x10 : 0) | passes));
}

inline SwfBytes& DropShadowFilter(SwfBytes& b, Rgba color, std::int32_t blurX, std::int32_t blurY,
                                  std::int32_t angle, std::int32_t distance, std::int16_t strength, bool inner,
                                  bool knockout, bool compositeSource, int passes) {
  RGBA(b.U8(0), color);
  FIXED(FIXED(FIXED(FIXED(b, blurX), blurY), angle), distance);
  return FilterFlags(FIXED8(b, strength), inner, knockout, compositeSource, false, passes, false);
}

inline SwfBytes& BlurFilter(SwfBytes& b, std::int32_t blurX, std::int32_t blurY, int passes) {
  FIXED(FIXED(b.U8(1), blurX), blurY);
  return b.U8(static_cast<std::uint8_t>(passes << 3));
}

inline SwfBytes& GlowFilter(SwfBytes& b, Rgba color, std::int32_t blurX, std::int32_t blurY, std::int16_t strength,
                            bool inner, bool knockout, bool compositeSource, int passes) {
  RGBA(b.U8(2), color);
  FIXED(FIXED(b, blurX), blurY);
  return FilterFlags(FIXED8(b, strength), inner, knockout, compositeSource, false, passes, false);
}

// The highlight colour comes first in the movies, then the shadow colour.
inline SwfBytes& BevelFilter(SwfBytes& b, Rgba highlight, Rgba shadow, std::int32_t blurX, std::int32_t blurY,
                             std::int32_t angle, std::int32_t distance, std::int16_t strength, bool inner,
                             bool knockout, bool compositeSource, bool onTop, int passes) {
  RGBA(RGBA(b.U8(3), highlight), shadow);
  FIXED(FIXED(FIXED(FIXED(b, blurX), blurY), angle), distance);
  return FilterFlags(FIXED8(b, strength), inner, knockout, compositeSource, onTop, passes, true);
}

// GradientGlowFilter (kind 4) and GradientBevelFilter (kind 7).
inline SwfBytes& GradientFilter(SwfBytes& b, std::uint8_t kind, std::initializer_list<GradRecordFields> entries,
                                std::int32_t blurX, std::int32_t blurY, std::int32_t angle, std::int32_t distance,
                                std::int16_t strength, bool inner, bool knockout, bool compositeSource, bool onTop,
                                int passes) {
  b.U8(kind).U8(static_cast<std::uint8_t>(entries.size()));
  for (const GradRecordFields& e : entries) RGBA(b, e.color);
  for (const GradRecordFields& e : entries) b.U8(e.ratio);
  FIXED(FIXED(FIXED(FIXED(b, blurX), blurY), angle), distance);
  return FilterFlags(FIXED8(b, strength), inner, knockout, compositeSource, onTop, passes, true);
}

inline SwfBytes& ConvolutionFilter(SwfBytes& b, std::uint8_t matrixX, std::uint8_t matrixY, float divisor, float bias,
                                   const std::vector<float>& matrix, Rgba defaultColor, bool clamp,
                                   bool preserveAlpha) {
  FLOAT(FLOAT(b.U8(5).U8(matrixX).U8(matrixY), divisor), bias);
  for (const float v : matrix) FLOAT(b, v);
  return RGBA(b, defaultColor).U8(static_cast<std::uint8_t>((clamp ? 2 : 0) | (preserveAlpha ? 1 : 0)));
}

inline SwfBytes& ColorMatrixFilter(SwfBytes& b, const std::vector<float>& matrix) {
  b.U8(6);
  for (const float v : matrix) FLOAT(b, v);
  return b;
}

// BUTTONRECORD of DefineButton2: the flags (the states' bits, and the filter list
// and blend mode bits where they are given), character, depth, MATRIX,
// CXFORMWITHALPHA (terms of 10 bits; none: an empty one), then the filters (with
// their count) and the blend mode.
struct ButtonRecordFields {
  std::uint8_t states = 0x01;  // up 0x01, over 0x02, down 0x04, hit 0x08
  std::uint16_t characterId = 0;
  std::uint16_t depth = 1;
  MatrixFields matrix = {};
  std::vector<std::int32_t> mult = {}, add = {};  // RGBA, 8.8 and units
  SwfBytes filters = SwfBytes();                   // without their count
  int filterCount = 0;
  int blendMode = -1;                              // -1: none
};

inline SwfBytes& BUTTONRECORD(SwfBytes& b, const ButtonRecordFields& r) {
  b.U8(static_cast<std::uint8_t>(r.states | (r.filterCount > 0 ? 0x10 : 0) | (r.blendMode >= 0 ? 0x20 : 0)));
  MATRIX(b.U16(r.characterId).U16(r.depth), r.matrix);
  CxformBits bits(r.mult.empty() && r.add.empty() ? 0 : 10, true);
  if (!r.mult.empty()) bits.Mult(static_cast<std::uint32_t>(r.mult[0]), static_cast<std::uint32_t>(r.mult[1]),
                                 static_cast<std::uint32_t>(r.mult[2]), static_cast<std::uint32_t>(r.mult[3]));
  if (!r.add.empty()) bits.Add(static_cast<std::uint32_t>(r.add[0]), static_cast<std::uint32_t>(r.add[1]),
                               static_cast<std::uint32_t>(r.add[2]), static_cast<std::uint32_t>(r.add[3]));
  b.Align().Append(bits.Aligned());
  if (r.filterCount > 0) b.U8(static_cast<std::uint8_t>(r.filterCount)).Append(r.filters);
  if (r.blendMode >= 0) b.U8(static_cast<std::uint8_t>(r.blendMode));
  return b;
}

// DefineButton2 `id` of these records, not a menu, without actions.
inline SwfBytes DefineButton2Tag(std::uint16_t id, const std::vector<ButtonRecordFields>& records) {
  SwfBytes body;
  body.U16(id).U8(0).U16(0);
  for (const ButtonRecordFields& r : records) BUTTONRECORD(body, r);
  return SwfBytes().Tag(34, body.U8(0), true);
}

// CLIPEVENTFLAGS of a version 6 movie and later: four bytes, first bit first.
inline SwfBytes& CLIPEVENTFLAGS(SwfBytes& b, std::uint32_t flags) {
  return b.U8(static_cast<std::uint8_t>(flags >> 24)).U8(static_cast<std::uint8_t>(flags >> 16))
      .U8(static_cast<std::uint8_t>(flags >> 8)).U8(static_cast<std::uint8_t>(flags));
}

// Event bits of CLIPEVENTFLAGS as CLIPEVENTFLAGS() lays them out.
inline constexpr std::uint32_t kClipEventLoad = 1u << 24;
inline constexpr std::uint32_t kClipEventEnterFrame = 1u << 25;
inline constexpr std::uint32_t kClipEventKeyUp = 1u << 31;
inline constexpr std::uint32_t kClipEventPress = 1u << 18;
inline constexpr std::uint32_t kClipEventKeyPress = 1u << 9;
inline constexpr std::uint32_t kClipEventDragOut = 1u << 8;

}  // namespace corvanta::test
