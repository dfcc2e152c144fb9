// Runs the built converter on a movie with a font, a static text and a text field,
// and compares the whole document byte for byte.
#include <gtest/gtest.h>

#include "support/binary_run.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

const std::string kBinary = CORVANTA_BINARY;

// Font 1 with one glyph (a move-to and one vertical edge), text 2 in that font,
// text field 3 with a font, a border, a layout block and an initial text.
std::vector<std::uint8_t> TextMovie() {
  SwfBytes glyph;
  glyph.U8(0x10);
  glyph.Bits(0, 1).Bits(0b00101, 5).Bits(4, 5).Bits(3, 4).Bits(0, 4).Bits(1, 1);  // move-to, fill style 1
  glyph.Bits(1, 1).Bits(1, 1).Bits(6, 4).Bits(0, 1).Bits(1, 1).Bits(200, 8);      // vertical edge
  glyph.Bits(0, 1).Bits(0, 5);                                                    // end record
  SwfBytes font;
  font.U16(1).U16(2).Append(glyph);

  SwfBytes text;
  text.U16(2).Rect(11, 0, 400, 0, 300).U8(0);                 // bounds, empty MATRIX
  text.U8(1).U8(8);                                           // glyph and advance bits
  text.U8(0x88).U16(1).U16(240);                              // font 1, height 240
  text.U8(2).Bits(0, 1).Bits(200, 8).Bits(0, 1).Bits(56, 8);  // two glyphs
  text.U8(0);

  SwfBytes field;
  field.U16(3).Rect(11, 0, 400, 0, 300).U16(0x2881);  // font, initial text, border, layout
  field.U16(1).U16(240).U8(1).U16(0).U16(0).U16(0).U16(20);
  field.Str("name").Str("Hi \"you\"");

  SwfBytes tags;
  tags.Tag(10, font).Tag(11, text).Tag(37, field).Tag(1, SwfBytes()).Tag(0, SwfBytes());
  return Movie(tags, 5);
}

TEST(TextE2E, FontTextAndFieldDocument) {
  TempDir dir;
  const std::vector<std::uint8_t> movie = TextMovie();
  WriteFile(dir.File("text.swf"), movie);
  const BinaryResult r = RunBinary(kBinary, dir.path(), {"text.swf"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(SameText(ReadFile(dir.File("text.xml")),
                       Lines({
                           R"(<?xml version="1.0" encoding="UTF-8" ?>)",
                           R"(<!DOCTYPE swffile SYSTEM "swffile.dtd">)",
                           R"(<swffile version="5">)",
                           "<header",
                           "    size=\"" + std::to_string(movie.size()) + "\"",
                           R"(    nRectBits="11")",
                           R"(    rect="0 550 0 400")",
                           R"(    frameRate="12.000")",
                           R"(    frameCount="1" />)",
                           R"(<frame         pos="19" >)",
                           R"(<DefineFont   pos="19" size="11")",
                           R"(    fontId="1")",
                           R"(    numGlyphs="1")",
                           R"(    Offsets="2" >)",
                           "<Shape  >",
                           R"(<NumBits numFillBits="1" numLineBits="0" />)",
                           "<ShapeInfo ",
                           R"(    numMoveBits="4")",
                           R"(    deltaX="3")",
                           R"(    deltaY="0")",
                           R"(    fillStyle1="1" />)",
                           R"(<StraightEdge  numEdgeBits="8")",
                           R"(    deltaY="200" />)",
                           "</Shape >",
                           "</DefineFont >",
                           R"(<DefineText   pos="32" size="22")",
                           R"(    textId="2")",
                           R"(    nRectBits="11")",
                           R"(    rect="0 400 0 300" >)",
                           "<Matrix />",
                           R"(<TextRecords  glyphBits="1" advanceBits="8" >)",
                           R"(<TextChangeRecord flags="8" fontId="1"    height="240" />)",
                           "<GlyphRecord >",
                           R"(<Glyph  index="0" advance="200" />)",
                           R"(<Glyph  index="0" advance="56" />)",
                           "</GlyphRecord >",
                           "</TextRecords >",
                           "</DefineText >",
                           R"(<DefineTextField pos="56" size="38")",
                           R"(    textId="3")",
                           R"(    nRectBits="11")",
                           R"(    rect="0 400 0 300")",
                           R"(    fontId="1" fontHeight="240")",
                           R"(    border="true")",
                           R"(    align="1")",
                           R"(    leftMargin="0"    rightMargin="0")",
                           R"(    indent="0"    leading="20")",
                           R"(    variable="name")",
                           R"(    initialText="Hi "you"" />)",
                           "</frame >",
                           R"(<ShowFrame pos="96" />)",
                           "</swffile>",
                       })));
}

}  // namespace
}  // namespace corvanta::test
