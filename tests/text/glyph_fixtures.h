#pragma once
// Glyph outlines for the font tests: each is one SHAPE as a font holds it, with the
// lines the shape decoder writes for it.

#include <string>

#include "support/swf_bytes.h"

namespace corvanta::test {

// Index widths 0 and 0, then only the end record: two bytes.
inline SwfBytes EmptyGlyph() { return SwfBytes().U8(0x00).U8(0x00); }

inline const std::string kEmptyGlyphXml = Lines({
    "<Shape  >",
    R"(<NumBits numFillBits="0" numLineBits="0" />)",
    "</Shape >",
});

// Fill width 1: fill style 1 = 1, a horizontal edge of width 2 with deltaX 3, and
// the end record, which stops in the middle of the third byte.
inline SwfBytes EdgeGlyph() {
  SwfBytes b;
  b.U8(0x10);
  b.Bits(0, 1).Bits(0b00100, 5).Bits(1, 1);                    // style change: fill style 1
  b.Bits(1, 1).Bits(1, 1).Bits(0, 4).Bits(0, 1).Bits(0, 1).Bits(3, 2);  // straight edge, deltaX
  b.Bits(0, 1).Bits(0, 5);                                     // end record
  return b.Align();
}

inline const std::string kEdgeGlyphXml = Lines({
    "<Shape  >",
    R"(<NumBits numFillBits="1" numLineBits="0" />)",
    "<ShapeInfo ",
    R"(    fillStyle1="1" />)",
    R"(<StraightEdge  numEdgeBits="2")",
    R"(    deltaX="3" />)",
    "</Shape >",
});

}  // namespace corvanta::test
