// The button tags of the extended mode: DefineButton2's records with their colour
// transform with alpha, filters and blend mode, its conditions by name each read
// inside its size; DefineButton's records without a transform; DefineButtonCxform.
#include "display/button_tags_extended.h"

#include <gtest/gtest.h>

#include "support/extended_run.h"
#include "support/display_shape_records.h"

namespace corvanta::test {
namespace {

const MatrixFields kMoved{.translateBits = 8, .translateX = 40, .translateY = -40};

// DefineButton2 up to the records: identifier, menu flag, the action offset.
SwfBytes Button2Head(std::uint8_t menu, std::uint16_t actionOffset) {
  return SwfBytes().U16(30).U8(menu).U16(actionOffset);
}

TEST(ExtendedButtonTags, DefineButton2) {
  // One record with every later field, one with a bare transform; no conditions.
  SwfBytes records = Button2Head(0xFF, 0);
  MATRIX(records.U8(0x3A).U16(5).U16(2), kMoved);
  CXFORMWITHALPHA(records, 10, {256, 0, -256, 128}, {});
  GlowFilter(records.U8(1), Rgba{1, 2, 3, 4}, 0x10000, 0x10000, 0x100, true, false, false, 1);
  records.U8(13);
  MATRIX(records.U8(0x05).U16(6).U16(3), MatrixFields{});
  CXFORMWITHALPHA(records, 0, {}, {});
  records.U8(0);
  // Conditions: the records end two bytes before the offset; the first action
  // list has no end code and is cut at its size; the last one runs to the end.
  SwfBytes conditions = Button2Head(0x00, 12);
  MATRIX(conditions.U8(0x01).U16(5).U16(1), MatrixFields{});
  CXFORMWITHALPHA(conditions, 0, {}, {});
  conditions.U8(0).Raw({0xEE, 0xEE});
  conditions.U16(5).U8(0x81).U8(0x00).U8(0x06);
  conditions.U16(0).U8(0x00).U8(static_cast<std::uint8_t>(65 << 1 | 1)).Raw({0x07, 0x00});
  // A filter kind no version defines in a record ends the tag's decoding.
  SwfBytes unknown = Button2Head(0x00, 0);
  MATRIX(unknown.U8(0x11).U16(5).U16(1), MatrixFields{});
  CXFORMWITHALPHA(unknown, 0, {}, {});
  unknown.U8(1).U8(8).Fill(6, 0x11);
  const ExtendedCase cases[] = {
      {"records with a colour transform with alpha, filters and blend mode", 34, records,
       Lines({R"(<DefineButton2 pos="0" size="45")", R"(    buttonId="30")", R"(    trackAsMenu="true")",
              R"(    actionOffset="0" >)", "<ButtonRecord", R"(    buttonHasBlendMode="true")",
              R"(    buttonHasFilterList="true")", R"(    buttonStateHitTest="true")", R"(    buttonStateOver="true")",
              R"(    characterId="5")", R"(    placeDepth="2" >)",
              R"(<Matrix nTranslateBits="8" translateX="40" translateY="-40" />)",
              R"(<CxformWithAlpha nBits="10" redMultTerm="256" greenMultTerm="0" blueMultTerm="-256" alphaMultTerm="128" />)",
              R"(<FilterList numberOfFilters="1" >)", "<GlowFilter", R"(    glowColor="1 2 3 4")", R"(    blurX="1")",
              R"(    blurY="1")", R"(    strength="1")", R"(    innerGlow="true")", R"(    passes="1" />)",
              "</FilterList >", R"(<BlendMode blendMode="overlay" />)", "</ButtonRecord >", "<ButtonRecord",
              R"(    buttonStateDown="true")", R"(    buttonStateUp="true")", R"(    characterId="6")",
              R"(    placeDepth="3" >)", R"(<Matrix nTranslateBits="0" translateX="0" translateY="0" />)",
              R"(<CxformWithAlpha nBits="0" />)", "</ButtonRecord >", "</DefineButton2 >",
              R"(<ShowFrame pos="47" size="0" />)", R"(<End pos="49" size="0" />)"})},
      {"conditions by name, key code, each list inside its size", 34, conditions,
       Lines({R"(<DefineButton2 pos="0" size="26")", R"(    buttonId="30")", R"(    actionOffset="12" >)", "<ButtonRecord", R"(    buttonStateUp="true")", R"(    characterId="5")", R"(    placeDepth="1" >)", R"(<Matrix nTranslateBits="0" translateX="0" translateY="0" />)", R"(<CxformWithAlpha nBits="0" />)", "</ButtonRecord >", "<ButtonCondAction", R"(    condActionSize="5")", R"(    condIdleToOverDown="true")", R"(    condIdleToOverUp="true")", R"(    condKeyPress="0" >)", R"(<Play offset="0" />)", "</ButtonCondAction >", "<ButtonCondAction", R"(    condActionSize="0")", R"(    condKeyPress="65")", R"(    condOverDownToIdle="true" >)", R"(<Stop offset="0" />)", "</ButtonCondAction >", "</DefineButton2 >", R"(<ShowFrame pos="28" size="0" />)", R"(<End pos="30" size="0" />)"})},
      {"a filter kind no version defines ends the decoding", 34, unknown,
       Lines({R"(<DefineButton2 pos="0" size="20")", R"(    buttonId="30")", R"(    actionOffset="0" >)", "<ButtonRecord", R"(    buttonHasFilterList="true")", R"(    buttonStateUp="true")", R"(    characterId="5")", R"(    placeDepth="1" >)", R"(<Matrix nTranslateBits="0" translateX="0" translateY="0" />)", R"(<CxformWithAlpha nBits="0" />)", R"(<FilterList numberOfFilters="1" >)", R"(<Filter filterId="8" />)", "</FilterList >", "</ButtonRecord >", "</DefineButton2 >", R"(<ShowFrame pos="22" size="0" />)", R"(<End pos="24" size="0" />)"})},
  };
  RunExtendedCases(std::begin(cases), std::end(cases));
}

TEST(ExtendedButtonTags, DefineButtonAndCxform) {
  // DefineButton's record holds no colour transform: the action list follows the matrix.
  SwfBytes button = SwfBytes().U16(31);
  MATRIX(button.U8(0x38 | 0x01).U16(7).U16(1), kMoved);
  button.U8(0).Raw({0x06, 0x00});
  SwfBytes cxform = SwfBytes().U16(31);
  CXFORM(cxform, 10, {256, -256, 511}, {-512, 0, 1});
  const ExtendedCase cases[] = {
      {"DefineButton: reserved bits skipped, no transform", 7, button,
       Lines({R"(<DefineButton pos="0" size="13")", R"(    buttonId="31" >)", "<ButtonRecord", R"(    buttonStateHitTest="true")", R"(    buttonStateUp="true")", R"(    characterId="7")", R"(    placeDepth="1" >)", R"(<Matrix nTranslateBits="8" translateX="40" translateY="-40" />)", "</ButtonRecord >", R"(<Play offset="0" />)", "</DefineButton >", R"(<ShowFrame pos="15" size="0" />)", R"(<End pos="17" size="0" />)"})},
      {"DefineButtonCxform: signed terms", 23, cxform,
       Lines({R"(<DefineButtonCxform pos="0" size="11")", R"(    buttonId="31" >)", R"(<Cxform nBits="10" redMultTerm="256" greenMultTerm="-256" blueMultTerm="511" redAddTerm="-512" greenAddTerm="0" blueAddTerm="1" />)", "</DefineButtonCxform >", R"(<ShowFrame pos="13" size="0" />)", R"(<End pos="15" size="0" />)"})},
  };
  RunExtendedCases(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace corvanta::test
