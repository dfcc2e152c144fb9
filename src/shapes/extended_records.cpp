#include "shapes/extended_records.h"

#include "input/field_readers.h"
#include "input/xml_fields.h"

namespace corvanta {

namespace {

void PutSigned(XmlOut& xml, std::string_view prefix, std::int32_t value, std::string_view suffix) {
  PutS32Field(xml, prefix, static_cast<std::uint32_t>(value), suffix);
}

}  // namespace

RectRecord ReadRectRecord(SwfInput& in) {
  ResetBits(in);
  RectRecord r;
  r.nBits = static_cast<std::uint8_t>(ReadUB(in, 5));
  r.xMin = ReadSB(in, r.nBits);
  r.xMax = ReadSB(in, r.nBits);
  r.yMin = ReadSB(in, r.nBits);
  r.yMax = ReadSB(in, r.nBits);
  return r;
}

MatrixRecord ReadMatrixRecord(SwfInput& in) {
  ResetBits(in);
  MatrixRecord m;
  m.hasScale = ReadUB(in, 1) == 1;
  if (m.hasScale) {
    m.nScaleBits = static_cast<std::uint8_t>(ReadUB(in, 5));
    m.scaleX = ReadSB(in, m.nScaleBits);
    m.scaleY = ReadSB(in, m.nScaleBits);
  }
  m.hasRotate = ReadUB(in, 1) == 1;
  if (m.hasRotate) {
    m.nRotateBits = static_cast<std::uint8_t>(ReadUB(in, 5));
    m.rotateSkew0 = ReadSB(in, m.nRotateBits);
    m.rotateSkew1 = ReadSB(in, m.nRotateBits);
  }
  m.nTranslateBits = static_cast<std::uint8_t>(ReadUB(in, 5));
  m.translateX = ReadSB(in, m.nTranslateBits);
  m.translateY = ReadSB(in, m.nTranslateBits);
  return m;
}

CxformRecord ReadCxformRecord(SwfInput& in, bool withAlpha) {
  ResetBits(in);
  CxformRecord c;
  c.withAlpha = withAlpha;
  c.hasAddTerms = ReadUB(in, 1) == 1;
  c.hasMultTerms = ReadUB(in, 1) == 1;
  c.nBits = static_cast<std::uint8_t>(ReadUB(in, 4));
  const int terms = withAlpha ? 4 : 3;
  if (c.hasMultTerms) {
    for (int i = 0; i < terms; ++i) c.mult[i] = ReadSB(in, c.nBits);
  }
  if (c.hasAddTerms) {
    for (int i = 0; i < terms; ++i) c.add[i] = ReadSB(in, c.nBits);
  }
  return c;
}

ColourRecord ReadColourRecord(SwfInput& in, ColourForm colours) {
  ColourRecord c;
  c.rgba[0] = ReadUI8(in);
  c.rgba[1] = ReadUI8(in);
  c.rgba[2] = ReadUI8(in);
  c.hasAlpha = colours == ColourForm::kRgba;
  if (c.hasAlpha) c.rgba[3] = ReadUI8(in);
  return c;
}

void PutRectRecord(XmlOut& xml, std::string_view name, const RectRecord& r) {
  Put(xml, "<");
  Put(xml, name);
  PutUnsignedField(xml, " nBits=\"", r.nBits, "\"");
  PutSigned(xml, " xMin=\"", r.xMin, "\"");
  PutSigned(xml, " xMax=\"", r.xMax, "\"");
  PutSigned(xml, " yMin=\"", r.yMin, "\"");
  PutSigned(xml, " yMax=\"", r.yMax, "\"");
  PutLine(xml, " />");
}

void PutMatrixRecord(XmlOut& xml, std::string_view name, const MatrixRecord& m) {
  Put(xml, "<");
  Put(xml, name);
  if (m.hasScale) {
    PutUnsignedField(xml, " nScaleBits=\"", m.nScaleBits, "\"");
    PutFixedField(xml, " scaleX=\"", m.scaleX, 16, "\"");
    PutFixedField(xml, " scaleY=\"", m.scaleY, 16, "\"");
  }
  if (m.hasRotate) {
    PutUnsignedField(xml, " nRotateBits=\"", m.nRotateBits, "\"");
    PutFixedField(xml, " rotateSkew0=\"", m.rotateSkew0, 16, "\"");
    PutFixedField(xml, " rotateSkew1=\"", m.rotateSkew1, 16, "\"");
  }
  PutUnsignedField(xml, " nTranslateBits=\"", m.nTranslateBits, "\"");
  PutSigned(xml, " translateX=\"", m.translateX, "\"");
  PutSigned(xml, " translateY=\"", m.translateY, "\"");
  PutLine(xml, " />");
}

void PutCxformRecord(XmlOut& xml, const CxformRecord& c) {
  static constexpr std::string_view kMult[4] = {" redMultTerm=\"", " greenMultTerm=\"", " blueMultTerm=\"",
                                                " alphaMultTerm=\""};
  static constexpr std::string_view kAdd[4] = {" redAddTerm=\"", " greenAddTerm=\"", " blueAddTerm=\"",
                                               " alphaAddTerm=\""};
  Put(xml, c.withAlpha ? "<CxformWithAlpha" : "<Cxform");
  PutUnsignedField(xml, " nBits=\"", c.nBits, "\"");
  const int terms = c.withAlpha ? 4 : 3;
  if (c.hasMultTerms) {
    for (int i = 0; i < terms; ++i) PutSigned(xml, kMult[i], c.mult[i], "\"");
  }
  if (c.hasAddTerms) {
    for (int i = 0; i < terms; ++i) PutSigned(xml, kAdd[i], c.add[i], "\"");
  }
  PutLine(xml, " />");
}

void PutColourRecord(XmlOut& xml, std::string_view prefix, const ColourRecord& c, std::string_view suffix) {
  PutU8Field(xml, prefix, c.rgba[0], " ");
  PutU8Field(xml, "", c.rgba[1], " ");
  if (!c.hasAlpha) {
    PutU8Field(xml, "", c.rgba[2], suffix);
    return;
  }
  PutU8Field(xml, "", c.rgba[2], " ");
  PutU8Field(xml, "", c.rgba[3], suffix);
}

}  // namespace corvanta
