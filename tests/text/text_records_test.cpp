#include "text/text_records.h"

#include <gtest/gtest.h>

#include "support/test_run.h"

namespace corvanta::test {
namespace {

// Every kind of record in one list. The padding bits after the MATRIX and after
// each glyph record are ones, so an entry that did not start at a fresh byte
// would pick them up.
TEST(DefineText, RecordsOfEveryKind) {
  SwfBytes body;
  body.U16(7).Rect(11, 0, 550, 0, 400);
  body.Bits(0, 1).Bits(0, 1).Bits(8, 5).Bits(20, 8).Bits(30, 8).Bits(1, 1);  // MATRIX, one padding bit
  body.U8(6).U8(9);                                                           // glyph and advance bits
  body.U8(0x8C).U16(1).Raw({255, 0, 0}).U16(240);                             // font, colour, height
  body.U8(2).Bits(3, 6).Bits(507, 9).Bits(63, 6).Bits(100, 9).Bits(0b11, 2);   // two glyphs
  body.U8(1).Bits(5, 6).Bits(7, 9).Bits(1, 1);                                // one glyph
  body.U8(0x80);                                                              // no fields
  body.U8(0x83).U16(0xFFFF).U16(12);                                          // x, then y offset
  body.U8(0x92).U16(30);                                                      // y offset, bit 0x10
  body.U8(0x89).U16(2).U16(5).U16(100);                                       // font, x offset, height
  body.U8(0);
  TestRun run(SwfBytes().Tag(11, body));
  run.InterpretNextTag();
  EXPECT_TRUE(SameText(run.Xml(), Lines({
                                      R"(<DefineText   pos="0" size="47")",
                                      R"(    textId="7")",
                                      R"(    nRectBits="11")",
                                      R"(    rect="0 550 0 400" >)",
                                      "<Matrix",
                                      R"(    nTransBits="8" transX="20" transY="30" />)",
                                      R"(<TextRecords  glyphBits="6" advanceBits="9" >)",
                                      R"(<TextChangeRecord flags="12" fontId="1")",
                                      R"(    color="255 0 0"    height="240" />)",
                                      "<GlyphRecord >",
                                      R"(<Glyph  index="3" advance="507" />)",
                                      R"(<Glyph  index="63" advance="100" />)",
                                      "</GlyphRecord >",
                                      "<GlyphRecord >",
                                      R"(<Glyph  index="5" advance="7" />)",
                                      "</GlyphRecord >",
                                      R"(<TextChangeRecord flags="0" />)",
                                      R"(<TextChangeRecord flags="3")",
                                      R"(    xOffset="-1")",
                                      R"(    yOffset="12" />)",
                                      R"(<TextChangeRecord flags="18")",
                                      R"(    yOffset="30" />)",
                                      R"(<TextChangeRecord flags="9" fontId="2")",
                                      R"(    xOffset="5"    height="100" />)",
                                      "</TextRecords >",
                                      "</DefineText >",
                                  })));
  EXPECT_EQ(run.cx.in.filePos, 49);
  EXPECT_EQ(run.cx.lastId, 7);
}

// Glyph entries of no bits read nothing: the record after them starts at the
// byte after the glyph count.
TEST(DefineText, GlyphEntriesOfWidthZero) {
  SwfBytes body;
  body.U16(7).Rect(11, 0, 550, 0, 400);
  body.Bits(0, 1).Bits(0, 1).Bits(8, 5).Bits(20, 8).Bits(30, 8).Bits(1, 1);  // MATRIX, one padding bit
  body.U8(0).U8(0);                                                           // glyph and advance bits
  body.U8(2);                                                                 // two glyphs of no bits
  body.U8(0x81).U16(9);                                                       // x offset
  body.U8(0);
  TestRun run(SwfBytes().Tag(11, body));
  run.InterpretNextTag();
  EXPECT_TRUE(SameText(run.Xml(), Lines({
                                      R"(<DefineText   pos="0" size="19")",
                                      R"(    textId="7")",
                                      R"(    nRectBits="11")",
                                      R"(    rect="0 550 0 400" >)",
                                      "<Matrix",
                                      R"(    nTransBits="8" transX="20" transY="30" />)",
                                      R"(<TextRecords  glyphBits="0" advanceBits="0" >)",
                                      "<GlyphRecord >",
                                      R"(<Glyph  index="0" advance="0" />)",
                                      R"(<Glyph  index="0" advance="0" />)",
                                      "</GlyphRecord >",
                                      R"(<TextChangeRecord flags="1")",
                                      R"(    xOffset="9" />)",
                                      "</TextRecords >",
                                      "</DefineText >",
                                  })));
  EXPECT_EQ(run.cx.overrunTags, 0u);
}

TEST(TextRecords, ListOfOnlyTheEndByte) {
  TestRun run(SwfBytes().U8(1).U8(2).U8(0).U8(0xFF));
  WriteTextRecords(run.cx);
  EXPECT_EQ(run.Xml(), Lines({R"(<TextRecords  glyphBits="1" advanceBits="2" >)", "</TextRecords >"}));
  EXPECT_EQ(run.cx.in.filePos, 3);
}

// A record byte of 127 holds 127 entries; with no index bits every index is 0.
TEST(TextRecords, FullGlyphRecordWithoutIndexBits) {
  SwfBytes bytes;
  bytes.U8(0).U8(4).U8(127);
  std::string expected = Lines({R"(<TextRecords  glyphBits="0" advanceBits="4" >)", "<GlyphRecord >"});
  for (int i = 0; i < 127; ++i) {
    bytes.Bits(static_cast<std::uint32_t>(i % 16), 4);
    expected += Lines({"<Glyph  index=\"0\" advance=\"" + std::to_string(i % 16) + "\" />"});
  }
  bytes.U8(0);
  expected += Lines({"</GlyphRecord >", "</TextRecords >"});
  TestRun run(bytes);
  WriteTextRecords(run.cx);
  EXPECT_TRUE(SameText(run.Xml(), expected));
  EXPECT_EQ(run.cx.in.filePos, static_cast<std::int32_t>(bytes.size()));
}

// A list whose end byte is missing from a truncated file still ends, at the end
// of the file.
TEST(TextRecords, TruncatedListEndsAtTheEndOfTheFile) {
  SwfBytes tags;
  tags.TagHeader(11, 40).U16(1).Rect(0, 0, 0, 0, 0).U8(0).U8(8).U8(8).U8(1).U8(4).U8(6);
  TestRun run(tags);
  run.InterpretNextTag();
  EXPECT_TRUE(SameText(run.Xml(), Lines({
                                      R"(<DefineText   pos="0" size="40")",
                                      R"(    textId="1")",
                                      R"(    nRectBits="0")",
                                      R"(    rect="0 0 0 0" >)",
                                      "<Matrix />",
                                      R"(<TextRecords  glyphBits="8" advanceBits="8" >)",
                                      "<GlyphRecord >",
                                      R"(<Glyph  index="4" advance="6" />)",
                                      "</GlyphRecord >",
                                      "</TextRecords >",
                                      "</DefineText >",
                                  })));
}

}  // namespace
}  // namespace corvanta::test
