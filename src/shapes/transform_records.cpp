#include "shapes/transform_records.h"

#include "io/field_readers.h"
#include "xml/xml_fields.h"
#include "shapes/extended_records.h"

namespace corvanta {

namespace {

// The longest Matrix element: three groups of 16-bit fields, with the line end.
constexpr std::size_t kMatrixRoom = 200;
// The longest Cxform element: two groups of three 16-bit terms.
constexpr std::size_t kCxformRoom = 120;

// One group of a matrix as read: its width and its two fields.
struct MatrixGroup {
  bool present = false;
  std::uint8_t width = 0;
  std::uint16_t first = 0;
  std::uint16_t second = 0;
};

// The three groups of a MATRIX, read with `take` (a field's raw pattern for a
// width): from the block's window or with ReadBits. A translation of width 0 has
// no fields to read and is not written.
struct MatrixFields {
  MatrixGroup scale, rotate, translate;
};

template <class Take>
[[gnu::always_inline]] inline void ReadMatrixFields(MatrixFields& m, Take take) {
  const auto group = [&take](MatrixGroup& g) {
    g.present = true;
    g.width = static_cast<std::uint8_t>(take(5));
    g.first = static_cast<std::uint16_t>(take(g.width));
    g.second = static_cast<std::uint16_t>(take(g.width));
  };
  if (take(1) == 1) group(m.scale);
  if (take(1) == 1) group(m.rotate);
  group(m.translate);
  m.translate.present = m.translate.width > 0;
}

// EOL + "    " + name + "=\"" + width + "\"" + " " + a + "=\"" + x + "\" " + b + "=\"" + y + "\"".
[[gnu::always_inline]] inline char* PutMatrixGroup(char* p, std::string_view widthName, const MatrixGroup& g,
                                                   std::string_view first, std::string_view second) {
  p = Eol(p);
  p = Text(p, "    ");
  p = Text(p, widthName);
  p = Text(p, "=\"");
  p = SmallUnsigned(p, g.width);
  p = Text(p, "\" ");
  p = Text(p, first);
  p = Text(p, "=\"");
  p = S16(p, g.first);
  p = Text(p, "\" ");
  p = Text(p, second);
  p = Text(p, "=\"");
  p = S16(p, g.second);
  return Text(p, "\"");
}

// EOL + "    " + name + "=\"" + r + " " + g + " " + b + "\"".
[[gnu::always_inline]] inline char* PutColorTerms(char* p, std::string_view name, const std::int32_t (&terms)[4]) {
  p = Eol(p);
  p = Text(p, "    ");
  p = Text(p, name);
  p = Text(p, "=\"");
  p = S16(p, static_cast<std::uint16_t>(terms[0]));
  *p++ = ' ';
  p = S16(p, static_cast<std::uint16_t>(terms[1]));
  *p++ = ' ';
  p = S16(p, static_cast<std::uint16_t>(terms[2]));
  return Text(p, "\"");
}

}  // namespace

// The longest CXFORM record without alpha: flags, width and six 15-bit terms.
constexpr std::int32_t kCxformLongest = 12;

// Values are raw bit patterns (bit-field values): no sign extension, no scaling.
void WriteMatrix(RunContext& cx) {
  const MatrixFields m = ReadBitRecord(cx.in, kMatrixLongest, MatrixFields{},
                                       [](MatrixFields& r, auto take, auto) { ReadMatrixFields(r, take); });
  char* p = BeginRecord(cx.xml, kMatrixRoom);
  p = Text(p, "<Matrix");
  if (m.scale.present) p = PutMatrixGroup(p, "nScaleBits", m.scale, "scaleX", "scaleY");
  if (m.rotate.present) p = PutMatrixGroup(p, "nRotateBits", m.rotate, "skew0", "skew1");
  if (m.translate.present) p = PutMatrixGroup(p, "nTransBits", m.translate, "transX", "transY");
  p = Text(p, " />");
  EndRecord(cx.xml, Eol(p));
}

// The multiply group, when present, precedes the add group in file and output.
// The terms are their raw bit patterns (at most 15 bits): read unsigned.
void WriteCxform(RunContext& cx) {
  const CxformRecord c = ReadBitRecord(cx.in, kCxformLongest, CxformRecord{},
                                       [](CxformRecord& r, auto take, auto) { ReadCxformWith(r, take, take); });
  char* p = BeginRecord(cx.xml, kCxformRoom);
  p = Text(p, "<Cxform nCxformBits=\"");
  p = SmallUnsigned(p, c.nBits);
  p = Text(p, "\"");
  if (c.hasMultTerms) p = PutColorTerms(p, "multColor", c.mult);
  if (c.hasAddTerms) p = PutColorTerms(p, "addColor", c.add);
  p = Text(p, " />");
  EndRecord(cx.xml, Eol(p));
}

}  // namespace corvanta
