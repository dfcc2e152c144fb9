/*
 * Writes decoded rectangle, matrix, colour transform and colour records as XML. Rectangles and
 * colours go out field by field through the Put calls. Matrices and colour transforms instead ask
 * BeginRecord once for the room of their longest form, pass a cursor from field to field, and hand
 * the final cursor to EndRecord. The room constants must therefore cover all the text their
 * writers can produce.
 */
#include "shapes/extended_records.h"

#include "io/field_readers.h"
#include "xml/xml_fields.h"
#include "xml/record_room.h"

namespace corvanta {

namespace {

void PutSigned(XmlOut& xml, std::string_view prefix, std::int32_t value, std::string_view suffix) {
  // Passed on as its 32-bit pattern: -1 goes as 0xFFFFFFFF.
  PutS32Field(xml, prefix, static_cast<std::uint32_t>(value), suffix);
}

}  // namespace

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

namespace {

// prefix + a 16.16 value + "\"" at a cursor.
[[gnu::always_inline]] inline Cursor FixedFieldAt(Cursor p, std::string_view prefix, std::int32_t raw) {
  // The raw value counts 65536ths, so 98304 stands for 1.5.
  return TextAt(FixedDecimalAt(TextAt(p, prefix), raw, 16), "\"");
}

}  // namespace

// The longest MATRIX element less its name: all three groups, 16.16 terms.
constexpr std::size_t kMatrixRecordRoom =
    RecordRoom({"<", " nScaleBits=\"", "\"", " scaleX=\"", "\"", " scaleY=\"", "\"", " nRotateBits=\"", "\"",
                " rotateSkew0=\"", "\"", " rotateSkew1=\"", "\"", " nTranslateBits=\"", "\"", " translateX=\"", "\"",
                " translateY=\"", "\"", " />\r\n"},
               3 * kSmallUnsignedRoom + 4 * kFixedRoom + 2 * kS32Room);

// The longest CXFORMWITHALPHA element: every term.
constexpr std::size_t kCxformRecordRoom =
    RecordRoom({"<CxformWithAlpha nBits=\"", "\"", " redMultTerm=\"", "\"", " greenMultTerm=\"", "\"",
                " blueMultTerm=\"", "\"", " alphaMultTerm=\"", "\"", " redAddTerm=\"", "\"", " greenAddTerm=\"", "\"",
                " blueAddTerm=\"", "\"", " alphaAddTerm=\"", "\"", " />\r\n"},
               kSmallUnsignedRoom + 8 * kS32Room);

void PutMatrixRecord(XmlOut& xml, std::string_view name, const MatrixRecord& m) {
  // The name's length is known only at run time, so it is added to the constant room.
  Cursor p = TextAt(TextAt(BeginRecord(xml, name.size() + kMatrixRecordRoom), "<"), name);
  // A group that is absent leaves out its attributes altogether, which keeps it distinct from a
  // group whose terms are zero. The translation has no such flag and is written in either case.
  if (m.hasScale) {
    p = TextAt(SmallUnsignedAt(TextAt(p, " nScaleBits=\""), m.nScaleBits), "\"");
    p = FixedFieldAt(p, " scaleX=\"", m.scaleX);
    p = FixedFieldAt(p, " scaleY=\"", m.scaleY);
  }
  if (m.hasRotate) {
    p = TextAt(SmallUnsignedAt(TextAt(p, " nRotateBits=\""), m.nRotateBits), "\"");
    p = FixedFieldAt(p, " rotateSkew0=\"", m.rotateSkew0);
    p = FixedFieldAt(p, " rotateSkew1=\"", m.rotateSkew1);
  }
  p = TextAt(SmallUnsignedAt(TextAt(p, " nTranslateBits=\""), m.nTranslateBits), "\"");
  p = SignedFieldAt(p, " translateX=\"", m.translateX);
  p = SignedFieldAt(p, " translateY=\"", m.translateY);
  EndRecord(xml, TextAt(p, " />\r\n"));
}

void PutCxformRecord(XmlOut& xml, const CxformRecord& c) {
  // Each term's name written as a constant (a copy of known length, no call).
  Cursor p = BeginRecord(xml, kCxformRecordRoom);
  p = c.withAlpha ? TextAt(p, "<CxformWithAlpha nBits=\"") : TextAt(p, "<Cxform nBits=\"");
  p = TextAt(SmallUnsignedAt(p, c.nBits), "\"");
  if (c.hasMultTerms) {
    p = SignedFieldAt(p, " redMultTerm=\"", c.mult[0]);
    p = SignedFieldAt(p, " greenMultTerm=\"", c.mult[1]);
    p = SignedFieldAt(p, " blueMultTerm=\"", c.mult[2]);
    // The alpha term follows `withAlpha`, as the element name does, so mult[3] is not read for a
    // plain Cxform.
    if (c.withAlpha) p = SignedFieldAt(p, " alphaMultTerm=\"", c.mult[3]);
  }
  if (c.hasAddTerms) {
    p = SignedFieldAt(p, " redAddTerm=\"", c.add[0]);
    p = SignedFieldAt(p, " greenAddTerm=\"", c.add[1]);
    p = SignedFieldAt(p, " blueAddTerm=\"", c.add[2]);
    if (c.withAlpha) p = SignedFieldAt(p, " alphaAddTerm=\"", c.add[3]);
  }
  EndRecord(xml, TextAt(p, " />\r\n"));
}

// Builds one value list: `prefix` goes before the first component, a space between components, and
// `suffix` after the last, which is blue or alpha. Without alpha, rgba[3] is not read.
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
