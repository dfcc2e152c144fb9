#pragma once
// Font and text tags for the pictures' tests: glyph shapes in the 1024-unit em
// square (y down, the baseline at 0), DefineFont, DefineFontInfo, DefineFont2
// and DefineFont3 around them, and DefineText around text records.

#include <cstdint>
#include <string_view>
#include <vector>

#include "support/display_shape_records.h"
#include "support/swf_bytes.h"
#include "support/text_bytes.h"

namespace corvanta::test {

// A glyph's SHAPE: one fill bit, no line bits, outlines with fill 1 on their
// right, scaled by `scale` (20 for DefineFont3's em).
// 0: a bar (x 100 to 400, y -700 to 0); 1: a square ring (even-odd hole);
// 2: a round blob of four curves; 3: none (a blank).
inline SwfBytes GlyphShape(int kind, int scale = 1) {
  SwfBytes b;
  ShapeIndexWidths(b, 1, 0);
  const auto box = [&b, scale](int x, int y, int w, int h, bool first) {
    StyleChangeRecord(b, StyleChangeFields{.moveBits = 20, .moveDeltaX = x * scale, .moveDeltaY = y * scale,
                                           .fillStyle0 = first ? 0 : -1, .fillStyle1 = 1},
                      1, 0);
    HorizontalEdgeRecord(b, 17, w * scale);
    VerticalEdgeRecord(b, 17, h * scale);
    HorizontalEdgeRecord(b, 17, -w * scale);
    VerticalEdgeRecord(b, 17, -h * scale);
  };
  if (kind == 0) {
    box(100, -700, 300, 700, true);
  } else if (kind == 1) {
    box(60, -700, 600, 700, true);
    box(220, -540, 280, 380, false);
  } else if (kind == 2) {
    const int r = 300 * scale, cx = 350 * scale, cy = -350 * scale;
    StyleChangeRecord(b, StyleChangeFields{.moveBits = 20, .moveDeltaX = cx + r, .moveDeltaY = cy, .fillStyle0 = 0,
                                           .fillStyle1 = 1},
                      1, 0);
    CurvedEdgeRecord(b, 17, 0, r, -r, 0);
    CurvedEdgeRecord(b, 17, -r, 0, 0, -r);
    CurvedEdgeRecord(b, 17, 0, -r, r, 0);
    CurvedEdgeRecord(b, 17, r, 0, 0, r);
  }
  return EndShape(b);
}

// DefineFont: the offset table and the glyph shapes.
inline SwfBytes DefineFontTag(std::uint16_t fontId, const std::vector<SwfBytes>& shapes) {
  SwfBytes body;
  body.U16(fontId);
  std::uint32_t offset = 2 * static_cast<std::uint32_t>(shapes.size());
  for (const SwfBytes& shape : shapes) {
    body.U16(static_cast<std::uint16_t>(offset));
    offset += static_cast<std::uint32_t>(shape.size());
  }
  for (const SwfBytes& shape : shapes) body.Append(shape);
  return SwfBytes().Tag(10, body, true);
}

// DefineFontInfo with 8-bit codes (flags: ANSI).
inline SwfBytes DefineFontInfoTag(std::uint16_t fontId, std::string_view name, const std::vector<std::uint8_t>& codes) {
  SwfBytes body;
  body.U16(fontId).Append(LengthPrefixedName(name)).U8(0x08);
  for (const std::uint8_t code : codes) body.U8(code);
  return SwfBytes().Tag(13, body, true);
}

struct KerningFields {
  std::uint16_t code1 = 0, code2 = 0;
  std::int16_t adjustment = 0;
};

struct FontLayoutFields {
  std::uint16_t ascent = 0, descent = 0;
  std::int16_t leading = 0;
  std::vector<std::int16_t> advances;  // one a glyph
};

// DefineFont2 (code 48) or DefineFont3 (75): wide codes, 16-bit offsets, the
// layout with the advances, a zero bounds table and the kerning records (wide
// codes); `flags` adds to the flag byte (italic 0x02, bold 0x01).
inline SwfBytes DefineFont2Tag(std::uint16_t code, std::uint16_t fontId, std::string_view name,
                               const std::vector<SwfBytes>& shapes, const std::vector<std::uint16_t>& codes,
                               const FontLayoutFields& layout, std::uint8_t flags = 0,
                               const std::vector<KerningFields>& kerning = {}) {
  SwfBytes body;
  body.U16(fontId).U8(static_cast<std::uint8_t>(0x80 | 0x04 | flags)).U8(0).Append(LengthPrefixedName(name));
  body.Append(FontGlyphTables(false, true, shapes, codes));
  body.U16(layout.ascent).U16(layout.descent).U16(static_cast<std::uint16_t>(layout.leading));
  for (const std::int16_t advance : layout.advances) body.U16(static_cast<std::uint16_t>(advance));
  for (std::size_t i = 0; i < shapes.size(); ++i) body.Rect(1, 0, 0, 0, 0);
  body.U16(static_cast<std::uint16_t>(kerning.size()));
  for (const KerningFields& k : kerning) body.U16(k.code1).U16(k.code2).U16(static_cast<std::uint16_t>(k.adjustment));
  return SwfBytes().Tag(code, body, true);
}

// DefineText (11) or DefineText2 (33): id, bounds, matrix, the glyph and advance
// widths, the records and the end byte.
inline SwfBytes DefineTextTag(std::uint16_t code, std::uint16_t textId, int xMin, int xMax, int yMin, int yMax,
                              const MatrixFields& matrix, int glyphBits, int advanceBits,
                              const std::vector<SwfBytes>& records) {
  SwfBytes body;
  body.U16(textId).Rect(16, xMin, xMax, yMin, yMax);
  MATRIX(body, matrix).Align();
  body.U8(static_cast<std::uint8_t>(glyphBits)).U8(static_cast<std::uint8_t>(advanceBits));
  for (const SwfBytes& record : records) body.Append(record);
  body.U8(0);
  return SwfBytes().Tag(code, body, true);
}

// DefineEditText (37) with a font, a colour and a layout: the two flag bytes
// as the format orders them (flags1: HasText 0x80, WordWrap 0x40, Multiline
// 0x20, Password 0x10, ReadOnly 0x08, HasTextColor 0x04, HasMaxLength 0x02,
// HasFont 0x01; flags2: HasFontClass 0x80, AutoSize 0x40, HasLayout 0x20,
// NoSelect 0x10, Border 0x08, WasStatic 0x04, HTML 0x02, UseOutlines 0x01),
// where HasText, HasTextColor, HasFont and HasLayout are set here.
inline SwfBytes DefineEditTextTag(std::uint16_t id, int xMin, int xMax, int yMin, int yMax, std::uint8_t flags1,
                                  std::uint8_t flags2, std::uint16_t fontId, std::uint16_t fontHeight, Rgba colour,
                                  const SwfBytes& layout, std::string_view text) {
  SwfBytes body;
  body.U16(id).Rect(16, xMin, xMax, yMin, yMax);
  body.U8(static_cast<std::uint8_t>(flags1 | 0x80 | 0x04 | 0x01)).U8(static_cast<std::uint8_t>(flags2 | 0x20));
  body.U16(fontId).U16(fontHeight);
  RGBA(body, colour);
  body.Append(layout).U8(0).Chars(text).U8(0);
  return SwfBytes().Tag(37, body, true);
}

}  // namespace corvanta::test
