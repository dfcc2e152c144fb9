// The placement tags of the extended mode: every flag and field of PlaceObject2
// and PlaceObject3, the colour transform with alpha, clip actions read inside
// their sizes, every filter kind, blend modes by name, and values no version
// defines written as numbers.
#include "display/extended_place_tags.h"

#include <gtest/gtest.h>

#include "support/extended_run.h"
#include "support/display_shape_records.h"

namespace corvanta::test {
namespace {

const MatrixFields kScaled{.scaleBits = 18, .scaleX = 0x18000, .scaleY = -0x8000, .translateBits = 10,
                           .translateX = -200, .translateY = 300};
const MatrixFields kRotated{.rotateBits = 18, .rotateSkew0 = 0x10000, .rotateSkew1 = -0x10000};
const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 128};

SwfBytes PlaceObject2(std::uint8_t flags) { return SwfBytes().U8(flags).U16(5); }

TEST(ExtendedPlaceTags, PlaceObject2) {
  SwfBytes transforms = PlaceObject2(0x0E).U16(9);
  CXFORMWITHALPHA(MATRIX(transforms, kScaled), 10, {256, -128, 0, 255}, {-512, 511, 1, -1});
  SwfBytes named = PlaceObject2(0x71).U16(40000).Str("a<b").U16(65535);
  SwfBytes rotated = PlaceObject2(0x04);
  MATRIX(rotated, kRotated);
  // Clip actions: the first event's action list runs past its size (no end code
  // inside it) and is cut there; the second has a key code.
  SwfBytes clip = PlaceObject2(0x80);
  CLIPEVENTFLAGS(clip.U16(0), kClipEventLoad | kClipEventEnterFrame | kClipEventKeyPress | kClipEventDragOut);
  CLIPEVENTFLAGS(clip, kClipEventLoad | kClipEventEnterFrame).U32(1).U8(0x06);
  CLIPEVENTFLAGS(clip, kClipEventKeyPress | kClipEventDragOut).U32(3).U8(32).Raw({0x07, 0x00});
  CLIPEVENTFLAGS(clip, 0);
  // An event size of 4 GB ends at the tag's end.
  SwfBytes huge = PlaceObject2(0x80);
  CLIPEVENTFLAGS(huge.U16(0), kClipEventPress);
  CLIPEVENTFLAGS(huge, kClipEventPress).U32(0xFFFFFFFFu).Raw({0x06, 0x00});
  // A version 5 movie: two bytes of event flags.
  SwfBytes clip5 = PlaceObject2(0x80);
  clip5.U16(0).Raw({0x80, 0x04}).Raw({0x00, 0x04}).U32(1).U8(0x00).U16(0);
  const ExtendedCase cases[] = {
      {"flags 00: depth only, closed", 26, PlaceObject2(0x00),
       Lines({R"(<PlaceObject2 pos="0" size="3")", R"(    depth="5" />)", R"(<ShowFrame pos="5" size="0" />)", R"(<End pos="7" size="0" />)"})},
      {"matrix and colour transform with alpha, signed and fixed-point", 26, transforms,
       Lines({R"(<PlaceObject2 pos="0" size="25")", R"(    placeFlagHasColorTransform="true")",
              R"(    placeFlagHasMatrix="true")", R"(    placeFlagHasCharacter="true")", R"(    depth="5")",
              R"(    characterId="9" >)",
              R"(<Matrix nScaleBits="18" scaleX="1.5" scaleY="-0.5" nTranslateBits="10" translateX="-200" translateY="300" />)",
              R"(<CxformWithAlpha nBits="10" redMultTerm="256" greenMultTerm="-128" blueMultTerm="0" alphaMultTerm="255" redAddTerm="-512" greenAddTerm="511" blueAddTerm="1" alphaAddTerm="-1" />)",
              "</PlaceObject2 >", R"(<ShowFrame pos="27" size="0" />)", R"(<End pos="29" size="0" />)"})},
      {"rotation terms", 26, rotated,
       Lines({R"(<PlaceObject2 pos="0" size="9")", R"(    placeFlagHasMatrix="true")", R"(    depth="5" >)",
              R"(<Matrix nRotateBits="18" rotateSkew0="1" rotateSkew1="-1" nTranslateBits="0" translateX="0" translateY="0" />)",
              "</PlaceObject2 >", R"(<ShowFrame pos="11" size="0" />)", R"(<End pos="13" size="0" />)"})},
      {"ratio, name escaped as a movie string, clip depth, move", 26, named,
       Lines({R"(<PlaceObject2 pos="0" size="11")", R"(    placeFlagHasClipDepth="true")",
              R"(    placeFlagHasName="true")", R"(    placeFlagHasRatio="true")", R"(    placeFlagMove="true")",
              R"(    depth="5")", R"(    ratio="40000")", R"(    name="a<b")", R"(    clipDepth="65535" />)",
              R"(<ShowFrame pos="13" size="0" />)", R"(<End pos="15" size="0" />)"})},
      {"a name without its terminator ends at the tag's end", 26, PlaceObject2(0x20).Raw({'a', 'b'}),
       Lines({R"(<PlaceObject2 pos="0" size="5")", R"(    placeFlagHasName="true")", R"(    depth="5")",
              R"(    name="ab" />)", R"(<ShowFrame pos="7" size="0" />)", R"(<End pos="9" size="0" />)"}),
       6, true},
      {"clip actions: events by name, key code, each list inside its size", 26, clip,
       Lines({R"(<PlaceObject2 pos="0" size="33")", R"(    placeFlagHasClipActions="true")", R"(    depth="5" >)",
              R"(<ClipActions allEventFlags="enterFrame load keyPress dragOut" >)", "<ClipActionRecord",
              R"(    eventFlags="enterFrame load")", R"(    actionRecordSize="1" >)", R"(<Play offset="0" />)",
              "</ClipActionRecord >", "<ClipActionRecord", R"(    eventFlags="keyPress dragOut")",
              R"(    actionRecordSize="3")", R"(    keyCode="32" >)", R"(<Stop offset="0" />)", "</ClipActionRecord >",
              "</ClipActions >", "</PlaceObject2 >", R"(<ShowFrame pos="35" size="0" />)", R"(<End pos="37" size="0" />)"})},
      {"an event size of 4 GB ends at the tag's end", 26, huge,
       Lines({R"(<PlaceObject2 pos="0" size="19")", R"(    placeFlagHasClipActions="true")", R"(    depth="5" >)",
              R"(<ClipActions allEventFlags="press" >)", "<ClipActionRecord", R"(    eventFlags="press")",
              R"(    actionRecordSize="4294967295" >)", R"(<Play offset="0" />)", "</ClipActionRecord >",
              "</ClipActions >", "</PlaceObject2 >", R"(<ShowFrame pos="21" size="0" />)", R"(<End pos="23" size="0" />)"}),
       6, true},
      {"version 5: two bytes of event flags", 26, clip5,
       Lines({R"(<PlaceObject2 pos="0" size="16")", R"(    placeFlagHasClipActions="true")", R"(    depth="5" >)",
              R"(<ClipActions allEventFlags="keyUp press" >)", "<ClipActionRecord",
              R"(    eventFlags="press")", R"(    actionRecordSize="1" >)", "</ClipActionRecord >",
              "</ClipActions >", "</PlaceObject2 >", R"(<ShowFrame pos="18" size="0" />)", R"(<End pos="20" size="0" />)"}),
       5},
  };
  RunExtendedCases(std::begin(cases), std::end(cases));
}

SwfBytes PlaceObject3(std::uint8_t first, std::uint8_t second) { return SwfBytes().U8(first).U8(second).U16(2); }

// One filter in a PlaceObject3's list.
SwfBytes WithFilter(const SwfBytes& filter) {
  return PlaceObject3(0x00, 0x01).U8(1).Append(filter);
}

TEST(ExtendedPlaceTags, PlaceObject3) {
  SwfBytes every = PlaceObject3(0x02, 0x7E).Str("my.Clip").U16(4);
  every.U8(14).U8(3).U8(0);
  RGBA(every, kBlue);
  SwfBytes unknown = PlaceObject3(0x80, 0x03).U8(2);
  BlurFilter(unknown, 0x8000, 0x10000, 31);
  unknown.U8(200).Fill(6, 0xFF);
  const ExtendedCase cases[] = {
      {"class name, blend mode, bitmap cache, visible, background colour", 70, every,
       Lines({R"(<PlaceObject3 pos="0" size="21")", R"(    placeFlagHasCharacter="true")",
              R"(    placeFlagOpaqueBackground="true")", R"(    placeFlagHasVisible="true")",
              R"(    placeFlagHasImage="true")", R"(    placeFlagHasClassName="true")",
              R"(    placeFlagHasCacheAsBitmap="true")", R"(    placeFlagHasBlendMode="true")", R"(    depth="2")",
              R"(    className="my.Clip")", R"(    characterId="4" >)", R"(<BlendMode blendMode="hardlight" />)",
              R"(<BitmapCache bitmapCache="3" />)", R"(<Visible visible="0" />)"
              , R"(<BackgroundColor backgroundColor="0 0 255 128" />)",
              "</PlaceObject3 >", R"(<ShowFrame pos="23" size="0" />)", R"(<End pos="25" size="0" />)"})},
      {"the image flag with a character holds no class name; the reserved bit is skipped", 70,
       PlaceObject3(0x02, 0x90).U16(4),
       Lines({R"(<PlaceObject3 pos="0" size="6")", R"(    placeFlagHasCharacter="true")",
              R"(    placeFlagHasImage="true")", R"(    depth="2")", R"(    characterId="4" />)",
              R"(<ShowFrame pos="8" size="0" />)", R"(<End pos="10" size="0" />)"})},
      {"a blend mode no version defines is its number", 70, PlaceObject3(0x00, 0x02).U8(15),
       Lines({R"(<PlaceObject3 pos="0" size="5")", R"(    placeFlagHasBlendMode="true")", R"(    depth="2" >)",
              R"(<BlendMode blendMode="15" />)", "</PlaceObject3 >", R"(<ShowFrame pos="7" size="0" />)", R"(<End pos="9" size="0" />)"})},
      {"a filter kind no version defines ends the tag's decoding", 70, unknown,
       Lines({R"(<PlaceObject3 pos="0" size="22")", R"(    placeFlagHasClipActions="true")",
              R"(    placeFlagHasBlendMode="true")", R"(    placeFlagHasFilterList="true")", R"(    depth="2" >)",
              R"(<SurfaceFilterList numberOfFilters="2" >)", "<BlurFilter", R"(    blurX="0.5")",
              R"(    blurY="1")", R"(    passes="31" />)", R"(<Filter filterId="200" />)", "</SurfaceFilterList >",
              "</PlaceObject3 >", R"(<ShowFrame pos="24" size="0" />)", R"(<End pos="26" size="0" />)"})},
  };
  RunExtendedCases(std::begin(cases), std::end(cases));
}

// Every filter kind with every field, flags set and clear.
TEST(ExtendedPlaceTags, Filters) {
  SwfBytes dropShadow, blur, glow, bevel, gradientGlow, convolution, colorMatrix, gradientBevel;
  DropShadowFilter(dropShadow, kRed, 0x48000, -0x10000, 0xC90F, 0x30000, 0x180, true, true, false, 5);
  BlurFilter(blur, 0x10000, 0x28000, 3);
  GlowFilter(glow, kBlue, 0x60000, 0x60000, -0x100, false, false, true, 1);
  BevelFilter(bevel, kRed, kBlue, 0x40000, 0x40000, 0x8000, -0x40000, 0x100, true, true, true, true, 15);
  GradientFilter(gradientGlow, 4, {{0, kRed}, {255, kBlue}}, 0x10000, 0x20000, 0, 0x8000, 0x200, false, true,
                 false, false, 2);
  ConvolutionFilter(convolution, 2, 2, 4.0f, -0.25f, {1.0f, 0.5f, -1.5f, 1e20f}, kBlue, false, true);
  colorMatrix = SwfBytes();
  ColorMatrixFilter(colorMatrix, {1, 0, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, -0.125f});
  GradientFilter(gradientBevel, 7, {{16, kBlue}}, 0x10000, 0x10000, 0x10000, 0x10000, 0x100, true, false, false,
                 true, 1);
  auto expect = [](std::initializer_list<std::string_view> filter, int size) {
    std::vector<std::string_view> lines = {"", R"(    placeFlagHasFilterList="true")", R"(    depth="2" >)",
                                           R"(<SurfaceFilterList numberOfFilters="1" >)"};
    lines.insert(lines.end(), filter.begin(), filter.end());
    std::string text;
    const std::string head = "<PlaceObject3 pos=\"0\" size=\"" + std::to_string(size) + "\"";
    text += head + "\r\n";
    for (std::size_t i = 1; i < lines.size(); ++i) text += std::string(lines[i]) + "\r\n";
    const int next = size + (size < 63 ? 2 : 6);
    text += "</SurfaceFilterList >\r\n</PlaceObject3 >\r\n<ShowFrame pos=\"" + std::to_string(next) +
            "\" size=\"0\" />\r\n<End pos=\"" + std::to_string(next + 2) + "\" size=\"0\" />\r\n";
    return text;
  };
  const ExtendedCase cases[] = {
      {"DropShadowFilter", 70, WithFilter(dropShadow),
       expect({"<DropShadowFilter", R"(    dropShadowColor="255 0 0 255")", R"(    blurX="4.5")", R"(    blurY="-1")",
               R"(    angle="0.7853851318359375")", R"(    distance="3")", R"(    strength="1.5")",
               R"(    innerShadow="true")", R"(    knockout="true")", R"(    passes="5" />)"},
              29)},
      {"BlurFilter", 70, WithFilter(blur),
       expect({"<BlurFilter", R"(    blurX="1")", R"(    blurY="2.5")", R"(    passes="3" />)"}, 15)},
      {"GlowFilter", 70, WithFilter(glow),
       expect({"<GlowFilter", R"(    glowColor="0 0 255 128")", R"(    blurX="6")", R"(    blurY="6")",
               R"(    strength="-1")", R"(    compositeSource="true")", R"(    passes="1" />)"},
              21)},
      {"BevelFilter: highlight colour, then shadow colour", 70, WithFilter(bevel),
       expect({"<BevelFilter", R"(    highlightColor="255 0 0 255")", R"(    shadowColor="0 0 255 128")",
               R"(    blurX="4")", R"(    blurY="4")", R"(    angle="0.5")", R"(    distance="-4")",
               R"(    strength="1")", R"(    innerShadow="true")", R"(    knockout="true")",
               R"(    compositeSource="true")", R"(    onTop="true")", R"(    passes="15" />)"},
              33)},
      {"GradientGlowFilter: colours and ratios as lists", 70, WithFilter(gradientGlow),
       expect({"<GradientGlowFilter", R"(    numColors="2")", R"(    gradientColors="255 0 0 255 0 0 255 128")",
               R"(    gradientRatio="0 255")", R"(    blurX="1")", R"(    blurY="2")", R"(    angle="0")",
               R"(    distance="0.5")", R"(    strength="2")", R"(    knockout="true")", R"(    passes="2" />)"},
              36)},
      {"ConvolutionFilter", 70, WithFilter(convolution),
       expect({"<ConvolutionFilter", R"(    matrixX="2")", R"(    matrixY="2")", R"(    divisor="4")",
               R"(    bias="-0.25")", R"(    matrix="1 0.5 -1.5 1e+20")", R"(    defaultColor="0 0 255 128")",
               R"(    preserveAlpha="true" />)"},
              37)},
      {"ColorMatrixFilter", 70, WithFilter(colorMatrix),
       expect({"<ColorMatrixFilter",
               R"(    matrix="1 0 0 0 0.5 0 1 0 0 0 0 0 1 0 0 0 0 0 1 -0.125" />)"},
              86)},
      {"GradientBevelFilter", 70, WithFilter(gradientBevel),
       expect({"<GradientBevelFilter", R"(    numColors="1")", R"(    gradientColors="0 0 255 128")",
               R"(    gradientRatio="16")", R"(    blurX="1")", R"(    blurY="1")", R"(    angle="1")",
               R"(    distance="1")", R"(    strength="1")", R"(    innerShadow="true")", R"(    onTop="true")",
               R"(    passes="1" />)"},
              31)},
  };
  RunExtendedCases(std::begin(cases), std::end(cases));
}

TEST(ExtendedPlaceTags, PlaceObject) {
  SwfBytes body = SwfBytes().U16(3).U16(1);
  CXFORM(MATRIX(body, kScaled), 9, {}, {-1, 255, -256});
  const ExtendedCase cases[] = {
      {"signed matrix and colour transform", 4, body,
       Lines({R"(<PlaceObject pos="0" size="18")", R"(    characterId="3")", R"(    depth="1" >)",
              R"(<Matrix nScaleBits="18" scaleX="1.5" scaleY="-0.5" nTranslateBits="10" translateX="-200" translateY="300" />)",
              R"(<Cxform nBits="9" redAddTerm="-1" greenAddTerm="255" blueAddTerm="-256" />)", "</PlaceObject >",
              R"(<ShowFrame pos="20" size="0" />)", R"(<End pos="22" size="0" />)"})},
  };
  RunExtendedCases(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace corvanta::test
