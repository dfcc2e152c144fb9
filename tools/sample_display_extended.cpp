// The sample's tags of the extended mode (-x) for the display list and shapes:
// PlaceObject2 and PlaceObject3 with every field, filter kind and clip actions,
// DefineButton2 records with their later fields, DefineShape4 with every fill
// type and LINESTYLE2, and both morph shape versions decoded whole.
#include "sample_parts.h"
#include "support/display_shape_records.h"

namespace corvanta::sample {

using namespace test;

namespace {

const MatrixFields kScaled{.scaleBits = 18, .scaleX = 0x18000, .scaleY = -0x8000, .rotateBits = 0,
                           .translateBits = 10, .translateX = -200, .translateY = 300};
const MatrixFields kMoved{.translateBits = 8, .translateX = 40, .translateY = -40};
const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 128};

// CLIPACTIONS with a load event and a key press event, each with one action.
SwfBytes& ClipActions(SwfBytes& b) {
  CLIPEVENTFLAGS(b.U16(0), kClipEventLoad | kClipEventKeyPress);
  CLIPEVENTFLAGS(b, kClipEventLoad).U32(2).Raw({0x06, 0x00});   // Play
  CLIPEVENTFLAGS(b, kClipEventKeyPress).U32(3).U8(65).Raw({0x07, 0x00});  // key A: Stop
  return CLIPEVENTFLAGS(b, 0);
}

// Every filter kind the format defines.
SwfBytes& Filters(SwfBytes& b) {
  b.U8(8);
  DropShadowFilter(b, kRed, 0x40000, 0x40000, 0xC90F, 0x40000, 0x100, true, false, true, 1);
  BlurFilter(b, 0x20000, 0x18000, 2);
  GlowFilter(b, kBlue, 0x60000, 0x60000, 0x200, false, true, false, 3);
  BevelFilter(b, kRed, kBlue, 0x40000, 0x40000, 0xC90F, 0x40000, 0x100, false, false, true, true, 1);
  GradientFilter(b, 4, {{0, kRed}, {255, kBlue}}, 0x40000, 0x40000, 0, 0, 0x100, false, false, true, false, 1);
  ConvolutionFilter(b, 3, 1, 2.0f, 0.5f, {1.0f, -2.0f, 1.0f}, kRed, true, false);
  ColorMatrixFilter(b, {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
  return GradientFilter(b, 7, {{0, kBlue}, {128, kRed}}, 0x10000, 0x10000, 0x8000, 0x20000, 0x80, true, true,
                        false, true, 2);
}

SwfBytes PlaceObject2() {
  SwfBytes b;
  b.U8(0xFE).U16(20).U16(12);
  MATRIX(b, kScaled);
  CXFORMWITHALPHA(b, 10, {256, 128, -256, 200}, {-10, 20, 30, -40});
  b.U16(7).Str("clip").U16(25);
  return ClipActions(b);
}

SwfBytes PlaceObject3(bool unknownFilter) {
  SwfBytes b;
  b.U8(0xFF).U8(0x7F).U16(21).Str("pkg.Thing").U16(12);
  MATRIX(b, kMoved);
  CXFORMWITHALPHA(b, 10, {256, 256, 256, 128}, {});
  b.U16(3).Str("deco").U16(30);
  if (unknownFilter) {
    b.U8(2);
    BlurFilter(b, 0x10000, 0x10000, 1);
    return b.U8(9).Fill(4, 0xFF);  // a kind no version defines: the tag ends there
  }
  Filters(b);
  b.U8(3).U8(1).U8(1);  // blend mode multiply, cache as bitmap, visible
  RGBA(b, kBlue);
  return ClipActions(b);
}

SwfBytes DefineButton2() {
  SwfBytes b;
  b.U16(910).U8(1);
  const std::size_t offsetAt = b.size();
  b.U16(0);
  b.U8(0x3F).U16(12).U16(1);  // blend mode, filters, every state
  MATRIX(b, kMoved);
  CXFORMWITHALPHA(b, 9, {}, {10, 20, 30, 0});
  BlurFilter(b.U8(1), 0x10000, 0x10000, 1);
  b.U8(8);  // blend mode add
  b.U8(0x01).U16(12).U16(2);
  MATRIX(b, MatrixFields{});
  CXFORMWITHALPHA(b, 0, {}, {});
  b.U8(0);
  const std::size_t offset = b.size() - offsetAt;
  b.bytes[offsetAt] = static_cast<std::uint8_t>(offset);
  b.U16(6).U8(0x80).U8(0x00).Raw({0x06, 0x00});  // idle to over down: Play
  b.U16(0).U8(0x00).U8(static_cast<std::uint8_t>(13 << 1 | 1)).Raw({0x07, 0x00});  // key 13, over down to idle
  return b;
}

// DefineShape4: every fill type, a LINESTYLE2 with a miter join and one with a
// fill, and records of every kind, new styles among them.
SwfBytes DefineShape4() {
  SwfBytes b;
  b.U16(920).Rect(10, -20, 220, -20, 220).Rect(9, 0, 200, 0, 200).U8(0x07);
  b.U8(8);
  SolidFill(b, kRed);
  GradientFill(b, 0x10, kScaled, 1, 1, {{0, kRed}, {255, kBlue}});
  GradientFill(b, 0x12, kMoved, 2, 0, {{10, kBlue}});
  GradientFill(b, 0x13, kMoved, 0, 1, {{0, kRed}, {128, kBlue}, {255, kRed}}, -0x80);
  BitmapFill(b, 0x40, 700, kMoved);
  BitmapFill(b, 0x41, 701, MatrixFields{});
  BitmapFill(b, 0x42, 702, kScaled);
  BitmapFill(b, 0x43, 703, kMoved);
  b.U8(2);
  RGBA(LINESTYLE2(b, {.width = 40, .startCapStyle = 2, .joinStyle = 2, .noHScale = true, .pixelHinting = true,
                      .noClose = true, .endCapStyle = 1, .miterLimitFactor = 0x0300}),
       kBlue);
  SolidFill(LINESTYLE2(b, {.width = 20, .joinStyle = 1, .hasFill = true, .noVScale = true}), kRed);
  ShapeIndexWidths(b, 4, 2);
  StyleChangeRecord(b, {.moveBits = 9, .moveDeltaX = -100, .moveDeltaY = 150, .fillStyle0 = 8, .fillStyle1 = 2,
                        .lineStyle = 1}, 4, 2);
  GeneralEdgeRecord(b, 9, -200, 100);
  VerticalEdgeRecord(b, 8, -50);
  HorizontalEdgeRecord(b, 8, 60);
  CurvedEdgeRecord(b, 7, 10, -20, 30, -40);
  StyleChangeRecord(b, {.newStyles = true}, 4, 2);
  b.Align().U8(1);
  SolidFill(b, kBlue);
  b.U8(1);
  RGBA(LINESTYLE2(b, {.width = 10}), kRed);
  ShapeIndexWidths(b, 1, 1);
  StyleChangeRecord(b, {.fillStyle1 = 1, .lineStyle = 1}, 1, 1);
  GeneralEdgeRecord(b, 5, 5, 5);
  return EndShape(b);
}

// The edges of both morph shapes: a move and two edges, then the end shape's.
SwfBytes& MorphEdges(SwfBytes& b, std::size_t offsetAt) {
  ShapeIndexWidths(b, 1, 1);
  StyleChangeRecord(b, {.moveBits = 8, .moveDeltaX = 10, .moveDeltaY = -10, .fillStyle0 = 1, .lineStyle = 1}, 1, 1);
  GeneralEdgeRecord(b, 8, 100, 0);
  CurvedEdgeRecord(b, 8, 0, 50, -100, 50);
  EndShape(b);
  const std::uint32_t offset = static_cast<std::uint32_t>(b.size() - offsetAt - 4);
  for (int i = 0; i < 4; ++i) b.bytes[offsetAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(offset >> (8 * i));
  ShapeIndexWidths(b, 0, 0);
  StyleChangeRecord(b, {.moveBits = 8, .moveDeltaX = 20, .moveDeltaY = -20}, 0, 0);
  GeneralEdgeRecord(b, 8, 120, 0);
  CurvedEdgeRecord(b, 8, 0, 60, -120, 60);
  return EndShape(b);
}

// Morph fills of each group: solid, focal gradient, bitmap.
SwfBytes& MorphFills(SwfBytes& b) {
  b.U8(3);
  RGBA(RGBA(b.U8(0x00), kRed), kBlue);
  MATRIX(MATRIX(b.U8(0x13), kMoved), kScaled);
  b.U8(0x52);  // reflect, linear RGB, two records
  RGBA(RGBA(b.U8(0), kRed).U8(10), kBlue);
  RGBA(RGBA(b.U8(255), kBlue).U8(245), kRed);
  b.U16(0x0040).U16(static_cast<std::uint16_t>(-0x40));
  return MATRIX(MATRIX(b.U8(0x41).U16(700), kMoved), MatrixFields{});
}

SwfBytes DefineMorphShape() {
  SwfBytes b;
  b.U16(930).Rect(8, 0, 100, 0, 100).Rect(9, 0, 200, -10, 200);
  const std::size_t offsetAt = b.size();
  b.U32(0);
  MorphFills(b);
  b.U8(1).U16(20).U16(40);
  RGBA(RGBA(b, kRed), kBlue);
  return MorphEdges(b, offsetAt);
}

SwfBytes DefineMorphShape2() {
  SwfBytes b;
  b.U16(931).Rect(8, 0, 100, 0, 100).Rect(9, 0, 200, -10, 200).Rect(7, 5, 55, 5, 55).Rect(8, 5, 105, 5, 105);
  b.U8(0x03);
  const std::size_t offsetAt = b.size();
  b.U32(0);
  MorphFills(b);
  b.U8(2);
  LINESTYLE2(b.U16(20), {.width = 40, .startCapStyle = 1, .joinStyle = 2, .endCapStyle = 2,
                         .miterLimitFactor = 0x0180});
  RGBA(RGBA(b, kRed), kBlue);
  LINESTYLE2(b.U16(10), {.width = 10, .hasFill = true, .noClose = true});
  RGBA(RGBA(b.U8(0x00), kBlue), kRed);
  return MorphEdges(b, offsetAt);
}

}  // namespace

void AddExtendedDisplayAndShapeTags(SwfBytes& tags) {
  tags.Tag(83, DefineShape4());
  tags.Tag(46, DefineMorphShape());
  tags.Tag(84, DefineMorphShape2());
  tags.Tag(34, DefineButton2());
  tags.Tag(26, PlaceObject2());
  tags.Tag(70, PlaceObject3(false));
  tags.Tag(70, PlaceObject3(true));
}

}  // namespace corvanta::sample
