#include "sample_parts.h"

namespace corvanta::sample {

using test::SwfBytes;

namespace {

// A colour of three bytes, or four when the shape reads RGBA.
SwfBytes& Color(SwfBytes& b, bool rgba, std::uint8_t r, std::uint8_t g, std::uint8_t bl) {
  b.Raw({r, g, bl});
  if (rgba) b.U8(255);
  return b;
}

// A MATRIX with a scale group of width `scaleBits` (0: none) and a translation.
SwfBytes& Matrix(SwfBytes& b, int scaleBits, std::uint32_t tx, std::uint32_t ty) {
  b.Align();
  if (scaleBits > 0) {
    b.Bits(1, 1).Bits(static_cast<std::uint32_t>(scaleBits), 5).Bits(1, scaleBits).Bits(1, scaleBits);
  } else {
    b.Bits(0, 1);
  }
  b.Bits(0, 1).Bits(8, 5).Bits(tx, 8).Bits(ty, 8);
  return b.Align();
}

// One fill of each kind: solid, linear and radial gradients, tiled and clipped bitmaps.
SwfBytes& FillStyles(SwfBytes& b, bool rgba) {
  b.U8(5);
  Color(b.U8(0x00), rgba, 200, 40, 40);
  Matrix(b.U8(0x10), 4, 0, 0).U8(2);
  Color(b.U8(0), rgba, 255, 0, 0);
  Color(b.U8(255), rgba, 0, 0, 255);
  Matrix(b.U8(0x12), 0, 20, 20).U8(1);
  Color(b.U8(128), rgba, 0, 255, 0);
  Matrix(b.U8(0x40).U16(700), 0, 0, 0);
  return Matrix(b.U8(0x41).U16(701), 0, 10, 10);
}

SwfBytes& LineStyles(SwfBytes& b, bool rgba) {
  b.U8(1).U16(20);
  return Color(b, rgba, 0, 0, 0);
}

// Straight edges of each kind (horizontal, vertical, general), a curved edge,
// a new-styles record and the end record.
SwfBytes& Records(SwfBytes& b, bool rgba) {
  b.U8(0x31);                                                            // fill bits 3, line bits 1
  b.Bits(0, 1).Bits(15, 5).Bits(6, 5).Bits(5, 6).Bits(5, 6).Bits(2, 3).Bits(1, 3).Bits(1, 1);  // move, fills, line
  b.Bits(1, 1).Bits(1, 1).Bits(6, 4).Bits(0, 1).Bits(0, 1).Bits(100, 8);  // horizontal
  b.Bits(1, 1).Bits(1, 1).Bits(6, 4).Bits(0, 1).Bits(1, 1).Bits(100, 8);  // vertical
  b.Bits(1, 1).Bits(1, 1).Bits(6, 4).Bits(1, 1).Bits(156, 8).Bits(0, 8);  // general
  b.Bits(1, 1).Bits(0, 1).Bits(5, 4).Bits(0, 7).Bits(90, 7).Bits(0, 7).Bits(10, 7);  // curved
  b.Bits(0, 1).Bits(16, 5);                                               // new styles
  b.U8(1);
  Color(b.U8(0x00), rgba, 0, 0, 0);
  LineStyles(b, rgba).U8(0x11);
  b.Bits(0, 1).Bits(4, 5).Bits(1, 1);                                     // fill style 1
  b.Bits(1, 1).Bits(1, 1).Bits(2, 4).Bits(0, 1).Bits(1, 1).Bits(8, 4);   // vertical
  return b.Bits(0, 1).Bits(0, 5).Align();
}

SwfBytes ShapeBody(std::uint16_t id, bool rgba) {
  SwfBytes b = SwfBytes().U16(id).Rect(9, 0, 200, 0, 200);
  FillStyles(b, rgba);
  LineStyles(b, rgba);
  return Records(b, rgba);
}

// Start and end bounds, the offset, style arrays read as RGBA, and edges that
// the converter leaves undecoded.
SwfBytes MorphShapeBody() {
  SwfBytes b = SwfBytes().U16(13).Rect(8, 0, 100, 0, 100).Rect(9, 0, 200, 0, 200).U32(12);
  b.U8(1).U8(0x00).Raw({10, 20, 30, 255});
  b.U8(1).U16(40).Raw({0, 0, 0, 255});
  return b.Raw({0x11, 0x35, 0x80, 0x00, 0x11, 0x35, 0x80, 0x00});
}

}  // namespace

void AddDisplayAndShapeTags(SwfBytes& tags) {
  tags.Tag(24, SwfBytes());                              // Protect
  tags.Tag(43, SwfBytes().Str("start"));                 // FrameLabel
  tags.Tag(2, ShapeBody(10, false));                     // DefineShape
  tags.Tag(22, ShapeBody(11, false));                    // DefineShape2
  tags.Tag(32, ShapeBody(12, true));                     // DefineShape3
  tags.Tag(46, MorphShapeBody());                        // DefineMorphShape
  tags.Tag(40, SwfBytes().U16(10).Str("square"));        // NameCharacter
  tags.Tag(38, SwfBytes());                              // DefineMouseTarget

  SwfBytes plain = SwfBytes().U16(10).U16(1);            // PlaceObject without a colour transform
  tags.Tag(4, Matrix(plain, 0, 30, 30));
  SwfBytes tinted = SwfBytes().U16(11).U16(2);           // PlaceObject with one
  Matrix(tinted, 16, 0, 0).Bits(1, 1).Bits(1, 1).Bits(8, 4).Bits(255, 8).Bits(128, 8).Bits(64, 8);
  tags.Tag(4, tinted.Bits(10, 8).Bits(20, 8).Bits(30, 8).Align());
  SwfBytes full = SwfBytes().U8(0x3E).U16(3).U16(12);    // PlaceObject2, flags 3E
  Matrix(full, 0, 50, 50).Bits(0, 1).Bits(1, 1).Bits(4, 4).Bits(8, 4).Bits(8, 4).Bits(8, 4);
  tags.Tag(26, full.U16(100).Str("third"));
  tags.Tag(5, SwfBytes().U16(10).U16(1));                // RemoveObject
  tags.Tag(28, SwfBytes().U16(2));                       // RemoveObject2
}

}  // namespace corvanta::sample
