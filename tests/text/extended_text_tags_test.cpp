// The text tags of the extended mode: one row per body.
#include "text/extended_text_tags.h"
#include "text/font_codes.h"

#include <gtest/gtest.h>

#include "extended_tag_case.h"
#include "support/swf_records.h"
#include "support/text_bytes.h"
#include "tags/interpret_tag.h"

namespace corvanta::test {
namespace {

// Character id 7, bounds with a negative corner and a MATRIX of translation only.
SwfBytes TextHead() {
  SwfBytes b;
  b.U16(7).Rect(11, -20, 550, 0, 400);
  SwfBytes matrix = MatrixBits().Translate(8, 20, 30).Bytes();
  matrix.Bits(1, 1);  // a padding bit of 1, which the first text field must not pick up
  return b.Append(matrix.Align());
}

const std::string kTextHeadXml = Lines({
    R"(    characterId="7" >)",
    R"(<TextBounds nBits="11" xMin="-20" xMax="550" yMin="0" yMax="400" />)",
    R"(<Matrix nTranslateBits="8" translateX="20" translateY="30" />)",
});

TEST(ExtendedTextTags, DefineTextAndDefineText2) {
  TextStyle full;
  full.fontId = 1;
  full.textColor = {255, 0, 128, 64};
  full.xOffset = -1;
  full.yOffset = 12;
  full.textHeight = 240;
  TextStyle yOnly;
  yOnly.yOffset = 30;
  TextStyle rgb;
  rgb.textColor = {1, 2, 3};
  rgb.recordType = 0;
  const ExtendedTagCase cases[] = {
      {"DefineText2: RGBA colour, every style field, signed advances, a record of no glyphs", 33,
       TextHead()
           .U8(6)
           .U8(9)
           .Append(TextRecord(full, 6, 9, {{3, -5}, {63, 255}}))
           .Append(TextRecord(yOnly, 6, 9, {}))
           .U8(0),
       kTextHeadXml +
           Lines({R"(<TextRecords glyphBits="6" advanceBits="9" >)",
                  R"(<TextRecord textRecordType="1" hasFont="true" hasColor="true" hasYOffset="true" hasXOffset="true" fontId="1" textColor="255 0 128 64" xOffset="-1" yOffset="12" textHeight="240" glyphCount="2" >)",
                  R"(<GlyphEntry glyphIndex="3" glyphAdvance="-5" />)",
                  R"(<GlyphEntry glyphIndex="63" glyphAdvance="255" />)", "</TextRecord >",
                  R"(<TextRecord textRecordType="1" hasYOffset="true" yOffset="30" glyphCount="0" />)",
                  "</TextRecords >", "</DefineText2 >"})},
      {"DefineText: RGB colour; a record type the format does not define is its number", 11,
       TextHead().U8(4).U8(16).Append(TextRecord(rgb, 4, 16, {{15, -32768}})).U8(0),
       kTextHeadXml + Lines({R"(<TextRecords glyphBits="4" advanceBits="16" >)",
                             R"(<TextRecord textRecordType="0" hasColor="true" textColor="1 2 3" glyphCount="1" >)",
                             R"(<GlyphEntry glyphIndex="15" glyphAdvance="-32768" />)", "</TextRecord >",
                             "</TextRecords >", "</DefineText >"})},
      {"fields wider than 16 bits: bounds of 20 bits, a matrix of every group, 17-bit glyph indices", 11,
       SwfBytes()
           .U16(7)
           .Rect(20, -300000, 300000, 0, 1)
           .Append(MatrixBits()
                       .Scale(18, 0x10000, static_cast<std::uint32_t>(-0x8000))
                       .Rotate(17, 0x8000, static_cast<std::uint32_t>(-0x8000))
                       .Translate(16, static_cast<std::uint32_t>(-20), 40)
                       .Aligned())
           .U8(17)
           .U8(3)
           .Append(TextRecord(yOnly, 17, 3, {{70000, -4}}))
           .U8(0),
       Lines({R"(    characterId="7" >)",
              R"(<TextBounds nBits="20" xMin="-300000" xMax="300000" yMin="0" yMax="1" />)",
              R"(<Matrix nScaleBits="18" scaleX="1" scaleY="-0.5" nRotateBits="17" rotateSkew0="0.5" rotateSkew1="-0.5" nTranslateBits="16" translateX="-20" translateY="40" />)",
              R"(<TextRecords glyphBits="17" advanceBits="3" >)",
              R"(<TextRecord textRecordType="1" hasYOffset="true" yOffset="30" glyphCount="1" >)",
              R"(<GlyphEntry glyphIndex="70000" glyphAdvance="-4" />)", "</TextRecord >", "</TextRecords >",
              "</DefineText >"})},
      {"glyph entries of no bits read nothing", 11,
       TextHead().U8(0).U8(0).Append(TextRecord(yOnly, 0, 0, {{0, 0}, {0, 0}})).U8(0),
       kTextHeadXml + Lines({R"(<TextRecords glyphBits="0" advanceBits="0" >)",
                             R"(<TextRecord textRecordType="1" hasYOffset="true" yOffset="30" glyphCount="2" >)",
                             R"(<GlyphEntry glyphIndex="0" glyphAdvance="0" />)",
                             R"(<GlyphEntry glyphIndex="0" glyphAdvance="0" />)", "</TextRecord >",
                             "</TextRecords >", "</DefineText >"})},
  };
  for (const ExtendedTagCase& c : cases) ExpectExtendedTag(c);
}

TEST(ExtendedTextTags, DefineEditText) {
  const std::string head = R"(    characterId="5")";
  const std::string tail = Lines({R"(<Bounds nBits="11" xMin="0" xMax="550" yMin="0" yMax="400" />)", "</DefineEditText >"});
  const auto body = [](std::uint8_t flags1, std::uint8_t flags2) {
    return SwfBytes().U16(5).Rect(11, 0, 550, 0, 400).U8(flags1).U8(flags2);
  };
  const ExtendedTagCase cases[] = {
      {"no flags: the variable name alone", 37, body(0, 0).Str("v"),
       head + "\r\n" + Lines({R"(    variableName="v" >)"}) + tail},
      {"every flag and every field in file order", 37,
       body(0xFF, 0xFF)
           .U16(2)
           .Str("Serif")
           .U16(240)
           .Raw({255, 0, 128, 64})
           .U16(80)
           .Append(EditTextLayout(3, 10, 20, 30, -2))
           .Str("var")
           .Str("<b>Hi</b>"),
       head + "\r\n" +
           Lines({R"(    hasText="true")", R"(    wordWrap="true")", R"(    multiline="true")", R"(    password="true")",
                  R"(    readOnly="true")", R"(    hasTextColor="true")", R"(    hasMaxLength="true")",
                  R"(    hasFont="true")", R"(    hasFontClass="true")", R"(    autoSize="true")",
                  R"(    hasLayout="true")", R"(    noSelect="true")", R"(    border="true")",
                  R"(    wasStatic="true")", R"(    html="true")", R"(    useOutlines="true")", R"(    fontId="2")",
                  R"(    fontClass="Serif")", R"(    fontHeight="240")", R"(    textColor="255 0 128 64")",
                  R"(    maxLength="80")", R"(    align="justify")", R"(    leftMargin="10")",
                  R"(    rightMargin="20")", R"(    indent="30")", R"(    leading="-2")", R"(    variableName="var")",
                  R"(    initialText="<b>Hi</b>" >)"}) + tail},
      {"a font class without a font id is followed by the height", 37, body(0, 0x80).Str("Sans").U16(200).Str("v"),
       head + "\r\n" +
           Lines({R"(    hasFontClass="true")", R"(    fontClass="Sans")", R"(    fontHeight="200")",
                  R"(    variableName="v" >)"}) + tail},
      {"an alignment the format does not define", 37, body(0, 0x20).Append(EditTextLayout(4, 0, 0, 0, 0)).Str(""),
       head + "\r\n" +
           Lines({R"(    hasLayout="true")", R"(    align="4")", R"(    leftMargin="0")", R"(    rightMargin="0")",
                  R"(    indent="0")", R"(    leading="0")", R"(    variableName="" >)"}) + tail},
  };
  for (const ExtendedTagCase& c : cases) ExpectExtendedTag(c);
}

TEST(ExtendedTextTags, CsmTextSettings) {
  const ExtendedTagCase cases[] = {
      {"advanced renderer, pixel grid, floats as decimals", 74,
       SwfBytes().U16(720).U8(0x48).Append(Float32(0.5f)).Append(Float32(-1.25f)).U8(0),
       Lines({R"(    textId="720")", R"(    useFlashType="advanced")", R"(    gridFit="pixel")", R"(    thickness="0.5")",
              R"(    sharpness="-1.25" />)"})},
      {"values the format does not define; reserved bits are not written", 74,
       SwfBytes().U16(1).U8(0xFF).Append(Float32(0.1f)).Append(Float32(3e38f)).U8(0xFF),
       Lines({R"(    textId="1")", R"(    useFlashType="3")", R"(    gridFit="7")", R"(    thickness="0.1")",
              R"(    sharpness="3e+38" />)"})},
  };
  for (const ExtendedTagCase& c : cases) ExpectExtendedTag(c);
}

// A text record whose glyph count claims more entries than the tag holds stops
// at the tag's end; the tag after it is intact, and the classic document reads
// DefineEditText as DefineTextField.
TEST(ExtendedTextTags, CountsPastTheTagEndAndTheClassicRows) {
  TextStyle none;
  SwfBytes text = TextHead().U8(8).U8(8);
  text.Append(TextRecord(none, 8, 8, {{1, 2}}));
  text.bytes[text.size() - 3] = 200;  // the glyph count
  SwfBytes tags;
  tags.Tag(11, text).Tag(37, SwfBytes().U16(5).Rect(0, 0, 0, 0, 0).U16(0).Str("v")).Tag(1, SwfBytes()).Tag(0, SwfBytes());
  TestRun extended(tags);
  extended.cx.extended = true;
  InterpretTagStream(extended.cx);
  const std::string xml = extended.Xml();
  EXPECT_NE(xml.find(R"(glyphCount="200" >)" "\r\n" R"(<GlyphEntry glyphIndex="1" glyphAdvance="2" />)" "\r\n"
                     "</TextRecord >\r\n</TextRecords >"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find(R"(<DefineEditText pos="20" size="7")"), std::string::npos);
  EXPECT_NE(xml.find(R"(<ShowFrame pos="29" size="0" />)"), std::string::npos);
  TestRun classic(tags);
  InterpretTagStream(classic.cx);
  EXPECT_NE(classic.Xml().find(R"(<DefineTextField pos="20" size="7")"), std::string::npos);
}

// Glyph entries of four bits share the tag's last byte: both are written, though
// the list lacks its end byte.
TEST(ExtendedTextTags, EntriesInTheTagsLastByte) {
  TextStyle none;
  SwfBytes tags;
  tags.Tag(11, TextHead().U8(2).U8(2).Append(TextRecord(none, 2, 2, {{1, -1}, {3, 1}}))).Tag(1, SwfBytes());
  TestRun run(tags);
  run.cx.extended = true;
  InterpretTagStream(run.cx);
  EXPECT_NE(run.Xml().find(Lines({R"(<TextRecord textRecordType="1" glyphCount="2" >)",
                                  R"(<GlyphEntry glyphIndex="1" glyphAdvance="-1" />)",
                                  R"(<GlyphEntry glyphIndex="3" glyphAdvance="1" />)", "</TextRecord >",
                                  "</TextRecords >", "</DefineText >", R"(<ShowFrame pos="19" size="0" />)"})),
            std::string::npos)
      << run.Xml();

  // A tag of 2 GB (no end to bound to) whose glyph count claims more entries than
  // the file holds: the entries stop at the file's end, not in the zeros after it.
  SwfBytes text = TextHead().U8(8).U8(8).Append(TextRecord(none, 8, 8, {{1, 2}, {3, 4}}));
  text.bytes[text.size() - 5] = 200;  // the glyph count; the file ends after the two entries
  SwfBytes cut;
  cut.TagHeader(11, 0x80000000u, true).Append(text);
  TestRun past(cut);
  past.cx.extended = true;
  InterpretTagStream(past.cx);
  const std::string xml = past.Xml();
  std::size_t entries = 0;
  for (std::size_t at = xml.find("<GlyphEntry"); at != std::string::npos; at = xml.find("<GlyphEntry", at + 1)) ++entries;
  EXPECT_EQ(entries, 2u) << xml;
  EXPECT_NE(xml.find(R"(<GlyphEntry glyphIndex="3" glyphAdvance="4" />)"), std::string::npos) << xml;
}

// The GlyphEntry lines of a document, one after another.
std::string GlyphEntryLines(const std::string& xml) {
  std::string lines;
  for (std::size_t at = xml.find("<GlyphEntry"); at != std::string::npos; at = xml.find("<GlyphEntry", at + 1)) {
    lines += xml.substr(at, xml.find("\r\n", at) + 2 - at);
  }
  return lines;
}

// Each glyph entry shows the character its glyph stands for in the code table
// of the font in force: DefineFont2's own, DefineFontInfo's for DefineFont.
TEST(ExtendedTextTags, GlyphEntriesShowTheirFontsCharacters) {
  const SwfBytes glyph = SwfBytes().U8(0x10).U8(0x00);  // one fill bit, the end record
  SwfBytes tags;
  // Font 1: DefineFont2 of wide codes H, <, U+0001.
  tags.Tag(48, SwfBytes().U16(1).U8(0x04).U8(0).Append(LengthPrefixedName("F"))
                   .Append(FontGlyphTables(false, true, {glyph, glyph, glyph}, {'H', '<', 0x0001})));
  // Font 2: DefineFont and its DefineFontInfo of ANSI one-byte codes 0x80 and i.
  tags.Tag(10, SwfBytes().U16(2).U16(4).U16(6).Append(glyph).Append(glyph));
  tags.Tag(13, SwfBytes().U16(2).Append(LengthPrefixedName("G")).U8(0x08).U8(0x80).U8('i'));
  TextStyle font1;
  font1.fontId = 1;
  font1.textHeight = 200;
  TextStyle moved;
  moved.xOffset = 100;
  TextStyle font2;
  font2.fontId = 2;
  font2.textHeight = 200;
  TextStyle unknown;
  unknown.fontId = 3;
  unknown.textHeight = 200;
  tags.Tag(33, TextHead().U8(4).U8(8)
                   .Append(TextRecord(font1, 4, 8, {{0, 10}, {1, 10}, {2, 10}, {3, 10}}))
                   .Append(TextRecord(moved, 4, 8, {{0, 10}}))
                   .Append(TextRecord(font2, 4, 8, {{0, 10}, {1, 10}}))
                   .Append(TextRecord(unknown, 4, 8, {{0, 10}}))
                   .U8(0));
  tags.Tag(1, SwfBytes()).Tag(0, SwfBytes());
  TestRun run(tags);
  run.cx.extended = true;
  run.cx.swfVersion = 5;
  FontCodes store;
  run.cx.fontCodes = &store;
  InterpretTagStream(run.cx);
  EXPECT_TRUE(SameText(GlyphEntryLines(run.Xml()), Lines({
      R"(<GlyphEntry glyphIndex="0" glyphAdvance="10" character="H" />)",
      R"(<GlyphEntry glyphIndex="1" glyphAdvance="10" character="&lt;" />)",
      "<GlyphEntry glyphIndex=\"2\" glyphAdvance=\"10\" character=\"\u2401\" />",
      R"(<GlyphEntry glyphIndex="3" glyphAdvance="10" />)",  // past the table
      R"(<GlyphEntry glyphIndex="0" glyphAdvance="10" character="H" />)",  // the font stays in force
      "<GlyphEntry glyphIndex=\"0\" glyphAdvance=\"10\" character=\"\u20AC\" />",
      R"(<GlyphEntry glyphIndex="1" glyphAdvance="10" character="i" />)",
      R"(<GlyphEntry glyphIndex="0" glyphAdvance="10" />)",  // a font the movie does not define
  })));
}

}  // namespace
}  // namespace corvanta::test
