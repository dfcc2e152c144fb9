#include "shapes/extended_styles.h"

#include <string_view>

#include "xml/xml_fields.h"
#include "shapes/extended_records.h"
#include "shapes/shape_pictures.h"

namespace corvanta {

namespace {

constexpr std::string_view kSpreadModes[] = {"pad", "reflect", "repeat"};
constexpr std::string_view kInterpolationModes[] = {"normalRGB", "linearRGB"};
constexpr std::string_view kCapStyles[] = {"round", "none", "square"};
constexpr std::string_view kJoinStyles[] = {"round", "bevel", "miter"};

// The fill types by name; an empty name is a type no version defines.
std::string_view FillTypeName(std::uint8_t type) {
  switch (type) {
    case kSolidFill: return "solid";
    case kLinearGradientFill: return "linearGradient";
    case kRadialGradientFill: return "radialGradient";
    case kFocalRadialGradientFill: return "focalRadialGradient";
    case kRepeatingBitmapFill: return "repeatingBitmap";
    case kClippedBitmapFill: return "clippedBitmap";
    case kNonSmoothedRepeatingBitmapFill: return "nonSmoothedRepeatingBitmap";
    case kNonSmoothedClippedBitmapFill: return "nonSmoothedClippedBitmap";
    default: return {};
  }
}

// "<" + element + " fillStyleType=\"" + name or number + "\"".
void PutFillType(XmlOut& xml, std::string_view element, std::uint8_t type) {
  Put(xml, "<");
  Put(xml, element);
  const std::string_view name = FillTypeName(type);
  if (name.empty()) {
    PutU8Field(xml, " fillStyleType=\"", type, "\"");
  } else {
    Put(xml, " fillStyleType=\"");
    Put(xml, name);
    Put(xml, "\"");
  }
}

template <class AnyGradient>
void PutGradientHeader(XmlOut& xml, const AnyGradient& g) {
  PutNameOrNumberField(xml, " spreadMode=\"", kSpreadModes, g.spreadMode, "\"");
  PutNameOrNumberField(xml, " interpolationMode=\"", kInterpolationModes, g.interpolationMode, "\"");
  PutUnsignedField(xml, " numGradients=\"", g.numGradients, "\"");
}

// The fields of LINESTYLE2 and MORPHLINESTYLE2 after the widths, each on its
// own line.
template <class AnyLineStyle>
void PutLineStyle2Flags(XmlOut& xml, const AnyLineStyle& s) {
  PutNameOrNumberField(xml, "\r\n    startCapStyle=\"", kCapStyles, s.startCapStyle, "\"");
  PutNameOrNumberField(xml, "\r\n    joinStyle=\"", kJoinStyles, s.joinStyle, "\"");
  if (s.hasFill) Put(xml, "\r\n    hasFillFlag=\"true\"");
  if (s.noHScale) Put(xml, "\r\n    noHScaleFlag=\"true\"");
  if (s.noVScale) Put(xml, "\r\n    noVScaleFlag=\"true\"");
  if (s.pixelHinting) Put(xml, "\r\n    pixelHintingFlag=\"true\"");
  if (s.noClose) Put(xml, "\r\n    noClose=\"true\"");
  PutNameOrNumberField(xml, "\r\n    endCapStyle=\"", kCapStyles, s.endCapStyle, "\"");
  if (s.joinStyle == kMiterJoin) PutFixedField(xml, "\r\n    miterLimitFactor=\"", s.miterLimitFactor, 8, "\"");
}

// A FillStyle element; a type no version defines is written as its number.
void PutFillStyle(XmlOut& xml, const FillStyle& s) {
  PutFillType(xml, "FillStyle", s.type);
  if (s.type == kSolidFill) {
    PutColourRecord(xml, " color=\"", s.colour, "\" />");
    PutEol(xml);
    return;
  }
  if (IsGradientFill(s.type, StyleReading::kFormat)) {
    const Gradient& g = s.gradient;
    PutGradientHeader(xml, g);
    if (s.type == kFocalRadialGradientFill) PutFixedField(xml, " focalPoint=\"", g.focalPoint, 8, "\"");
    PutLine(xml, " >");
    PutMatrixRecord(xml, "Matrix", s.matrix);
    for (int i = 0; i < g.recordCount; ++i) {
      PutU8Field(xml, "<GradRecord ratio=\"", g.records[i].ratio, "\"");
      PutColourRecord(xml, " color=\"", g.records[i].colour, "\" />");
      PutEol(xml);
    }
    PutLine(xml, "</FillStyle >");
    return;
  }
  if (!IsBitmapFill(s.type, StyleReading::kFormat)) {
    PutLine(xml, " />");
    return;
  }
  PutUnsignedField(xml, " bitmapId=\"", s.bitmapId, "\" >");
  PutEol(xml);
  PutMatrixRecord(xml, "Matrix", s.matrix);
  PutLine(xml, "</FillStyle >");
}

void PutLineStyle(XmlOut& xml, const LineStyle& s) {
  if (!s.lineStyle2) {
    PutUnsignedField(xml, "<LineStyle width=\"", s.width, "\"");
    PutColourRecord(xml, " color=\"", s.colour, "\" />");
    PutEol(xml);
    return;
  }
  PutUnsignedField(xml, "<LineStyle2\r\n    width=\"", s.width, "\"");
  PutLineStyle2Flags(xml, s);
  if (!s.hasFill) {
    PutColourRecord(xml, "\r\n    color=\"", s.colour, "\" />");
    PutEol(xml);
    return;
  }
  PutLine(xml, " >");
  PutFillStyle(xml, s.fill);
  PutLine(xml, "</LineStyle2 >");
}

void PutMorphFillStyle(XmlOut& xml, const MorphFillStyle& s) {
  PutFillType(xml, "MorphFillStyle", s.type);
  if (s.type == kSolidFill) {
    PutColourRecord(xml, " startColor=\"", s.startColour, "\"");
    PutColourRecord(xml, " endColor=\"", s.endColour, "\" />");
    PutEol(xml);
    return;
  }
  if (IsGradientFill(s.type, StyleReading::kFormat)) {
    const MorphGradient& g = s.gradient;
    PutGradientHeader(xml, g);
    if (s.type == kFocalRadialGradientFill) {
      PutFixedField(xml, " startFocalPoint=\"", g.startFocalPoint, 8, "\"");
      PutFixedField(xml, " endFocalPoint=\"", g.endFocalPoint, 8, "\"");
    }
    PutLine(xml, " >");
    PutMatrixRecord(xml, "StartMatrix", s.startMatrix);
    PutMatrixRecord(xml, "EndMatrix", s.endMatrix);
    for (int i = 0; i < g.recordCount; ++i) {
      const MorphGradientRecord& r = g.records[i];
      PutU8Field(xml, "<MorphGradRecord startRatio=\"", r.startRatio, "\"");
      PutColourRecord(xml, " startColor=\"", r.startColour, "\"");
      PutU8Field(xml, " endRatio=\"", r.endRatio, "\"");
      PutColourRecord(xml, " endColor=\"", r.endColour, "\" />");
      PutEol(xml);
    }
    PutLine(xml, "</MorphFillStyle >");
    return;
  }
  if (!IsBitmapFill(s.type, StyleReading::kFormat)) {
    PutLine(xml, " />");
    return;
  }
  PutUnsignedField(xml, " bitmapId=\"", s.bitmapId, "\" >");
  PutEol(xml);
  PutMatrixRecord(xml, "StartMatrix", s.startMatrix);
  PutMatrixRecord(xml, "EndMatrix", s.endMatrix);
  PutLine(xml, "</MorphFillStyle >");
}

void PutMorphLineStyle(XmlOut& xml, const MorphLineStyle& s) {
  if (!s.lineStyle2) {
    PutUnsignedField(xml, "<MorphLineStyle startWidth=\"", s.startWidth, "\"");
    PutUnsignedField(xml, " endWidth=\"", s.endWidth, "\"");
    PutColourRecord(xml, " startColor=\"", s.startColour, "\"");
    PutColourRecord(xml, " endColor=\"", s.endColour, "\" />");
    PutEol(xml);
    return;
  }
  PutUnsignedField(xml, "<MorphLineStyle2\r\n    startWidth=\"", s.startWidth, "\"");
  PutUnsignedField(xml, "\r\n    endWidth=\"", s.endWidth, "\"");
  PutLineStyle2Flags(xml, s);
  if (!s.hasFill) {
    PutColourRecord(xml, "\r\n    startColor=\"", s.startColour, "\"");
    PutColourRecord(xml, "\r\n    endColor=\"", s.endColour, "\" />");
    PutEol(xml);
    return;
  }
  PutLine(xml, " >");
  PutMorphFillStyle(xml, s.fill);
  PutLine(xml, "</MorphLineStyle2 >");
}

}  // namespace

// Style lists stop at the tag's end: a count that claims more styles than the
// tag holds does not turn the zeros past it into styles.

bool WriteFillStyleArray(RunContext& cx, ShapeForm form) {
  StyleList list = BeginFillStyles(cx.in, form);
  FillStyle style;
  while (NextFillStyle(cx.in, list, form, style)) {
    PutFillStyle(cx.xml, style);
    DrawFillStyle(cx, style);
  }
  return list.Whole();
}

bool WriteLineStyleArray(RunContext& cx, ShapeForm form) {
  StyleList list = BeginLineStyles(cx.in, form);
  LineStyle style;
  while (NextLineStyle(cx.in, list, form, style)) {
    PutLineStyle(cx.xml, style);
    DrawLineStyle(cx, style);
  }
  return list.Whole();
}

bool WriteMorphFillStyleArray(RunContext& cx) {
  StyleList list = BeginMorphStyles(cx.in);
  MorphFillStyle style;
  while (NextMorphFillStyle(cx.in, list, style)) {
    PutMorphFillStyle(cx.xml, style);
    DrawMorphFillStyle(cx, style);
  }
  return list.Whole();
}

bool WriteMorphLineStyleArray(RunContext& cx, std::uint8_t morphVersion) {
  StyleList list = BeginMorphStyles(cx.in);
  MorphLineStyle style;
  while (NextMorphLineStyle(cx.in, list, morphVersion, style)) {
    PutMorphLineStyle(cx.xml, style);
    DrawMorphLineStyle(cx, style);
  }
  return list.Whole();
}

}  // namespace corvanta
