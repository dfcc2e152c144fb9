#include "text/define_font2.h"

#include <gtest/gtest.h>

#include "glyph_fixtures.h"
#include "support/test_run.h"
#include "tags/interpret_tag.h"

namespace corvanta::test {
namespace {

// Font id, flags, reserved byte, name.
SwfBytes Font2Head(std::uint16_t fontId, std::uint8_t flags, std::uint8_t reserved, std::string_view name) {
  SwfBytes b;
  b.U16(fontId).U8(flags).U8(reserved).U8(static_cast<std::uint8_t>(name.size())).Chars(name);
  return b;
}

// Ascent 900, descent -10, leading 40.
SwfBytes Metrics() { return SwfBytes().U16(900).U16(0xFFF6).U16(40); }

const std::string kMetricsXml = Lines({
    "<Layout",
    R"(    ascent="900")",
    R"(    descent="-10")",
    R"(    leading="40" >)",
});

const std::string kTwoRectsXml = Lines({
    R"(<Rect     nRectBits="11")",
    R"(    rect="0 550 0 400" />)",
    R"(<Rect     nRectBits="0")",
    R"(    rect="0 0 0 0" />)",
    "</Layout >",
});

// Each body is read to its last byte (there is no kerning data here), whatever the
// widths its flags choose.
TEST(DefineFont2, BodiesAndTheirLines) {
  struct Case {
    const char* name;
    SwfBytes body;
    std::string expected;
  };
  const Case cases[] = {
      {"no glyphs, no flags", Font2Head(3, 0x00, 0, "Font").U16(0).U16(0),
       Lines({R"(    fontId="3")", "", R"(    fontName="Font")", R"(    Offsets="" >)"})},
      {"bold and italic; the reserved byte and a quote in the name are copied as they are",
       Font2Head(3, 0x03, 0xFF, "Q\"t").U16(0).U16(0),
       Lines({R"(    fontId="3")", "", R"(    bold="true")", R"(    italic="true")", R"(    fontName="Q"t")",
              R"(    Offsets="" >)"})},
      {"every flag but layout, in table order; the code table offset takes 4 bytes",
       Font2Head(0xFFFF, 0x7F, 0, "").U16(0).U32(0xAAAAAAAA),
       Lines({R"(    fontId="-1")", "", R"(    bold="true")", R"(    italic="true")", R"(    wideCodes="true")",
              R"(    wideOffsets="true")", R"(    ansi="true")", R"(    Unicode="true")", R"(    ShiftJIS="true")",
              R"(    fontName="")", R"(    Offsets="" >)"})},
      {"wide offsets and wide codes with layout and two glyphs",
       Font2Head(5, 0x8C, 0, "W")
           .U16(2)
           .U32(12)
           .U32(0x80000000)
           .U32(30)
           .Append(EdgeGlyph())
           .Append(EmptyGlyph())
           .U16(0x41)
           .U16(0x3042)
           .Append(Metrics())
           .U16(500)
           .U16(0x8000)
           .Rect(11, 0, 550, 0, 400)
           .Rect(0, 0, 0, 0, 0),
       Lines({R"(    fontId="5")", "", R"(    wideCodes="true")", R"(    wideOffsets="true")",
              R"(    hasLayout="true")", R"(    fontName="W")", R"(    Offsets="12 -2147483648" >)"}) +
           kEdgeGlyphXml + kEmptyGlyphXml + kMetricsXml + Lines({R"(    advance="500 -32768 " >)"}) +
           kTwoRectsXml},
      {"narrow offsets and one-byte codes with layout and two glyphs",
       Font2Head(5, 0x80, 0, "N")
           .U16(2)
           .U16(6)
           .U16(40000)
           .U16(10)
           .Append(EmptyGlyph())
           .Append(EdgeGlyph())
           .U8(0x41)
           .U8(0x42)
           .Append(Metrics())
           .U16(1)
           .U16(2)
           .Rect(11, 0, 550, 0, 400)
           .Rect(0, 0, 0, 0, 0),
       Lines({R"(    fontId="5")", "", R"(    hasLayout="true")", R"(    fontName="N")",
              R"(    Offsets="6 -25536" >)"}) +
           kEmptyGlyphXml + kEdgeGlyphXml + kMetricsXml + Lines({R"(    advance="1 2 " >)"}) + kTwoRectsXml},
      {"layout without glyphs", Font2Head(5, 0x80, 0, "").U16(0).U16(0).Append(Metrics()),
       Lines({R"(    fontId="5")", "", R"(    hasLayout="true")", R"(    fontName="")", R"(    Offsets="" >)"}) +
           kMetricsXml + Lines({R"(    advance="" >)", "</Layout >"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRun run(c.body);
    TagHeader tag;
    tag.tagLength = static_cast<std::int32_t>(c.body.size());
    tag.tagEnd = tag.tagLength;
    WriteFont2(run.cx, tag);
    EXPECT_TRUE(SameText(run.Xml(), c.expected));
    EXPECT_EQ(run.cx.in.filePos, static_cast<std::int32_t>(c.body.size()));
  }
}

// The element around the body; the kerning data after the bounds is left to the
// skip, and lastId is not touched.
TEST(DefineFont2, ElementAndKerningLeftToTheSkip) {
  SwfBytes body = Font2Head(7, 0x80, 0, "K").U16(1).U16(4).U16(6).Append(EmptyGlyph()).U8(0x61);
  body.Append(Metrics()).U16(300).Rect(0, 0, 0, 0, 0).U16(1).Raw({0x61, 0x62, 0x10, 0x00});  // kerning
  SwfBytes tags;
  tags.Tag(48, body).Tag(1, SwfBytes()).Tag(0, SwfBytes());
  TestRun run(tags);
  run.cx.lastId = 99;
  InterpretTagStream(run.cx);
  EXPECT_TRUE(SameText(run.Xml(), Lines({
                                      R"(<DefineFont2  pos="0" size="30")",
                                      R"(    fontId="7")",
                                      "",
                                      R"(    hasLayout="true")",
                                      R"(    fontName="K")",
                                      R"(    Offsets="4" >)",
                                  }) + kEmptyGlyphXml +
                                      kMetricsXml +
                                      Lines({
                                          R"(    advance="300 " >)",
                                          R"(<Rect     nRectBits="0")",
                                          R"(    rect="0 0 0 0" />)",
                                          "</Layout >",
                                          "</DefineFont2 >",
                                          R"(<ShowFrame pos="32" />)",
                                      })));
  EXPECT_EQ(run.cx.lastId, 99);
}

}  // namespace
}  // namespace corvanta::test
