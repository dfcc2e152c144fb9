#include "sample_parts.h"
#include "support/swf_records.h"
#include "support/text_bytes.h"

namespace corvanta::sample {

namespace {

using test::SwfBytes;

// A glyph of one horizontal edge: fill index width 1, a style change to fill
// style 1, a straight edge of width code 8 and the end record.
SwfBytes DashGlyph(std::uint32_t length) {
  SwfBytes b;
  b.U8(0x10);
  test::StyleChangeRecord(b, 0b00100).Bits(1, 1);
  test::HorizontalEdgeRecord(b, 10, length);
  test::EndShapeRecord(b);
  return b.Align();
}

}  // namespace

// The tags that only the extended mode writes: font 710 (DefineFont3 with its
// layout, alignment zones, full name and information), font 711 (DefineFont4
// with font data), static text 720 (DefineText2) with its rendering settings
// and text field 721 with every flag of DefineEditText.
void AddExtendedFontAndTextTags(SwfBytes& tags) {
  SwfBytes font3;
  font3.U16(710).U8(0x86).U8(1).Append(test::LengthPrefixedName("Sample Serif"));  // layout, wide codes, italic
  font3.Append(test::FontGlyphTables(false, true, {DashGlyph(400), DashGlyph(100)}, {'A', 'I'}));
  font3.U16(16000).U16(4000).U16(0xFF38);  // ascent, descent, leading -200
  font3.U16(8400).U16(4000);               // advances
  font3.Rect(15, 0, 8000, -16000, 0).Rect(15, 0, 2000, -16000, 0);
  font3.U16(1).Append(test::KerningRecord(true, 'A', 'I', -400));
  tags.Tag(75, font3);  // DefineFont3

  SwfBytes zones;
  zones.U16(710).U8(0x40);  // medium hint
  zones.Append(test::ZoneRecord({{0x0000, 0x3C00}, {0x3800, 0x4200}}, true, true));  // 0 1, 0.5 3
  zones.Append(test::ZoneRecord({{0xBC00, 0x3E00}, {0x0000, 0x0000}}, false, true));  // -1 1.5, 0 0
  tags.Tag(73, zones);  // DefineFontAlignZones

  tags.Tag(88, SwfBytes().U16(710).Str("Sample Serif Italic").Str("Corvanta sample font, no rights reserved"));

  SwfBytes info2;
  info2.U16(710).Append(test::LengthPrefixedName("Sample Serif")).U8(0x25).U8(1).U16('A').U16('I');
  tags.Tag(62, info2);  // DefineFontInfo2: small text, italic, wide codes, Latin

  SwfBytes font4;
  font4.U16(711).U8(0x05).Str("Sample Compact").Chars("OTTO").U16(0x0001).U16(0);  // font data and bold
  tags.Tag(91, font4);  // DefineFont4

  SwfBytes text2;
  text2.U16(720).Rect(14, 0, 4000, -400, 0);
  text2.Append(test::MatrixBits().Translate(14, 2000, 4000).Aligned());
  text2.U8(1).U8(14);  // glyph and advance bits
  test::TextStyle style;
  style.fontId = 710;
  style.textColor = {0, 96, 0, 200};
  style.xOffset = 0;
  style.yOffset = 400;
  style.textHeight = 400;
  text2.Append(test::TextRecord(style, 1, 14, {{0, 420}, {1, -20}}));
  test::TextStyle moved;
  moved.xOffset = 1200;
  text2.Append(test::TextRecord(moved, 1, 14, {{1, 200}}));
  text2.U8(0);
  tags.Tag(33, text2);  // DefineText2

  SwfBytes settings;
  settings.U16(720).U8(0x48).Append(test::Float32(0.5f)).Append(test::Float32(-1.25f)).U8(0);  // advanced, pixel
  tags.Tag(74, settings);  // CSMTextSettings

  SwfBytes field;
  field.U16(721).Rect(13, 0, 3000, 0, 800);
  field.U8(0xFF).U8(0xFF);  // every flag
  field.U16(710).Str("SampleSerif").U16(240).Raw({0, 0, 0, 255}).U16(80);
  field.Append(test::EditTextLayout(3, 20, 20, 40, -2));
  field.Str("note").Str("Hello, world");
  tags.Tag(37, field);  // DefineEditText
}

}  // namespace corvanta::sample
