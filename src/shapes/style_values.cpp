#include "shapes/style_values.h"

#include "io/field_readers.h"

namespace corvanta {

namespace {

// A count byte, with the 255 escape to a 16-bit count where `escape` is set.
// The classic reading holds the count signed: from 32768 up it reads no style.
StyleList BeginStyles(SwfInput& in, bool escape, StyleReading reading) {
  std::uint32_t count = ReadUI8(in);
  if (count == 255 && escape) count = ReadUI16(in);
  StyleList list;
  list.left = reading == StyleReading::kClassic && count >= 0x8000 ? 0 : count;
  return list;
}

// True when the list has a style to read: one left, and its first byte before
// the tag's end.
bool TakeEntry(SwfInput& in, StyleList& list) {
  if (list.left == 0 || list.unknownFill) return false;
  if (StopsAtBound(in)) {
    list.cutShort = true;
    list.left = 0;
    return false;
  }
  --list.left;
  return true;
}

// The byte that opens GRADIENT, FOCALGRADIENT and MORPHGRADIENT: spread mode,
// interpolation mode and the record count (up to 15).
template <class AnyGradient>
void ReadGradientHeader(SwfInput& in, AnyGradient& g) {
  const std::uint8_t byte = ReadUI8(in);
  g.spreadMode = static_cast<std::uint8_t>(byte >> 6);
  g.interpolationMode = static_cast<std::uint8_t>(byte >> 4 & 3);
  g.numGradients = static_cast<std::uint8_t>(byte & 15);
}

// The two bytes of LINESTYLE2 and MORPHLINESTYLE2 after the widths, and the
// miter limit when the join is a miter.
template <class AnyLineStyle>
void ReadLineStyle2Flags(SwfInput& in, AnyLineStyle& s) {
  const std::uint8_t first = ReadUI8(in);
  const std::uint8_t second = ReadUI8(in);
  s.lineStyle2 = true;
  s.startCapStyle = static_cast<std::uint8_t>(first >> 6);
  s.joinStyle = static_cast<std::uint8_t>(first >> 4 & 3);
  s.hasFill = (first & 0x08) != 0;
  s.noHScale = (first & 0x04) != 0;
  s.noVScale = (first & 0x02) != 0;
  s.pixelHinting = (first & 0x01) != 0;
  s.noClose = (second & 0x04) != 0;
  s.endCapStyle = static_cast<std::uint8_t>(second & 3);
  if (s.joinStyle == kMiterJoin) s.miterLimitFactor = ReadUFixed8(in);
}

void ReadMorphFillStyle(SwfInput& in, MorphFillStyle& s) {
  s.type = ReadUI8(in);
  if (s.type == kSolidFill) {
    s.startColour = ReadColourRecord(in, ColourForm::kRgba);
    s.endColour = ReadColourRecord(in, ColourForm::kRgba);
  } else if (IsGradientFill(s.type, StyleReading::kFormat)) {
    s.startMatrix = ReadMatrixRecord(in);
    s.endMatrix = ReadMatrixRecord(in);
    MorphGradient& g = s.gradient;
    ReadGradientHeader(in, g);
    g.recordCount = 0;
    while (g.recordCount < g.numGradients && !StopsAtBound(in)) {
      MorphGradientRecord& r = g.records[g.recordCount++];
      r.startRatio = ReadUI8(in);
      r.startColour = ReadColourRecord(in, ColourForm::kRgba);
      r.endRatio = ReadUI8(in);
      r.endColour = ReadColourRecord(in, ColourForm::kRgba);
    }
    if (s.type == kFocalRadialGradientFill) {
      g.startFocalPoint = ReadFixed8(in);
      g.endFocalPoint = ReadFixed8(in);
    }
  } else if (IsBitmapFill(s.type, StyleReading::kFormat)) {
    s.bitmapId = ReadUI16(in);
    s.startMatrix = ReadMatrixRecord(in);
    s.endMatrix = ReadMatrixRecord(in);
  }
}

}  // namespace

StyleList BeginFillStyles(SwfInput& in, const ShapeForm& form) {
  return BeginStyles(in, form.version >= 2 || form.reading == StyleReading::kClassic, form.reading);
}

StyleList BeginLineStyles(SwfInput& in, const ShapeForm& form) { return BeginStyles(in, true, form.reading); }

void ReadGradient(SwfInput& in, const ShapeForm& form, std::uint8_t type, Gradient& g) {
  if (form.reading == StyleReading::kClassic) {
    g.numGradients = ReadUI8(in);
  } else {
    ReadGradientHeader(in, g);
  }
  g.recordCount = 0;
  while (g.recordCount < g.numGradients && !StopsAtBound(in)) {
    GradientRecord& r = g.records[g.recordCount++];
    r.ratio = ReadUI8(in);
    r.colour = ReadColourRecord(in, form.colours);
  }
  if (type == kFocalRadialGradientFill) g.focalPoint = ReadFixed8(in);
}

void ReadFillStyle(SwfInput& in, const ShapeForm& form, FillStyle& s) {
  s.type = ReadUI8(in);
  if (s.type == kSolidFill) {
    s.colour = ReadColourRecord(in, form.colours);
  } else if (IsGradientFill(s.type, form.reading)) {
    s.matrix = ReadMatrixRecord(in);
    ReadGradient(in, form, s.type, s.gradient);
  } else if (IsBitmapFill(s.type, form.reading)) {
    s.bitmapId = ReadUI16(in);
    s.matrix = ReadMatrixRecord(in);
  }
}

bool NextFillStyle(SwfInput& in, StyleList& list, const ShapeForm& form, FillStyle& style) {
  if (!TakeEntry(in, list)) return false;
  ReadFillStyle(in, form, style);
  if (form.reading == StyleReading::kFormat && !IsKnownFill(style.type, form.reading)) list.unknownFill = true;
  return true;
}

bool NextLineStyle(SwfInput& in, StyleList& list, const ShapeForm& form, LineStyle& s) {
  if (!TakeEntry(in, list)) return false;
  s.width = ReadUI16(in);
  if (form.version < 4 || form.reading == StyleReading::kClassic) {
    s.lineStyle2 = false;
    s.colour = ReadColourRecord(in, form.colours);
    return true;
  }
  ReadLineStyle2Flags(in, s);
  if (!s.hasFill) {
    s.colour = ReadColourRecord(in, ColourForm::kRgba);
    return true;
  }
  ReadFillStyle(in, form, s.fill);
  if (!IsKnownFill(s.fill.type, form.reading)) list.unknownFill = true;
  return true;
}

StyleList BeginMorphStyles(SwfInput& in) { return BeginStyles(in, true, StyleReading::kFormat); }

bool NextMorphFillStyle(SwfInput& in, StyleList& list, MorphFillStyle& style) {
  if (!TakeEntry(in, list)) return false;
  ReadMorphFillStyle(in, style);
  if (!IsKnownFill(style.type, StyleReading::kFormat)) list.unknownFill = true;
  return true;
}

bool NextMorphLineStyle(SwfInput& in, StyleList& list, std::uint8_t morphVersion, MorphLineStyle& s) {
  if (!TakeEntry(in, list)) return false;
  s.startWidth = ReadUI16(in);
  s.endWidth = ReadUI16(in);
  if (morphVersion < 2) {
    s.lineStyle2 = false;
    s.startColour = ReadColourRecord(in, ColourForm::kRgba);
    s.endColour = ReadColourRecord(in, ColourForm::kRgba);
    return true;
  }
  ReadLineStyle2Flags(in, s);
  if (!s.hasFill) {
    s.startColour = ReadColourRecord(in, ColourForm::kRgba);
    s.endColour = ReadColourRecord(in, ColourForm::kRgba);
    return true;
  }
  ReadMorphFillStyle(in, s.fill);
  if (!IsKnownFill(s.fill.type, StyleReading::kFormat)) list.unknownFill = true;
  return true;
}

}  // namespace corvanta
