// The font tags of the extended mode: one row per body.
#include "text/extended_font_tags.h"

#include <gtest/gtest.h>

#include "extended_tag_case.h"
#include "glyph_fixtures.h"
#include "support/text_bytes.h"
#include "tags/interpret_tag.h"

namespace corvanta::test {
namespace {

// Font id, flags, language code and name: the head of DefineFont2 and DefineFont3.
SwfBytes FontHead(std::uint16_t fontId, std::uint8_t flags, std::uint8_t languageCode, std::string_view name) {
  return SwfBytes().U16(fontId).U8(flags).U8(languageCode).Append(LengthPrefixedName(name));
}

const std::string kShapeTable =
    Lines({"<GlyphShapeTable >"}) + kEdgeGlyphXml + kEmptyGlyphXml + Lines({"</GlyphShapeTable >"});

TEST(ExtendedFontTags, DefineFont2AndDefineFont3) {
  const ExtendedTagCase cases[] = {
      {"narrow offsets and codes, no layout; flags in bit order", 48,
       FontHead(5, 0x31, 0, "N").Append(FontGlyphTables(false, false, {EdgeGlyph(), EmptyGlyph()}, {'A', 'B'})),
       Lines({R"(    fontId="5")", R"(    smallText="true")", R"(    ansi="true")", R"(    bold="true")",
              R"(    languageCode="none")", R"(    fontName="N")", R"(    numGlyphs="2")",
              R"(    offsetTable="6 10")", R"(    codeTableOffset="12" >)"}) +
           kShapeTable + Lines({R"(<CodeTable codes="65 66" />)", "</DefineFont2 >"})},
      {"wide offsets and codes, layout with advances, signed bounds and kerning records", 75,
       FontHead(7, 0xCE, 2, "W")
           .Append(FontGlyphTables(true, true, {EdgeGlyph(), EmptyGlyph()}, {0x3042, 0x41}))
           .U16(900)
           .U16(0xFFF6)
           .U16(0xFFF6)
           .U16(500)
           .U16(0x8000)
           .Rect(11, -10, 550, 0, 400)
           .Rect(0, 0, 0, 0, 0)
           .U16(2)
           .Append(KerningRecord(true, 0x3042, 0x41, -16))
           .Append(KerningRecord(true, 0x41, 0x41, 300)),
       Lines({R"(    fontId="7")", R"(    hasLayout="true")", R"(    shiftJIS="true")", R"(    wideOffsets="true")",
              R"(    wideCodes="true")", R"(    italic="true")", R"(    languageCode="japanese")",
              R"(    fontName="W")", R"(    numGlyphs="2")", R"(    offsetTable="12 16")",
              R"(    codeTableOffset="18" >)"}) +
           kShapeTable +
           Lines({R"(<CodeTable codes="12354 65" />)", "<FontLayout", R"(    fontAscent="900")",
                  R"(    fontDescent="65526")", R"(    fontLeading="-10")", R"(    fontAdvanceTable="500 -32768" >)",
                  "<FontBoundsTable >", R"(<Rect nBits="11" xMin="-10" xMax="550" yMin="0" yMax="400" />)",
                  R"(<Rect nBits="0" xMin="0" xMax="0" yMin="0" yMax="0" />)", "</FontBoundsTable >",
                  R"(<FontKerningTable kerningCount="2" >)",
                  R"(<KerningRecord fontKerningCode1="12354" fontKerningCode2="65" fontKerningAdjustment="-16" />)",
                  R"(<KerningRecord fontKerningCode1="65" fontKerningCode2="65" fontKerningAdjustment="300" />)",
                  "</FontKerningTable >", "</FontLayout >", "</DefineFont3 >"})},
      {"narrow codes in kerning records", 48,
       FontHead(7, 0x80, 1, "").Append(FontGlyphTables(false, false, {}, {})).Raw({1, 0, 2, 0, 3, 0}).U16(1).Append(
           KerningRecord(false, 'a', 'v', -1)),
       Lines({R"(    fontId="7")", R"(    hasLayout="true")", R"(    languageCode="latin")", R"(    fontName="")",
              R"(    numGlyphs="0")", R"(    offsetTable="")", R"(    codeTableOffset="2" >)", "<GlyphShapeTable >",
              "</GlyphShapeTable >", R"(<CodeTable codes="" />)", "<FontLayout", R"(    fontAscent="1")",
              R"(    fontDescent="2")", R"(    fontLeading="3")", R"(    fontAdvanceTable="" >)", "<FontBoundsTable >",
              "</FontBoundsTable >", R"(<FontKerningTable kerningCount="1" >)",
              R"(<KerningRecord fontKerningCode1="97" fontKerningCode2="118" fontKerningAdjustment="-1" />)",
              "</FontKerningTable >", "</FontLayout >", "</DefineFont2 >"})},
      {"no glyphs and no room for a code table offset: none is read", 48, FontHead(1, 0x00, 0, "E").U16(0),
       Lines({R"(    fontId="1")", R"(    languageCode="none")", R"(    fontName="E")", R"(    numGlyphs="0")",
              R"(    offsetTable="" >)", "<GlyphShapeTable >", "</GlyphShapeTable >", R"(<CodeTable codes="" />)",
              "</DefineFont2 >"})},
      {"each glyph from its own offset: a one-byte empty glyph (00) does not take the next one's bytes", 48,
       FontHead(2, 0x00, 0, "O").Append(FontGlyphTables(false, false, {SwfBytes().U8(0x00), EdgeGlyph()}, {'A', 'B'})),
       Lines({R"(    fontId="2")", R"(    languageCode="none")", R"(    fontName="O")", R"(    numGlyphs="2")",
              R"(    offsetTable="6 7")", R"(    codeTableOffset="11" >)", "<GlyphShapeTable >"}) +
           kEmptyGlyphXml + kEdgeGlyphXml + Lines({"</GlyphShapeTable >", R"(<CodeTable codes="65 66" />)", "</DefineFont2 >"})},
      {"bytes between the last glyph and the code table are passed over", 48,
       FontHead(1, 0x00, 0, "P").U16(1).U16(4).U16(8).Append(EmptyGlyph()).U16(0xEEEE).U8('Z'),
       Lines({R"(    fontId="1")", R"(    languageCode="none")", R"(    fontName="P")", R"(    numGlyphs="1")",
              R"(    offsetTable="4")", R"(    codeTableOffset="8" >)", "<GlyphShapeTable >"}) +
           kEmptyGlyphXml + Lines({"</GlyphShapeTable >", R"(<CodeTable codes="90" />)", "</DefineFont2 >"})},
      {"a language code no version defines is its number; a glyph count past the body stops at its end", 75,
       FontHead(1, 0x00, 9, "C").U16(1000).U16(4),
       Lines({R"(    fontId="1")", R"(    languageCode="9")", R"(    fontName="C")", R"(    numGlyphs="1000")",
              R"(    offsetTable="4" >)", "<GlyphShapeTable >", "</GlyphShapeTable >",
              R"(<CodeTable codes="" />)", "</DefineFont3 >"})},
  };
  for (const ExtendedTagCase& c : cases) ExpectExtendedTag(c);
}

TEST(ExtendedFontTags, DefineFontInfoAndDefineFontInfo2) {
  const ExtendedTagCase cases[] = {
      {"narrow codes fill the rest of the body; every flag", 13,
       SwfBytes().U16(3).Append(LengthPrefixedName("Info")).U8(0x3E).U8('a').U8('b'),
       Lines({R"(    fontId="3")", R"(    fontName="Info")", R"(    smallText="true")", R"(    shiftJIS="true")",
              R"(    ansi="true")", R"(    italic="true")", R"(    bold="true")", R"(    codeTable="97 98" />)"})},
      {"wide codes; an odd last byte is no code", 13,
       SwfBytes().U16(3).Append(LengthPrefixedName("I")).U8(0x01).U16(0x3042).U8(7),
       Lines({R"(    fontId="3")", R"(    fontName="I")", R"(    wideCodes="true")", R"(    codeTable="12354" />)"}),
       1},
      {"the language code after the flags; reserved bits are not written", 62,
       SwfBytes().U16(4).Append(LengthPrefixedName("K")).U8(0xC1).U8(3).U16(0x41).U16(0xFFFF),
       Lines({R"(    fontId="4")", R"(    fontName="K")", R"(    wideCodes="true")", R"(    languageCode="korean")",
              R"(    codeTable="65 65535" />)"})},
      {"a language code past the defined ones", 62, SwfBytes().U16(4).Append(LengthPrefixedName("")).U8(0x01).U8(6),
       Lines({R"(    fontId="4")", R"(    fontName="")", R"(    wideCodes="true")", R"(    languageCode="6")",
              R"(    codeTable="" />)"})},
  };
  for (const ExtendedTagCase& c : cases) ExpectExtendedTag(c);
}

TEST(ExtendedFontTags, AlignZonesNameAndSettings) {
  const ExtendedTagCase cases[] = {
      {"zone records to the tag's end, 16-bit floats as decimals", 73,
       SwfBytes()
           .U16(2)
           .U8(0xBF)
           .Append(ZoneRecord({{0x3C00, 0xC000}, {0x3555, 0x7BFF}}, false, true))
           .Append(ZoneRecord({}, true, false)),
       Lines({R"(    fontId="2")", R"(    csmTableHint="thick" >)", R"(<ZoneRecord numZoneData="2" zoneMaskX="true" >)",
              R"(<ZoneData alignmentCoordinate="1" range="-2" />)",
              R"(<ZoneData alignmentCoordinate="0.33325195" range="65504" />)", "</ZoneRecord >",
              R"(<ZoneRecord numZoneData="0" zoneMaskY="true" />)", "</DefineFontAlignZones >"})},
      {"a hint no version defines", 73, SwfBytes().U16(2).U8(0xC0),
       Lines({R"(    fontId="2")", R"(    csmTableHint="3" >)", "</DefineFontAlignZones >"})},
      {"name and copyright", 88, SwfBytes().U16(9).Str("Serif Bold").Str("(c) nobody"),
       Lines({R"(    fontId="9")", R"(    fontName="Serif Bold")", R"(    fontCopyright="(c) nobody" />)"})},
  };
  for (const ExtendedTagCase& c : cases) ExpectExtendedTag(c);
}

// A length of 2 GB or more has no end to bound the zone records to: they end
// with the file.
TEST(ExtendedFontTags, ZoneRecordsOfATagWithoutAnEndStopAtTheFileEnd) {
  SwfBytes movie;
  movie.TagHeader(73, 0x80000000u, true).U16(2).U8(0x00).Append(ZoneRecord({{0x3C00, 0x3C00}}, true, true));
  TestRun run(movie);
  run.cx.extended = true;
  run.InterpretNextTag();
  EXPECT_TRUE(SameText(run.Xml(), Lines({
                                      R"(<DefineFontAlignZones pos="0" size="-2147483648")",
                                      R"(    fontId="2")",
                                      R"(    csmTableHint="thin" >)",
                                      R"(<ZoneRecord numZoneData="1" zoneMaskY="true" zoneMaskX="true" >)",
                                      R"(<ZoneData alignmentCoordinate="1" range="1" />)",
                                      "</ZoneRecord >",
                                      "</DefineFontAlignZones >",
                                  })));
}

// Offsets out of order: a glyph whose end (the next offset, or the code table's)
// lies behind the reader gets no bytes, and the walk still comes out at the tags
// after the font.
TEST(ExtendedFontTags, GlyphOffsetsBehindTheReaderKeepTheWalkOnItsTags) {
  SwfBytes tags;
  tags.Tag(48, FontHead(1, 0x00, 0, "F").U16(2).U16(6).U16(0).U16(0).U8(0).U8(0).U16('a').U16('b'))
      .Tag(1, SwfBytes())
      .Tag(0, SwfBytes());
  TestRun run(tags);
  run.cx.extended = true;
  InterpretTagStream(run.cx);
  const std::string xml = run.Xml();
  EXPECT_NE(xml.find(R"(<ShowFrame pos=")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(<End pos=")"), std::string::npos) << xml;
}

// DefineFont4: the font data, whatever follows the name, goes to the next
// ".cff" file; a tag without data writes none and takes no number.
TEST(ExtendedFontTags, DefineFont4FontDataToASideFile) {
  TempDir dir;
  ExpectExtendedTag({"no font data", 91, SwfBytes().U16(8).U8(0xF8).Str("Empty"),
                     Lines({R"(    fontId="8")", R"(    fontName="Empty" />)"})},
                    dir.File("movie"));
  EXPECT_FALSE(FileExists(dir.File("movie_0.cff")));
  ExpectExtendedTag({"flags and data", 91, SwfBytes().U16(8).U8(0x07).Str("C").Chars("OTTO\x01\x02"),
                     Lines({R"(    fontId="8")", R"(    hasFontData="true")", R"(    italic="true")",
                            R"(    bold="true")", R"(    fontName="C")",
                            std::string("    fontDataFileName=\"").append(dir.File("movie_0.cff")).append("\" />")})},
                    dir.File("movie"));
  EXPECT_EQ(ReadFile(dir.File("movie_0.cff")), "OTTO\x01\x02");
}

// The font tags in a walk: the extended rows replace DefineFont2's and
// DefineFontInfo's classic rows only under -x, and the tag after each is intact.
TEST(ExtendedFontTags, ExtendedRowsReplaceTheClassicOnesOnlyUnderX) {
  SwfBytes tags;
  tags.Tag(13, SwfBytes().U16(3).Append(LengthPrefixedName("I")).U8(0).U8('a'))
      .Tag(75, FontHead(1, 0x00, 0, "C").U16(1000).U16(4))
      .Tag(1, SwfBytes())
      .Tag(0, SwfBytes());
  TestRun classic(tags);
  InterpretTagStream(classic.cx);
  const std::string classicXml = classic.Xml();
  EXPECT_NE(classicXml.find(R"(<DefineFontInfo    fontId="3")"), std::string::npos);
  EXPECT_EQ(classicXml.find("DefineFont3"), std::string::npos);
  TestRun extended(tags);
  extended.cx.extended = true;
  InterpretTagStream(extended.cx);
  const std::string xml = extended.Xml();
  EXPECT_NE(xml.find(R"(<DefineFontInfo pos="0" size="6")"), std::string::npos);
  EXPECT_NE(xml.find(R"(<DefineFont3 pos="8" size="10")"), std::string::npos);
  EXPECT_NE(xml.find(R"(<ShowFrame pos="20" size="0" />)"), std::string::npos);
  // The DefineFont3 claims 1000 glyphs in 4 bytes: its lists stop at its end, and
  // it counts as read past it.
  EXPECT_EQ(extended.cx.overrunTags, 1u);
}

}  // namespace
}  // namespace corvanta::test
