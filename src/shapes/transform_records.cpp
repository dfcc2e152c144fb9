#include "shapes/transform_records.h"

#include "input/xml_fields.h"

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
[[gnu::always_inline]] inline MatrixFields ReadMatrixFields(Take take) {
  const auto group = [&take](MatrixGroup& g) {
    g.present = true;
    g.width = static_cast<std::uint8_t>(take(5));
    g.first = static_cast<std::uint16_t>(take(g.width));
    g.second = static_cast<std::uint16_t>(take(g.width));
  };
  MatrixFields m;
  if (take(1) == 1) group(m.scale);
  if (take(1) == 1) group(m.rotate);
  group(m.translate);
  m.translate.present = m.translate.width > 0;
  return m;
}

// EOL + "    " + name + "=\"" + width + "\"" + " " + a + "=\"" + x + "\" " + b + "=\"" + y + "\"".
[[gnu::always_inline]] inline char* PutMatrixGroup(char* p, std::string_view widthName, const MatrixGroup& g,
                                                   std::string_view first, std::string_view second) {
  p = Eol(p);
  p = Text(p, "    ");
  p = Text(p, widthName);
  p = Text(p, "=\"");
  p = Unsigned(p, g.width);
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
[[gnu::always_inline]] inline char* PutColorTerms(char* p, std::string_view name, const std::uint16_t (&terms)[3]) {
  p = Eol(p);
  p = Text(p, "    ");
  p = Text(p, name);
  p = Text(p, "=\"");
  p = S16(p, terms[0]);
  *p++ = ' ';
  p = S16(p, terms[1]);
  *p++ = ' ';
  p = S16(p, terms[2]);
  return Text(p, "\"");
}

}  // namespace

// The longest MATRIX record: two groups of a 5-bit width and two 31-bit fields
// with their flags, the translation group: 26 bytes.
constexpr std::int32_t kMatrixLongest = 26;

// Values are raw bit patterns (bit-field values): no sign extension, no scaling.
void WriteMatrix(RunContext& cx) {
  SwfInput& in = cx.in;
  ResetBits(in);
  MatrixFields m;
  BlockBits bits;
  bool taken = false;
  if (BeginBlockBits(in, kMatrixLongest, bits)) {
    m = ReadMatrixFields([&bits](std::uint32_t n) { return TakeBits(bits, n); });
    taken = EndBlockBits(in, bits);
  }
  if (!taken) m = ReadMatrixFields([&in](std::uint32_t n) { return ReadBits(in, static_cast<std::uint8_t>(n)); });
  char* p = BeginRecord(cx.xml, kMatrixRoom);
  p = Text(p, "<Matrix");
  if (m.scale.present) p = PutMatrixGroup(p, "nScaleBits", m.scale, "scaleX", "scaleY");
  if (m.rotate.present) p = PutMatrixGroup(p, "nRotateBits", m.rotate, "skew0", "skew1");
  if (m.translate.present) p = PutMatrixGroup(p, "nTransBits", m.translate, "transX", "transY");
  p = Text(p, " />");
  EndRecord(cx.xml, Eol(p));
}

// The multiply group, when present, precedes the add group in file and output.
void WriteCxform(RunContext& cx) {
  SwfInput& in = cx.in;
  ResetBits(in);
  const std::uint16_t hasAdd = ReadBits(in, 1);
  const std::uint16_t hasMult = ReadBits(in, 1);
  const std::uint8_t width = static_cast<std::uint8_t>(ReadBits(in, 4));
  std::uint16_t mult[3] = {}, add[3] = {};
  if (hasMult == 1) {
    for (std::uint16_t& term : mult) term = ReadBits(in, width);
  }
  if (hasAdd == 1) {
    for (std::uint16_t& term : add) term = ReadBits(in, width);
  }
  char* p = BeginRecord(cx.xml, kCxformRoom);
  p = Text(p, "<Cxform nCxformBits=\"");
  p = Unsigned(p, width);
  p = Text(p, "\"");
  if (hasMult == 1) p = PutColorTerms(p, "multColor", mult);
  if (hasAdd == 1) p = PutColorTerms(p, "addColor", add);
  p = Text(p, " />");
  EndRecord(cx.xml, Eol(p));
}

}  // namespace corvanta
