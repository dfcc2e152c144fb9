#include "shapes/styles.h"

#include <gtest/gtest.h>

#include "support/swf_records.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

constexpr std::uint8_t kMarker = 0xA5;

// A MATRIX with no group and no translation: seven zero bits.
SwfBytes EmptyMatrix() { return MatrixBits().Bytes(); }

// Runs the fill-style and then the line-style decoder over `arrays`, as a shape
// tag reads them, and checks that exactly the arrays were consumed.
struct ArraysRun {
  std::string xml;
  std::int32_t consumed = 0;
  std::uint16_t lastId = 0;
  std::uint8_t next = 0;
};

ArraysRun ReadArrays(const SwfBytes& arrays, ColourForm colours) {
  TestRun run(SwfBytes().Append(arrays).U8(kMarker));
  run.cx.lastId = 7;
  WriteFillStyles(run.cx, colours);
  WriteLineStyles(run.cx, colours);
  ArraysRun r;
  r.consumed = run.cx.in.filePos;
  r.lastId = run.cx.lastId;
  r.next = ReadUI8(run.cx.in);
  r.xml = run.Xml();
  return r;
}

TEST(Styles, ArrayCases) {
  struct Case {
    const char* name;
    ColourForm colours;
    SwfBytes arrays;
    std::string expected;
  };
  const Case cases[] = {
      {"solid red fill and a black line of width 20", ColourForm::kRgb,
       SwfBytes().U8(1).U8(0x00).Raw({255, 0, 0}).U8(1).U16(20).Raw({0, 0, 0}),
       Lines({R"(<SolidFill color="255 0 0" />)", R"(<LineStyle width="20")", R"(   color="0 0 0" />)"})},
      {"linear gradient from opaque red to opaque blue", ColourForm::kRgba,
       SwfBytes().U8(1).U8(0x10).Append(EmptyMatrix()).U8(2).U8(0).Raw({255, 0, 0, 255}).U8(255).Raw({0, 0, 255, 255}).U8(0),
       Lines({"<LinearGradient >", "<Matrix />", R"(<Gradient ratio="0")", R"(    color="255 0 0 255" />)",
              R"(<Gradient ratio="255")", R"(    color="0 0 255 255" />)", "</LinearGradient >"})},
      {"RGB form, as in glyph outlines", ColourForm::kRgb, SwfBytes().U8(1).U8(0x00).Raw({1, 2, 3}).U8(1).U16(1).Raw({4, 5, 6}),
       Lines({R"(<SolidFill color="1 2 3" />)", R"(<LineStyle width="1")", R"(   color="4 5 6" />)"})},
      {"RGB form, as in DefineShape2", ColourForm::kRgb, SwfBytes().U8(1).U8(0x00).Raw({1, 2, 3}).U8(1).U16(1).Raw({4, 5, 6}),
       Lines({R"(<SolidFill color="1 2 3" />)", R"(<LineStyle width="1")", R"(   color="4 5 6" />)"})},
      {"RGBA form, as in DefineShape3", ColourForm::kRgba, SwfBytes().U8(1).U8(0x00).Raw({1, 2, 3, 4}).U8(1).U16(1).Raw({5, 6, 7, 8}),
       Lines({R"(<SolidFill color="1 2 3 4" />)", R"(<LineStyle width="1")", R"(   color="5 6 7 8" />)"})},
      {"count 0 consumes one byte", ColourForm::kRgb, SwfBytes().U8(0).U8(0), ""},
      {"escape to an extended count of 0 consumes three bytes", ColourForm::kRgb, SwfBytes().U8(255).U16(0).U8(255).U16(0), ""},
      {"escape holds in the RGB form", ColourForm::kRgb,
       SwfBytes().U8(255).U16(2).U8(0x00).Raw({1, 2, 3}).U8(0x00).Raw({4, 5, 6}).U8(255).U16(1).U16(3).Raw({7, 8, 9}),
       Lines({R"(<SolidFill color="1 2 3" />)", R"(<SolidFill color="4 5 6" />)", R"(<LineStyle width="3")",
              R"(   color="7 8 9" />)"})},
      {"extended counts from 32768 read no style", ColourForm::kRgba, SwfBytes().U8(255).U16(40000).U8(255).U16(32768), ""},
      {"unknown fill type consumes only its type byte", ColourForm::kRgb, SwfBytes().U8(2).U8(0x13).U8(0x00).Raw({1, 2, 3}).U8(0),
       Lines({R"(<SolidFill color="1 2 3" />)"})},
      {"gradient without records", ColourForm::kRgb, SwfBytes().U8(1).U8(0x12).Append(EmptyMatrix()).U8(0).U8(0),
       Lines({"<RadialGradient >", "<Matrix />", "</RadialGradient >"})},
      {"radial gradient in RGB after a matrix that leaves bits", ColourForm::kRgb,
       SwfBytes().U8(1).U8(0x12).Bits(0, 1).Bits(0, 1).Bits(4, 5).Bits(3, 4).Bits(15, 4).Bits(1, 1)
           .U8(1).U8(128).Raw({10, 11, 12}).U8(0),
       Lines({"<RadialGradient >", "<Matrix", R"(    nTransBits="4" transX="3" transY="15" />)",
              R"(<Gradient ratio="128")", R"(    color="10 11 12" />)", "</RadialGradient >"})},
      {"tiled and clipped bitmaps; identifiers are signed and leave lastId alone", ColourForm::kRgb,
       SwfBytes().U8(2).U8(0x40).U16(65535).Append(EmptyMatrix()).U8(0x41).U16(9)
           .Bits(1, 1).Bits(3, 5).Bits(1, 3).Bits(2, 3).Bits(0, 1).Bits(0, 5).U8(0),
       Lines({R"(<TiledBitmap bitmapId="-1" >)", "<Matrix />", "</TiledBitmap >", R"(<ClippedBitmap bitmapId="9" >)",
              "<Matrix", R"(    nScaleBits="3" scaleX="1" scaleY="2" />)", "</ClippedBitmap >"})},
      {"line width from 32768 is negative", ColourForm::kRgb, SwfBytes().U8(0).U8(1).U16(32768).Raw({1, 2, 3}),
       Lines({R"(<LineStyle width="-32768")", R"(   color="1 2 3" />)"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ArraysRun r = ReadArrays(c.arrays, c.colours);
    EXPECT_TRUE(SameText(r.xml, c.expected));
    EXPECT_EQ(r.consumed, static_cast<std::int32_t>(c.arrays.size()));
    EXPECT_EQ(r.next, kMarker);
    EXPECT_EQ(r.lastId, 7);
  }
}

TEST(Styles, ExtendedCountOf300LineStyles) {
  SwfBytes arrays = SwfBytes().U8(0).U8(255).U16(300);
  for (int i = 0; i < 300; ++i) arrays.U16(static_cast<std::uint16_t>(i)).Raw({1, 2, 3});
  const ArraysRun r = ReadArrays(arrays, ColourForm::kRgb);
  EXPECT_EQ(r.consumed, static_cast<std::int32_t>(arrays.size()));
  EXPECT_EQ(r.next, kMarker);
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    expected += Lines({"<LineStyle width=\"" + std::to_string(i) + "\"", R"(   color="1 2 3" />)"});
  }
  EXPECT_TRUE(SameText(r.xml, expected));
}

// The gradient count has no escape: 255 means 255 records.
TEST(Styles, GradientCountIsTheWholeByte) {
  SwfBytes gradient = SwfBytes().U8(255);
  for (int i = 0; i < 255; ++i) gradient.U8(static_cast<std::uint8_t>(i)).Raw({0, 0, 0});
  TestRun run(SwfBytes().Append(gradient).U8(kMarker));
  WriteGradient(run.cx, ColourForm::kRgb);
  EXPECT_EQ(run.cx.in.filePos, static_cast<std::int32_t>(gradient.size()));
  EXPECT_EQ(ReadUI8(run.cx.in), kMarker);
  std::string expected;
  for (int i = 0; i < 255; ++i) {
    expected += Lines({"<Gradient ratio=\"" + std::to_string(i) + "\"", R"(    color="0 0 0" />)"});
  }
  EXPECT_TRUE(SameText(run.Xml(), expected));
}

}  // namespace
}  // namespace corvanta::test
