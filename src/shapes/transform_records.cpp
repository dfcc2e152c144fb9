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
[[gnu::always_inline]] inline char* PutMatrixGroup(char* p, std::string_view widthName, std::uint8_t width,
                                                   std::string_view first, std::int32_t x, std::string_view second,
                                                   std::int32_t y) {
  p = Eol(p);
  p = Text(p, "    ");
  p = Text(p, widthName);
  p = Text(p, "=\"");
  p = SmallUnsigned(p, width);
  p = Text(p, "\" ");
  p = Text(p, first);
  p = Text(p, "=\"");
  p = S16(p, FieldPattern16(x, width));
  p = Text(p, "\" ");
  p = Text(p, second);
  p = Text(p, "=\"");
  p = S16(p, FieldPattern16(y, width));
  return Text(p, "\"");
}

// EOL + "    " + name + "=\"" + r + " " + g + " " + b + "\"".
[[gnu::always_inline]] inline char* PutColorTerms(char* p, std::string_view name, const std::int32_t (&terms)[4],
                                                  std::uint32_t width) {
  p = Eol(p);
  p = Text(p, "    ");
  p = Text(p, name);
  p = Text(p, "=\"");
  p = S16(p, FieldPattern16(terms[0], width));
  *p++ = ' ';
  p = S16(p, FieldPattern16(terms[1], width));
  *p++ = ' ';
  p = S16(p, FieldPattern16(terms[2], width));
  return Text(p, "\"");
}

}  // namespace

// A translation of width 0 has no fields and is not written.
void PutMatrix(XmlOut& xml, const MatrixRecord& m) {
  char* p = BeginRecord(xml, kMatrixRoom);
  p = Text(p, "<Matrix");
  if (m.hasScale) p = PutMatrixGroup(p, "nScaleBits", m.nScaleBits, "scaleX", m.scaleX, "scaleY", m.scaleY);
  if (m.hasRotate) {
    p = PutMatrixGroup(p, "nRotateBits", m.nRotateBits, "skew0", m.rotateSkew0, "skew1", m.rotateSkew1);
  }
  if (m.nTranslateBits > 0) {
    p = PutMatrixGroup(p, "nTransBits", m.nTranslateBits, "transX", m.translateX, "transY", m.translateY);
  }
  p = Text(p, " />");
  EndRecord(xml, Eol(p));
}

// The multiply group, when present, precedes the add group in file and output.
void PutCxform(XmlOut& xml, const CxformRecord& c) {
  char* p = BeginRecord(xml, kCxformRoom);
  p = Text(p, "<Cxform nCxformBits=\"");
  p = SmallUnsigned(p, c.nBits);
  p = Text(p, "\"");
  if (c.hasMultTerms) p = PutColorTerms(p, "multColor", c.mult, c.nBits);
  if (c.hasAddTerms) p = PutColorTerms(p, "addColor", c.add, c.nBits);
  p = Text(p, " />");
  EndRecord(xml, Eol(p));
}

}  // namespace corvanta
