#include "display/filters.h"

#include "display/filter_values.h"
#include "shapes/shape_pictures.h"
#include "xml/xml_fields.h"
#include "shapes/extended_records.h"

namespace corvanta {

namespace {

constexpr std::string_view kBlendModes[] = {"normal",   "normal",     "layer", "multiply", "screen",
                                            "lighten",  "darken",     "difference", "add", "subtract",
                                            "invert",   "alpha",      "erase", "overlay",  "hardlight"};

void PutColour(XmlOut& xml, std::string_view prefix, const ColourRecord& colour) {
  PutColourRecord(xml, prefix, colour, "\"");
}

void PutFixed16(XmlOut& xml, std::string_view prefix, std::int32_t raw) { PutFixedField(xml, prefix, raw, 16, "\""); }

void PutFixed8(XmlOut& xml, std::string_view prefix, std::int32_t raw) { PutFixedField(xml, prefix, raw, 8, "\""); }

void PutBlur(XmlOut& xml, const Filter& f) {
  PutFixed16(xml, "\r\n    blurX=\"", f.blurX);
  PutFixed16(xml, "\r\n    blurY=\"", f.blurY);
}

// The flags that end the shadow, glow and bevel filters, the pass count last,
// and the element's end.
void PutFilterFlags(XmlOut& xml, const Filter& f, std::string_view innerName) {
  if (f.inner) {
    Put(xml, "\r\n    ");
    Put(xml, innerName);
    Put(xml, "=\"true\"");
  }
  if (f.knockout) Put(xml, "\r\n    knockout=\"true\"");
  if (f.compositeSource) Put(xml, "\r\n    compositeSource=\"true\"");
  if (f.onTop) Put(xml, "\r\n    onTop=\"true\"");
  PutU8Field(xml, "\r\n    passes=\"", f.passes, "\" />");
  PutEol(xml);
}

// The colours and ratios of the gradient glow and gradient bevel filters, each
// array one attribute.
void PutGradientArrays(XmlOut& xml, const Filter& f) {
  PutU8Field(xml, "\r\n    numColors=\"", f.numColors, "\"");
  Put(xml, "\r\n    gradientColors=\"");
  for (int i = 0; i < f.numColors; ++i) PutColourRecord(xml, i == 0 ? "" : " ", f.gradientColours[i], "");
  Put(xml, "\"\r\n    gradientRatio=\"");
  for (int i = 0; i < f.numColors; ++i) PutU8Field(xml, i == 0 ? "" : " ", f.gradientRatios[i], "");
  Put(xml, "\"");
}

// The matrix's values as one attribute.
void PutMatrix(XmlOut& xml, const Filter& f) {
  Put(xml, "\r\n    matrix=\"");
  for (std::size_t i = 0; i < f.matrix.size(); ++i) PutFloatField(xml, i == 0 ? "" : " ", f.matrix[i], "");
  Put(xml, "\"");
}

// The blur, angle, distance and strength fields that the drop shadow, bevel
// and gradient filters share, in file order.
void PutBlurAngleDistanceStrength(XmlOut& xml, const Filter& f) {
  PutBlur(xml, f);
  PutFixed16(xml, "\r\n    angle=\"", f.angle);
  PutFixed16(xml, "\r\n    distance=\"", f.distance);
  PutFixed8(xml, "\r\n    strength=\"", f.strength);
}

void PutFilter(XmlOut& xml, const Filter& f) {
  if (!f.KnownKind()) {
    PutU8Field(xml, "<Filter filterId=\"", f.filterId, "\" />");
    PutEol(xml);
    return;
  }
  switch (f.Kind()) {
    case FilterKind::kDropShadow:
      Put(xml, "<DropShadowFilter");
      PutColour(xml, "\r\n    dropShadowColor=\"", f.colour);
      PutBlurAngleDistanceStrength(xml, f);
      PutFilterFlags(xml, f, "innerShadow");
      return;
    case FilterKind::kBlur:
      Put(xml, "<BlurFilter");
      PutBlur(xml, f);
      PutU8Field(xml, "\r\n    passes=\"", f.passes, "\" />");
      PutEol(xml);
      return;
    case FilterKind::kGlow:
      Put(xml, "<GlowFilter");
      PutColour(xml, "\r\n    glowColor=\"", f.colour);
      PutBlur(xml, f);
      PutFixed8(xml, "\r\n    strength=\"", f.strength);
      PutFilterFlags(xml, f, "innerGlow");
      return;
    case FilterKind::kBevel:
      Put(xml, "<BevelFilter");
      PutColour(xml, "\r\n    highlightColor=\"", f.colour);
      PutColour(xml, "\r\n    shadowColor=\"", f.shadowColour);
      PutBlurAngleDistanceStrength(xml, f);
      PutFilterFlags(xml, f, "innerShadow");
      return;
    case FilterKind::kGradientGlow:
    case FilterKind::kGradientBevel:
      Put(xml, f.Kind() == FilterKind::kGradientGlow ? "<GradientGlowFilter" : "<GradientBevelFilter");
      PutGradientArrays(xml, f);
      PutBlurAngleDistanceStrength(xml, f);
      PutFilterFlags(xml, f, "innerShadow");
      return;
    case FilterKind::kConvolution:
      Put(xml, "<ConvolutionFilter");
      PutU8Field(xml, "\r\n    matrixX=\"", f.matrixX, "\"");
      PutU8Field(xml, "\r\n    matrixY=\"", f.matrixY, "\"");
      PutFloatField(xml, "\r\n    divisor=\"", f.divisor, "\"");
      PutFloatField(xml, "\r\n    bias=\"", f.bias, "\"");
      PutMatrix(xml, f);
      PutColour(xml, "\r\n    defaultColor=\"", f.colour);
      if (f.clamp) Put(xml, "\r\n    clamp=\"true\"");
      if (f.preserveAlpha) Put(xml, "\r\n    preserveAlpha=\"true\"");
      PutLine(xml, " />");
      return;
    case FilterKind::kColorMatrix:
      Put(xml, "<ColorMatrixFilter");
      PutMatrix(xml, f);
      PutLine(xml, " />");
      return;
  }
}

}  // namespace

PictureFilter PictureFilterOf(const Filter& f) {
  PictureFilter p;
  p.kind = static_cast<PictureFilterKind>(f.filterId);
  p.colour = PictureColourOf(f.colour);
  p.shadowColour = PictureColourOf(f.shadowColour);
  for (int i = 0; i < f.numColors && (p.kind == PictureFilterKind::kGradientGlow || p.kind == PictureFilterKind::kGradientBevel);
       ++i) {
    p.gradient.push_back(PictureStop{f.gradientRatios[i], PictureColourOf(f.gradientColours[i])});
  }
  p.blurX = f.blurX / 65536.0;
  p.blurY = f.blurY / 65536.0;
  p.angle = f.angle / 65536.0;
  p.distance = f.distance / 65536.0;
  p.strength = f.strength / 256.0;
  p.inner = f.inner;
  p.knockout = f.knockout;
  p.compositeSource = f.compositeSource;
  p.onTop = f.onTop;
  p.passes = f.passes;
  p.matrixX = f.matrixX;
  p.matrixY = f.matrixY;
  p.divisor = f.divisor;
  p.bias = f.bias;
  p.preserveAlpha = f.preserveAlpha;
  p.matrix.assign(f.matrix.begin(), f.matrix.end());
  return p;
}

bool WriteFilterList(RunContext& cx, std::string_view name, std::vector<PictureFilter>* drawn) {
  XmlOut& xml = cx.xml;
  FilterList list = BeginFilterList(cx.in);
  Put(xml, "<");
  Put(xml, name);
  PutU8Field(xml, " numberOfFilters=\"", list.numberOfFilters, "\" >");
  PutEol(xml);
  Filter filter;
  while (NextFilter(cx.in, list, filter)) {
    PutFilter(xml, filter);
    if (drawn != nullptr && filter.KnownKind()) drawn->push_back(PictureFilterOf(filter));
  }
  Put(xml, "</");
  Put(xml, name);
  PutLine(xml, " >");
  return list.Whole();
}

void PutBlendMode(XmlOut& xml, std::uint8_t blendMode) {
  PutNameOrNumberField(xml, "<BlendMode blendMode=\"", kBlendModes, blendMode, "\" />");
  PutEol(xml);
}

}  // namespace corvanta
