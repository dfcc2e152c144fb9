#include "display/filters.h"

#include "io/field_readers.h"
#include "xml/xml_fields.h"
#include "shapes/extended_records.h"

namespace corvanta {

namespace {

constexpr std::string_view kBlendModes[] = {"normal",   "normal",     "layer", "multiply", "screen",
                                            "lighten",  "darken",     "difference", "add", "subtract",
                                            "invert",   "alpha",      "erase", "overlay",  "hardlight"};

void PutColour(RunContext& cx, std::string_view prefix) {
  WriteColourRecord(cx, prefix, ColourForm::kRgba, "\"");
}

void PutFixed(RunContext& cx, std::string_view prefix) {
  PutFixedField(cx.xml, prefix, ReadFixed(cx.in), 16, "\"");
}

void PutFixed8(RunContext& cx, std::string_view prefix) {
  PutFixedField(cx.xml, prefix, ReadFixed8(cx.in), 8, "\"");
}

// The flags byte that ends the shadow, glow and bevel filters: three or four
// flags, then the pass count in the remaining bits.
void PutFilterFlags(RunContext& cx, std::string_view innerName, bool hasOnTop) {
  XmlOut& xml = cx.xml;
  const std::uint8_t flags = ReadUI8(cx.in);
  if ((flags & 0x80) != 0) {
    Put(xml, "\r\n    ");
    Put(xml, innerName);
    Put(xml, "=\"true\"");
  }
  if ((flags & 0x40) != 0) Put(xml, "\r\n    knockout=\"true\"");
  if ((flags & 0x20) != 0) Put(xml, "\r\n    compositeSource=\"true\"");
  if (hasOnTop && (flags & 0x10) != 0) Put(xml, "\r\n    onTop=\"true\"");
  PutU8Field(xml, "\r\n    passes=\"", static_cast<std::uint8_t>(flags & (hasOnTop ? 0x0F : 0x1F)), "\" />");
  PutEol(xml);
}

// The colours and ratios of the gradient glow and gradient bevel filters, each
// array one attribute.
void PutGradientArrays(RunContext& cx) {
  XmlOut& xml = cx.xml;
  const std::uint8_t count = ReadUI8(cx.in);
  PutU8Field(xml, "\r\n    numColors=\"", count, "\"");
  Put(xml, "\r\n    gradientColors=\"");
  for (int i = 0; i < count; ++i) WriteColourRecord(cx, i == 0 ? "" : " ", ColourForm::kRgba, "");
  Put(xml, "\"\r\n    gradientRatio=\"");
  for (int i = 0; i < count; ++i) PutU8Field(xml, i == 0 ? "" : " ", ReadUI8(cx.in), "");
  Put(xml, "\"");
}

// `count` floats as one attribute.
void PutFloats(RunContext& cx, std::string_view prefix, std::uint32_t count) {
  XmlOut& xml = cx.xml;
  Put(xml, prefix);
  for (std::uint32_t i = 0; i < count; ++i) PutFloatField(xml, i == 0 ? "" : " ", ReadFloat(cx.in), "");
  Put(xml, "\"");
}

// The blur, angle, distance and strength fields that the drop shadow, bevel
// and gradient filters share, in file order.
void PutBlurAngleDistanceStrength(RunContext& cx) {
  PutFixed(cx, "\r\n    blurX=\"");
  PutFixed(cx, "\r\n    blurY=\"");
  PutFixed(cx, "\r\n    angle=\"");
  PutFixed(cx, "\r\n    distance=\"");
  PutFixed8(cx, "\r\n    strength=\"");
}

// One FILTER after its kind byte; false for a kind no version defines.
bool WriteFilter(RunContext& cx, std::uint8_t kind) {
  XmlOut& xml = cx.xml;
  switch (kind) {
    case 0:
      Put(xml, "<DropShadowFilter");
      PutColour(cx, "\r\n    dropShadowColor=\"");
      PutBlurAngleDistanceStrength(cx);
      PutFilterFlags(cx, "innerShadow", false);
      return true;
    case 1: {
      Put(xml, "<BlurFilter");
      PutFixed(cx, "\r\n    blurX=\"");
      PutFixed(cx, "\r\n    blurY=\"");
      const std::uint8_t passes = static_cast<std::uint8_t>(ReadUI8(cx.in) >> 3);
      PutU8Field(xml, "\r\n    passes=\"", passes, "\" />");
      PutEol(xml);
      return true;
    }
    case 2:
      Put(xml, "<GlowFilter");
      PutColour(cx, "\r\n    glowColor=\"");
      PutFixed(cx, "\r\n    blurX=\"");
      PutFixed(cx, "\r\n    blurY=\"");
      PutFixed8(cx, "\r\n    strength=\"");
      PutFilterFlags(cx, "innerGlow", false);
      return true;
    case 3:
      // Movies store the highlight colour first, then the shadow colour (the
      // defaults, white highlight and black shadow, come in that order).
      Put(xml, "<BevelFilter");
      PutColour(cx, "\r\n    highlightColor=\"");
      PutColour(cx, "\r\n    shadowColor=\"");
      PutBlurAngleDistanceStrength(cx);
      PutFilterFlags(cx, "innerShadow", true);
      return true;
    case 4:
    case 7:
      Put(xml, kind == 4 ? "<GradientGlowFilter" : "<GradientBevelFilter");
      PutGradientArrays(cx);
      PutBlurAngleDistanceStrength(cx);
      PutFilterFlags(cx, "innerShadow", true);
      return true;
    case 5: {
      Put(xml, "<ConvolutionFilter");
      const std::uint8_t matrixX = ReadUI8(cx.in);
      const std::uint8_t matrixY = ReadUI8(cx.in);
      PutU8Field(xml, "\r\n    matrixX=\"", matrixX, "\"");
      PutU8Field(xml, "\r\n    matrixY=\"", matrixY, "\"");
      PutFloatField(xml, "\r\n    divisor=\"", ReadFloat(cx.in), "\"");
      PutFloatField(xml, "\r\n    bias=\"", ReadFloat(cx.in), "\"");
      PutFloats(cx, "\r\n    matrix=\"", static_cast<std::uint32_t>(matrixX) * matrixY);
      PutColour(cx, "\r\n    defaultColor=\"");
      const std::uint8_t flags = ReadUI8(cx.in);
      if ((flags & 0x02) != 0) Put(xml, "\r\n    clamp=\"true\"");
      if ((flags & 0x01) != 0) Put(xml, "\r\n    preserveAlpha=\"true\"");
      PutLine(xml, " />");
      return true;
    }
    case 6:
      Put(xml, "<ColorMatrixFilter");
      PutFloats(cx, "\r\n    matrix=\"", 20);
      PutLine(xml, " />");
      return true;
    default:
      PutU8Field(xml, "<Filter filterId=\"", kind, "\" />");
      PutEol(xml);
      return false;
  }
}

}  // namespace

// The list stops at the tag's end too: a count larger than the tag holds does not
// turn the zeros past it into filters.
bool WriteFilterList(RunContext& cx, std::string_view name) {
  XmlOut& xml = cx.xml;
  const std::uint8_t count = ReadUI8(cx.in);
  Put(xml, "<");
  Put(xml, name);
  PutU8Field(xml, " numberOfFilters=\"", count, "\" >");
  PutEol(xml);
  bool known = true;
  for (int i = 0; i < count && known; ++i) {
    if (StopsAtBound(cx.in)) {
      known = false;
      break;
    }
    known = WriteFilter(cx, ReadUI8(cx.in));
  }
  Put(xml, "</");
  Put(xml, name);
  PutLine(xml, " >");
  return known;
}

void WriteBlendMode(RunContext& cx) {
  PutNameOrNumberField(cx.xml, "<BlendMode blendMode=\"", kBlendModes, ReadUI8(cx.in), "\" />");
  PutEol(cx.xml);
}

}  // namespace corvanta
