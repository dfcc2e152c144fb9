#include "text/font_tags.h"

#include <gtest/gtest.h>

#include "glyph_fixtures.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

TEST(DefineFont, FirstOffsetZeroWritesNoGlyphs) {
  EXPECT_EQ(ConvertTag(10, SwfBytes().U16(1).U16(0)), Lines({
                                                           R"(<DefineFont   pos="0" size="4")",
                                                           R"(    fontId="1")",
                                                           R"(    numGlyphs="0")",
                                                           R"(    Offsets="0" >)",
                                                           "</DefineFont >",
                                                       }));
}

// An odd first offset of 7 gives three glyphs. Each glyph starts at the byte after
// the previous one's end record, even when that record ends in mid-byte: the
// third glyph's header byte 0x21 shows up as widths 2 and 1.
TEST(DefineFont, OddFirstOffsetAndGlyphsReadBackToBack) {
  SwfBytes body;
  body.U16(0x8001).U16(7).U16(40000).U16(9);  // font id, offsets
  body.Append(EdgeGlyph()).Append(EmptyGlyph()).U8(0x21).U8(0x00);
  const std::string expected = Lines({
                                   R"(<DefineFont   pos="0" size="16")",
                                   R"(    fontId="-32767")",
                                   R"(    numGlyphs="3")",
                                   R"(    Offsets="7 -25536 9" >)",
                               }) +
                               kEdgeGlyphXml + kEmptyGlyphXml +
                               Lines({
                                   "<Shape  >",
                                   R"(<NumBits numFillBits="2" numLineBits="1" />)",
                                   "</Shape >",
                                   "</DefineFont >",
                               });
  EXPECT_TRUE(SameText(ConvertTag(10, body), expected));
}

TEST(DefineFont, OneGlyphWritesOnlyTheFirstOffset) {
  // A first offset of 3 gives one glyph; no further offset is read, so the glyph
  // starts right after the first offset.
  const std::string xml = ConvertTag(10, SwfBytes().U16(2).U16(3).Append(EmptyGlyph()));
  EXPECT_TRUE(SameText(xml, Lines({
                                R"(<DefineFont   pos="0" size="6")",
                                R"(    fontId="2")",
                                R"(    numGlyphs="1")",
                                R"(    Offsets="3" >)",
                            }) + kEmptyGlyphXml +
                                Lines({"</DefineFont >"})));
}

// The flag lines, in their fixed order, and the name copied as it is.
TEST(DefineFontInfo, NameFlagsAndOneByteCodes) {
  struct Case {
    const char* name;
    std::string fontName;
    std::uint8_t flags;
    std::vector<const char*> flagLines;
  };
  const Case cases[] = {
      {"no flags", "Arial", 0x00, {}},
      {"only the unreported top bits", "Arial", 0xC0, {}},
      {"empty name", "", 0x02, {R"(    bold="true")"}},
      {"quote in the name", "A\"B", 0x3E,
       {R"(    Unicode="true")", R"(    shiftJIS="true")", R"(    ANSI="true")", R"(    italic="true")",
        R"(    bold="true")"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwfBytes body;
    body.U16(4).U8(static_cast<std::uint8_t>(c.fontName.size())).Chars(c.fontName).U8(c.flags);
    body.Raw({65, 200, 0});
    std::string expected = Lines({R"(<DefineFontInfo    fontId="4")", "    fontName=\"" + c.fontName + "\""});
    for (const char* line : c.flagLines) expected += Lines({line});
    expected += Lines({R"(    numGlyphs="3")", R"(    glyphCodes="65 200 0" />)"});
    EXPECT_TRUE(SameText(ConvertTag(13, body), expected));
  }
}

TEST(DefineFontInfo, ThreeHundredOneByteCodes) {
  SwfBytes body;
  body.U16(1).U8(1).Chars("F").U8(0x08);
  std::string codes;
  for (int i = 0; i < 300; ++i) {
    body.U8(static_cast<std::uint8_t>(i * 7));
    if (i > 0) codes += ' ';
    codes += std::to_string(static_cast<std::uint8_t>(i * 7));
  }
  EXPECT_TRUE(SameText(ConvertTag(13, body), Lines({
                                                 R"(<DefineFontInfo    fontId="1")",
                                                 R"(    fontName="F")",
                                                 R"(    ANSI="true")",
                                                 R"(    numGlyphs="300")",
                                                 "    glyphCodes=\"" + codes + "\" />",
                                             })));
}

// Wide codes: the count rounds down, the odd last byte is left to the skip, and
// codes from 32768 up are written negative.
TEST(DefineFontInfo, WideCodesWithAnOddByteCount) {
  SwfBytes tags;
  tags.Tag(13, SwfBytes().U16(9).U8(0).U8(0x01).U16(0x8140).U16(65).U8(0xEE));
  tags.Tag(1, SwfBytes()).Tag(0, SwfBytes());
  EXPECT_TRUE(SameText(ConvertTags(tags), Lines({
                                              R"(<DefineFontInfo    fontId="9")",
                                              R"(    fontName="")",
                                              R"(    wideCodes="true")",
                                              R"(    numGlyphs="2")",
                                              R"(    glyphCodes="-32448 65" />)",
                                              R"(<ShowFrame pos="11" />)",
                                          })));
}

// A body shorter than its name reads no codes at all. The name's bytes past the
// tag's end read as zeros, as past the end of the file, and so does the flags
// byte; the next tag header is read at the tag's end.
TEST(DefineFontInfo, BodyShorterThanItsNameHasNoCodes) {
  SwfBytes tags;
  tags.TagHeader(13, 5u).U16(3).U8(4).Chars("Na");
  tags.Tag(1, SwfBytes()).Tag(0, SwfBytes());
  EXPECT_TRUE(SameText(ConvertTags(tags), Lines({
                                              R"(<DefineFontInfo    fontId="3")",
                                              std::string("    fontName=\"Na\0\0\"", 19),
                                              R"(    numGlyphs="0")",
                                              R"(    glyphCodes="" />)",
                                              R"(<ShowFrame pos="7" />)",
                                          })));
}

// A length from 2^31 up counts as negative: there is no end to bound to, so the
// name and the flags are read from the bytes that follow, and the next tag header
// follows the flags byte.
TEST(DefineFontInfo, NegativeLengthReadsOnAsFound) {
  SwfBytes tags;
  tags.TagHeader(13, 0x80000000u, true).U16(3).U8(4).Chars("Name").U8(0x01);
  tags.Tag(1, SwfBytes()).Tag(0, SwfBytes());
  EXPECT_TRUE(SameText(ConvertTags(tags), Lines({
                                              R"(<DefineFontInfo    fontId="3")",
                                              R"(    fontName="Name")",
                                              R"(    wideCodes="true")",
                                              R"(    numGlyphs="0")",
                                              R"(    glyphCodes="" />)",
                                              R"(<ShowFrame pos="14" />)",
                                          })));
}

// The code count is held in 16 bits: a body of 65544 bytes (65540 code bytes)
// gives 4 codes, however long the body says it is.
TEST(DefineFontInfo, CodeCountIsSixteenBits) {
  SwfBytes tags;
  tags.TagHeader(13, 65544, true).U16(3).U8(0).U8(0).Raw({1, 2, 3, 4});
  EXPECT_TRUE(SameText(ConvertTags(tags), Lines({
                                              R"(<DefineFontInfo    fontId="3")",
                                              R"(    fontName="")",
                                              R"(    numGlyphs="4")",
                                              R"(    glyphCodes="1 2 3 4" />)",
                                          })));
}

}  // namespace
}  // namespace corvanta::test
