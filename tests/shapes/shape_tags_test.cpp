#include "shapes/shape_tags.h"

#include <gtest/gtest.h>

#include "support/test_run.h"
#include "tags/interpret_tag.h"

namespace corvanta::test {
namespace {

// Identifier, 7-bit bounds, one solid fill, one line style of width 20 and a SHAPE
// of a move-to with fill style 1 and one horizontal edge. `color` and `black` are
// the fill and line colours (three bytes, or four in a DefineShape3).
SwfBytes ShapeBody(std::uint16_t id, std::initializer_list<std::uint8_t> color,
                   std::initializer_list<std::uint8_t> black) {
  SwfBytes b = SwfBytes().U16(id).Rect(7, 0, 40, 0, 40);
  b.U8(1).U8(0x00).Raw(color).U8(1).U16(20).Raw(black);
  b.U8(0x11).Bits(0, 1).Bits(5, 5).Bits(4, 5).Bits(1, 4).Bits(2, 4).Bits(1, 1);
  b.Bits(1, 1).Bits(1, 1).Bits(2, 4).Bits(0, 1).Bits(0, 1).Bits(5, 4);
  return b.Bits(0, 1).Bits(0, 5);
}

std::string ShapeXml(std::string_view firstLine, std::string_view shapeId, std::string_view fill,
                     std::string_view lineColor, std::string_view closing) {
  return Lines({firstLine, shapeId, R"(    nRectBits="7")", R"(    rect="0 40 0 40" >)", fill,
                R"(<LineStyle width="20")", lineColor, "<Shape  >", R"(<NumBits numFillBits="1" numLineBits="1" />)",
                "<ShapeInfo ", R"(    numMoveBits="4")", R"(    deltaX="1")", R"(    deltaY="2")",
                R"(    fillStyle1="1" />)", R"(<StraightEdge  numEdgeBits="4")", R"(    deltaX="5" />)", "</Shape >",
                closing});
}

// The same solid fill in each shape tag: three colour numbers, four in DefineShape3.
TEST(ShapeTags, DefineShapeByCode) {
  struct Case {
    std::uint16_t code;
    SwfBytes body;
    std::uint16_t lastId;
    std::string expected;
  };
  const Case cases[] = {
      {2, ShapeBody(1, {255, 0, 0}, {0, 0, 0}), 1,
       ShapeXml(R"(<DefineShape   pos="0" size="24")", R"(    shapeId="1")", R"(<SolidFill color="255 0 0" />)",
                R"(   color="0 0 0" />)", "</DefineShape >")},
      {22, ShapeBody(1, {255, 0, 0}, {0, 0, 0}), 1,
       ShapeXml(R"(<DefineShape2  pos="0" size="24")", R"(    shapeId="1")", R"(<SolidFill color="255 0 0" />)",
                R"(   color="0 0 0" />)", "</DefineShape2 >")},
      {32, ShapeBody(65535, {255, 0, 0, 128}, {0, 0, 0, 255}), 65535,
       ShapeXml(R"(<DefineShape3  pos="0" size="26")", R"(    shapeId="-1")", R"(<SolidFill color="255 0 0 128" />)",
                R"(   color="0 0 0 255" />)", "</DefineShape3 >")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TestRun run(SwfBytes().Tag(c.code, c.body));
    run.InterpretNextTag();
    EXPECT_TRUE(SameText(run.Xml(), c.expected));
    EXPECT_EQ(run.cx.in.filePos, static_cast<std::int32_t>(2 + c.body.size()));
    EXPECT_EQ(run.cx.lastId, c.lastId);
  }
}

TEST(ShapeTags, BytesAfterTheShapeAreSkipped) {
  const SwfBytes body = ShapeBody(1, {255, 0, 0}, {0, 0, 0}).Fill(3, 0xFF);
  const std::string xml = ConvertTags(SwfBytes().Tag(2, body).Tag(1, SwfBytes()).Tag(0, SwfBytes()));
  EXPECT_TRUE(SameText(xml, ShapeXml(R"(<DefineShape   pos="0" size="27")", R"(    shapeId="1")",
                                     R"(<SolidFill color="255 0 0" />)", R"(   color="0 0 0" />)", "</DefineShape >") +
                                Lines({R"(<ShowFrame pos="29" />)"})));
}

// The edges (here bytes that would decode as styles and records) are never read,
// and the 32-bit offset is read without being written.
TEST(ShapeTags, DefineMorphShapeStopsAfterItsStyles) {
  struct Case {
    const char* name;
    SwfBytes body;
    std::uint16_t lastId;
    std::string expected;
  };
  const Case cases[] = {
      {"one fill and one line style",
       SwfBytes().U16(5).Rect(4, 1, 2, 3, 4).Rect(4, 5, 6, 7, 8).U32(0x12345678).U8(1).U8(0x00).Raw({1, 2, 3, 4})
           .U8(1).U16(10).Raw({5, 6, 7, 8}).Fill(6, 0xFF),
       5,
       Lines({R"(<DefineMorphShape pos="0" size="31" characterId="5" >)", "<ShapeBounds1", R"(    nRectBits="4")",
              R"(    rect="1 2 3 4" />)", "<ShapeBounds2", R"(    nRectBits="4")", R"(    rect="5 6 7 8" />)",
              R"(<SolidFill color="1 2 3 4" />)", R"(<LineStyle width="10")", R"(   color="5 6 7 8" />)",
              R"(<Edges1 status="not finished" />)", R"(<Edges2 status="not finished" />)", "</DefineMorphShape >",
              R"(<ShowFrame pos="33" />)"})},
      {"empty style arrays",
       SwfBytes().U16(65535).Rect(4, 1, 2, 3, 4).Rect(4, 5, 6, 7, 8).U32(0x12345678).U8(0).U8(0)
           .Raw({1, 0x00, 9, 9, 9, 9}),
       65535,
       Lines({R"(<DefineMorphShape pos="0" size="20" characterId="-1" >)", "<ShapeBounds1", R"(    nRectBits="4")",
              R"(    rect="1 2 3 4" />)", "<ShapeBounds2", R"(    nRectBits="4")", R"(    rect="5 6 7 8" />)",
              R"(<Edges1 status="not finished" />)", R"(<Edges2 status="not finished" />)", "</DefineMorphShape >",
              R"(<ShowFrame pos="22" />)"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRun run(SwfBytes().Tag(46, c.body).Tag(1, SwfBytes()).Tag(0, SwfBytes()));
    InterpretTagStream(run.cx);
    EXPECT_TRUE(SameText(run.Xml(), c.expected));
    EXPECT_EQ(run.cx.lastId, c.lastId);
  }
}

}  // namespace
}  // namespace corvanta::test
