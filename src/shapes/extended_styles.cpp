#include "shapes/extended_styles.h"

#include <string_view>

#include "io/field_readers.h"
#include "xml/xml_fields.h"
#include "shapes/extended_records.h"

namespace corvanta {

namespace {

constexpr std::string_view kSpreadModes[] = {"pad", "reflect", "repeat"};
constexpr std::string_view kInterpolationModes[] = {"normalRGB", "linearRGB"};
constexpr std::string_view kCapStyles[] = {"round", "none", "square"};
constexpr std::string_view kJoinStyles[] = {"round", "bevel", "miter"};
constexpr std::uint8_t kMiterJoin = 2;

// The fill types by name; an empty name is a type no version defines.
std::string_view FillTypeName(std::uint8_t type) {
  switch (type) {
    case 0x00: return "solid";
    case 0x10: return "linearGradient";
    case 0x12: return "radialGradient";
    case 0x13: return "focalRadialGradient";
    case 0x40: return "repeatingBitmap";
    case 0x41: return "clippedBitmap";
    case 0x42: return "nonSmoothedRepeatingBitmap";
    case 0x43: return "nonSmoothedClippedBitmap";
    default: return {};
  }
}

bool IsGradient(std::uint8_t type) { return type == 0x10 || type == 0x12 || type == 0x13; }
bool IsBitmap(std::uint8_t type) { return type >= 0x40 && type <= 0x43; }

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

// The byte that opens GRADIENT, FOCALGRADIENT and MORPHGRADIENT: spread mode,
// interpolation mode and the record count (up to 15).
struct GradientHeader {
  std::uint8_t spreadMode = 0;
  std::uint8_t interpolationMode = 0;
  std::uint8_t numGradients = 0;
};

GradientHeader ReadGradientHeader(SwfInput& in) {
  const std::uint8_t byte = ReadUI8(in);
  return GradientHeader{static_cast<std::uint8_t>(byte >> 6), static_cast<std::uint8_t>(byte >> 4 & 3),
                        static_cast<std::uint8_t>(byte & 15)};
}

void PutGradientHeader(XmlOut& xml, const GradientHeader& g) {
  PutNameOrNumberField(xml, " spreadMode=\"", kSpreadModes, g.spreadMode, "\"");
  PutNameOrNumberField(xml, " interpolationMode=\"", kInterpolationModes, g.interpolationMode, "\"");
  PutUnsignedField(xml, " numGradients=\"", g.numGradients, "\"");
}

struct GradRecord {
  std::uint8_t ratio = 0;
  ColourRecord colour;
};

// A gradient fill: its matrix and gradient are read before the element opens, so
// that the spread mode, interpolation mode and focal point stand on it.
void WriteGradientFill(RunContext& cx, std::uint8_t type, ColourForm colours) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const MatrixRecord matrix = ReadMatrixRecord(in);
  const GradientHeader header = ReadGradientHeader(in);
  GradRecord records[15];
  for (int i = 0; i < header.numGradients; ++i) {
    records[i].ratio = ReadUI8(in);
    records[i].colour = ReadColourRecord(in, colours);
  }
  PutFillType(xml, "FillStyle", type);
  PutGradientHeader(xml, header);
  if (type == 0x13) PutFixedField(xml, " focalPoint=\"", ReadFixed8(in), 8, "\"");
  PutLine(xml, " >");
  PutMatrixRecord(xml, "Matrix", matrix);
  for (int i = 0; i < header.numGradients; ++i) {
    PutU8Field(xml, "<GradRecord ratio=\"", records[i].ratio, "\"");
    PutColourRecord(xml, " color=\"", records[i].colour, "\" />");
    PutEol(xml);
  }
  PutLine(xml, "</FillStyle >");
}

// Style arrays stop at the tag's end: a count that claims more styles than the
// tag holds does not turn the zeros past it into styles.

// A style count: a byte, and where `extended` the 255 escape to a 16-bit count.
// Fill counts have the escape from DefineShape2 on, line counts in every version.
std::uint32_t ReadStyleCount(SwfInput& in, bool extended) {
  std::uint32_t count = ReadUI8(in);
  if (count == 255 && extended) count = ReadUI16(in);
  return count;
}

// The two bytes of LINESTYLE2 and MORPHLINESTYLE2 after the widths, the miter
// limit when the join is a miter; returns whether a fill follows in place of the
// colour.
bool WriteLineStyle2Flags(RunContext& cx) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const std::uint8_t first = ReadUI8(in);
  const std::uint8_t second = ReadUI8(in);
  const std::uint8_t join = first >> 4 & 3;
  const bool hasFill = (first & 0x08) != 0;
  PutNameOrNumberField(xml, "\r\n    startCapStyle=\"", kCapStyles, first >> 6, "\"");
  PutNameOrNumberField(xml, "\r\n    joinStyle=\"", kJoinStyles, join, "\"");
  if (hasFill) Put(xml, "\r\n    hasFillFlag=\"true\"");
  if ((first & 0x04) != 0) Put(xml, "\r\n    noHScaleFlag=\"true\"");
  if ((first & 0x02) != 0) Put(xml, "\r\n    noVScaleFlag=\"true\"");
  if ((first & 0x01) != 0) Put(xml, "\r\n    pixelHintingFlag=\"true\"");
  if ((second & 0x04) != 0) Put(xml, "\r\n    noClose=\"true\"");
  PutNameOrNumberField(xml, "\r\n    endCapStyle=\"", kCapStyles, second & 3u, "\"");
  if (join == kMiterJoin) PutFixedField(xml, "\r\n    miterLimitFactor=\"", ReadFixed8(in), 8, "\"");
  return hasFill;
}

bool WriteLineStyle(RunContext& cx, ShapeForm form) {
  XmlOut& xml = cx.xml;
  const std::uint16_t width = ReadUI16(cx.in);
  if (form.version < 4) {
    PutUnsignedField(xml, "<LineStyle width=\"", width, "\"");
    WriteColourRecord(cx, " color=\"", form.colours, "\" />");
    PutEol(xml);
    return true;
  }
  PutUnsignedField(xml, "<LineStyle2\r\n    width=\"", width, "\"");
  if (!WriteLineStyle2Flags(cx)) {
    WriteColourRecord(cx, "\r\n    color=\"", ColourForm::kRgba, "\" />");
    PutEol(xml);
    return true;
  }
  PutLine(xml, " >");
  const bool known = WriteFillStyle(cx, form);
  PutLine(xml, "</LineStyle2 >");
  return known;
}

struct MorphGradRecord {
  std::uint8_t startRatio = 0;
  ColourRecord startColour;
  std::uint8_t endRatio = 0;
  ColourRecord endColour;
};

bool WriteMorphFillStyle(RunContext& cx) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const std::uint8_t type = ReadUI8(in);
  if (type == 0x00) {
    PutFillType(xml, "MorphFillStyle", type);
    WriteColourRecord(cx, " startColor=\"", ColourForm::kRgba, "\"");
    WriteColourRecord(cx, " endColor=\"", ColourForm::kRgba, "\" />");
    PutEol(xml);
    return true;
  }
  if (IsGradient(type)) {
    const MatrixRecord start = ReadMatrixRecord(in);
    const MatrixRecord end = ReadMatrixRecord(in);
    const GradientHeader header = ReadGradientHeader(in);
    MorphGradRecord records[15];
    for (int i = 0; i < header.numGradients; ++i) {
      records[i].startRatio = ReadUI8(in);
      records[i].startColour = ReadColourRecord(in, ColourForm::kRgba);
      records[i].endRatio = ReadUI8(in);
      records[i].endColour = ReadColourRecord(in, ColourForm::kRgba);
    }
    PutFillType(xml, "MorphFillStyle", type);
    PutGradientHeader(xml, header);
    if (type == 0x13) {
      PutFixedField(xml, " startFocalPoint=\"", ReadFixed8(in), 8, "\"");
      PutFixedField(xml, " endFocalPoint=\"", ReadFixed8(in), 8, "\"");
    }
    PutLine(xml, " >");
    PutMatrixRecord(xml, "StartMatrix", start);
    PutMatrixRecord(xml, "EndMatrix", end);
    for (int i = 0; i < header.numGradients; ++i) {
      const MorphGradRecord& r = records[i];
      PutU8Field(xml, "<MorphGradRecord startRatio=\"", r.startRatio, "\"");
      PutColourRecord(xml, " startColor=\"", r.startColour, "\"");
      PutU8Field(xml, " endRatio=\"", r.endRatio, "\"");
      PutColourRecord(xml, " endColor=\"", r.endColour, "\" />");
      PutEol(xml);
    }
    PutLine(xml, "</MorphFillStyle >");
    return true;
  }
  PutFillType(xml, "MorphFillStyle", type);
  if (!IsBitmap(type)) {
    PutLine(xml, " />");
    return false;
  }
  PutUnsignedField(xml, " bitmapId=\"", ReadUI16(in), "\" >");
  PutEol(xml);
  WriteMatrixRecord(cx, "StartMatrix");
  WriteMatrixRecord(cx, "EndMatrix");
  PutLine(xml, "</MorphFillStyle >");
  return true;
}

bool WriteMorphLineStyle(RunContext& cx, std::uint8_t morphVersion) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const std::uint16_t startWidth = ReadUI16(in);
  const std::uint16_t endWidth = ReadUI16(in);
  if (morphVersion < 2) {
    PutUnsignedField(xml, "<MorphLineStyle startWidth=\"", startWidth, "\"");
    PutUnsignedField(xml, " endWidth=\"", endWidth, "\"");
    WriteColourRecord(cx, " startColor=\"", ColourForm::kRgba, "\"");
    WriteColourRecord(cx, " endColor=\"", ColourForm::kRgba, "\" />");
    PutEol(xml);
    return true;
  }
  PutUnsignedField(xml, "<MorphLineStyle2\r\n    startWidth=\"", startWidth, "\"");
  PutUnsignedField(xml, "\r\n    endWidth=\"", endWidth, "\"");
  if (!WriteLineStyle2Flags(cx)) {
    WriteColourRecord(cx, "\r\n    startColor=\"", ColourForm::kRgba, "\"");
    WriteColourRecord(cx, "\r\n    endColor=\"", ColourForm::kRgba, "\" />");
    PutEol(xml);
    return true;
  }
  PutLine(xml, " >");
  const bool known = WriteMorphFillStyle(cx);
  PutLine(xml, "</MorphLineStyle2 >");
  return known;
}

}  // namespace

bool WriteFillStyle(RunContext& cx, ShapeForm form) {
  XmlOut& xml = cx.xml;
  const std::uint8_t type = ReadUI8(cx.in);
  if (type == 0x00) {
    PutFillType(xml, "FillStyle", type);
    WriteColourRecord(cx, " color=\"", form.colours, "\" />");
    PutEol(xml);
    return true;
  }
  if (IsGradient(type)) {
    WriteGradientFill(cx, type, form.colours);
    return true;
  }
  PutFillType(xml, "FillStyle", type);
  if (!IsBitmap(type)) {
    PutLine(xml, " />");
    return false;
  }
  PutUnsignedField(xml, " bitmapId=\"", ReadUI16(cx.in), "\" >");
  PutEol(xml);
  WriteMatrixRecord(cx, "Matrix");
  PutLine(xml, "</FillStyle >");
  return true;
}

bool WriteFillStyleArray(RunContext& cx, ShapeForm form) {
  for (std::uint32_t count = ReadStyleCount(cx.in, form.version >= 2); count > 0; --count) {
    if (AtBound(cx.in) || !WriteFillStyle(cx, form)) return false;
  }
  return true;
}

bool WriteLineStyleArray(RunContext& cx, ShapeForm form) {
  for (std::uint32_t count = ReadStyleCount(cx.in, true); count > 0; --count) {
    if (AtBound(cx.in) || !WriteLineStyle(cx, form)) return false;
  }
  return true;
}

bool WriteMorphFillStyleArray(RunContext& cx) {
  for (std::uint32_t count = ReadStyleCount(cx.in, true); count > 0; --count) {
    if (AtBound(cx.in) || !WriteMorphFillStyle(cx)) return false;
  }
  return true;
}

bool WriteMorphLineStyleArray(RunContext& cx, std::uint8_t morphVersion) {
  for (std::uint32_t count = ReadStyleCount(cx.in, true); count > 0; --count) {
    if (AtBound(cx.in) || !WriteMorphLineStyle(cx, morphVersion)) return false;
  }
  return true;
}

}  // namespace corvanta
