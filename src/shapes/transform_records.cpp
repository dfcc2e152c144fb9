#include "shapes/transform_records.h"

#include "xml/xml_fields.h"
#include "xml/record_room.h"

namespace corvanta {

namespace {

// The longest Matrix element: three groups of 16-bit fields, with the line end.
constexpr std::size_t kMatrixGroupRoom =
    RecordRoom({"\r\n", "    ", "nRotateBits", "=\"", "\" ", "transX", "=\"", "\" ", "transY", "=\"", "\""},
               kSmallUnsignedRoom + 2 * kS16Room);
constexpr std::size_t kMatrixRoom = RecordRoom({"<Matrix", " />", "\r\n"}) + 3 * kMatrixGroupRoom;
// The longest Cxform element: two groups of three 16-bit terms.
constexpr std::size_t kColorTermsRoom = RecordRoom({"\r\n", "    ", "multColor", "=\"", " ", " ", "\""}, 3 * kS16Room);
constexpr std::size_t kCxformRoom =
    RecordRoom({"<Cxform nCxformBits=\"", "\"", " />", "\r\n"}, kSmallUnsignedRoom) + 2 * kColorTermsRoom;

// EOL + "    " + name + "=\"" + width + "\"" + " " + a + "=\"" + x + "\" " + b + "=\"" + y + "\"".
[[gnu::always_inline]] inline Cursor MatrixGroupAt(Cursor p, std::string_view widthName, std::uint8_t width,
                                                   std::string_view first, std::int32_t x, std::string_view second,
                                                   std::int32_t y) {
  p = EolAt(p);
  p = TextAt(p, "    ");
  p = TextAt(p, widthName);
  p = TextAt(p, "=\"");
  p = SmallUnsignedAt(p, width);
  p = TextAt(p, "\" ");
  p = TextAt(p, first);
  p = TextAt(p, "=\"");
  p = S16At(p, FieldPattern16(x, width));
  p = TextAt(p, "\" ");
  p = TextAt(p, second);
  p = TextAt(p, "=\"");
  p = S16At(p, FieldPattern16(y, width));
  return TextAt(p, "\"");
}

// EOL + "    " + name + "=\"" + r + " " + g + " " + b + "\"".
[[gnu::always_inline]] inline Cursor ColorTermsAt(Cursor p, std::string_view name, const std::int32_t (&terms)[4],
                                                  std::uint32_t width) {
  p = EolAt(p);
  p = TextAt(p, "    ");
  p = TextAt(p, name);
  p = TextAt(p, "=\"");
  p = S16At(p, FieldPattern16(terms[0], width));
  p = TextAt(p, " ");
  p = S16At(p, FieldPattern16(terms[1], width));
  p = TextAt(p, " ");
  p = S16At(p, FieldPattern16(terms[2], width));
  return TextAt(p, "\"");
}

}  // namespace

// A translation of width 0 has no fields and is not written.
void PutMatrix(XmlOut& xml, const MatrixRecord& m) {
  Cursor p = BeginRecord(xml, kMatrixRoom);
  p = TextAt(p, "<Matrix");
  if (m.hasScale) p = MatrixGroupAt(p, "nScaleBits", m.nScaleBits, "scaleX", m.scaleX, "scaleY", m.scaleY);
  if (m.hasRotate) {
    p = MatrixGroupAt(p, "nRotateBits", m.nRotateBits, "skew0", m.rotateSkew0, "skew1", m.rotateSkew1);
  }
  if (m.nTranslateBits > 0) {
    p = MatrixGroupAt(p, "nTransBits", m.nTranslateBits, "transX", m.translateX, "transY", m.translateY);
  }
  p = TextAt(p, " />");
  EndRecord(xml, EolAt(p));
}

// The multiply group, when present, precedes the add group in file and output.
void PutCxform(XmlOut& xml, const CxformRecord& c) {
  Cursor p = BeginRecord(xml, kCxformRoom);
  p = TextAt(p, "<Cxform nCxformBits=\"");
  p = SmallUnsignedAt(p, c.nBits);
  p = TextAt(p, "\"");
  if (c.hasMultTerms) p = ColorTermsAt(p, "multColor", c.mult, c.nBits);
  if (c.hasAddTerms) p = ColorTermsAt(p, "addColor", c.add, c.nBits);
  p = TextAt(p, " />");
  EndRecord(xml, EolAt(p));
}

}  // namespace corvanta
