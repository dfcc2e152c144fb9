#include "sample_parts.h"

namespace corvanta::sample {

namespace {

using test::SwfBytes;

constexpr int kEdgeBits = 10;  // every edge of the sample glyphs: width code 8

void MoveTo(SwfBytes& b, int x, int y) {
  b.Bits(0, 1).Bits(0b00101, 5);  // style change: move-to and fill style 1
  b.Bits(10, 5).Bits(static_cast<std::uint32_t>(x), 10).Bits(static_cast<std::uint32_t>(y), 10);
  b.Bits(1, 1);  // fill style 1 = 1
}

void Line(SwfBytes& b, int dx, int dy) {
  b.Bits(1, 1).Bits(1, 1).Bits(kEdgeBits - 2, 4);
  if (dx != 0 && dy != 0) {
    b.Bits(1, 1).Bits(static_cast<std::uint32_t>(dx), kEdgeBits).Bits(static_cast<std::uint32_t>(dy), kEdgeBits);
  } else if (dy == 0) {
    b.Bits(0, 1).Bits(0, 1).Bits(static_cast<std::uint32_t>(dx), kEdgeBits);
  } else {
    b.Bits(0, 1).Bits(1, 1).Bits(static_cast<std::uint32_t>(dy), kEdgeBits);
  }
}

void End(SwfBytes& b) { b.Bits(0, 1).Bits(0, 5).Align(); }

// "A": a triangle. One fill index bit, no line index bits.
SwfBytes TriangleGlyph() {
  SwfBytes b;
  b.U8(0x10);
  MoveTo(b, 10, 400);
  Line(b, 200, -400);
  Line(b, 200, 400);
  Line(b, -400, 0);
  End(b);
  return b;
}

// "I": a bar.
SwfBytes BarGlyph() {
  SwfBytes b;
  b.U8(0x10);
  MoveTo(b, 50, 0);
  Line(b, 0, 400);
  Line(b, 100, 0);
  Line(b, 0, -400);
  Line(b, -100, 0);
  End(b);
  return b;
}

}  // namespace

// Font 700 (outlines and its information), font 701 (DefineFont2 with layout),
// static text 702 in font 700 and text field 703 in font 701.
void AddFontAndTextTags(SwfBytes& tags) {
  const SwfBytes triangle = TriangleGlyph();
  const SwfBytes bar = BarGlyph();
  const auto offset = [](std::size_t n) { return static_cast<std::uint16_t>(n); };

  SwfBytes font;
  font.U16(700).U16(4).U16(offset(4 + triangle.size())).Append(triangle).Append(bar);
  tags.Tag(10, font);  // DefineFont

  SwfBytes info;
  info.U16(700).U8(11).Chars("Sample Sans").U8(0x08).Chars("AI");  // ANSI, one-byte codes
  tags.Tag(13, info);  // DefineFontInfo

  SwfBytes font2;
  font2.U16(701).U8(0x91).U8(0).U8(11).Chars("Sample Bold");  // bold, ANSI, layout
  font2.U16(2).U16(6).U16(offset(6 + triangle.size())).U16(offset(6 + triangle.size() + bar.size()));
  font2.Append(triangle).Append(bar).Chars("AI");
  font2.U16(800).U16(200).U16(40).U16(420).U16(200);  // ascent, descent, leading, advances
  font2.Rect(11, 10, 410, 0, 400).Rect(11, 50, 150, 0, 400).U16(0);  // bounds, no kerning pairs
  tags.Tag(48, font2);  // DefineFont2

  SwfBytes text;
  text.U16(702).Rect(13, 0, 1100, 0, 600);
  text.Bits(0, 1).Bits(0, 1).Bits(14, 5).Bits(2000, 14).Bits(3000, 14);  // MATRIX: translation only
  text.U8(1).U8(10);                                                     // glyph and advance bits
  text.U8(0x8F).U16(700).Raw({0, 0, 160}).U16(0).U16(600).U16(480);      // font, colour, x, y, height
  text.U8(3).Bits(0, 1).Bits(420, 10).Bits(1, 1).Bits(200, 10).Bits(0, 1).Bits(420, 10);  // "AIA"
  text.U8(0);
  tags.Tag(11, text);  // DefineText

  SwfBytes field;
  field.U16(703).Rect(13, 0, 3000, 0, 800);
  field.U16(0x28E7);  // font, max length, colour, multiline, word wrap, initial text, border, layout
  field.U16(701).U16(240).Raw({0, 0, 0, 255}).U16(40);
  field.U8(0).U16(20).U16(20).U16(0).U16(40);
  field.Str("greeting").Str("Hello");
  tags.Tag(37, field);  // DefineTextField
}

}  // namespace corvanta::sample
