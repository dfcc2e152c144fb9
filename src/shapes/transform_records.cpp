#include "shapes/transform_records.h"

#include "input/xml_fields.h"

namespace corvanta {

namespace {

// EOL + "    " + name + "=\"" + width + "\"" + " " + a + "=\"" + x + "\" " + b + "=\"" + y + "\"".
[[gnu::always_inline]] inline void PutMatrixGroup(XmlOut& xml, std::string_view widthName, std::uint8_t width,
                    std::string_view first, std::uint16_t x, std::string_view second,
                    std::uint16_t y) {
  PutEol(xml);
  Put(xml, "    ");
  Put(xml, widthName);
  PutUnsignedField(xml, "=\"", width, "\" ");
  Put(xml, first);
  PutS16Field(xml, "=\"", x, "\" ");
  Put(xml, second);
  PutS16Field(xml, "=\"", y, "\"");
}

// EOL + "    " + name + "=\"" + r + " " + g + " " + b + "\"".
[[gnu::always_inline]] inline void PutColorTerms(XmlOut& xml, std::string_view name, std::uint16_t r, std::uint16_t g,
                   std::uint16_t b) {
  PutEol(xml);
  Put(xml, "    ");
  Put(xml, name);
  Put(xml, "=\"");
  PutS16(xml, r);
  PutChar(xml, ' ');
  PutS16(xml, g);
  PutChar(xml, ' ');
  PutS16(xml, b);
  Put(xml, "\"");
}

}  // namespace

// Values are raw bit patterns (bit-field values): no sign extension, no scaling.
void WriteMatrix(RunContext& cx) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  ResetBits(in);
  Put(xml, "<Matrix");
  if (ReadBits(in, 1) == 1) {
    const std::uint8_t width = static_cast<std::uint8_t>(ReadBits(in, 5));
    const std::uint16_t scaleX = ReadBits(in, width);
    const std::uint16_t scaleY = ReadBits(in, width);
    PutMatrixGroup(xml, "nScaleBits", width, "scaleX", scaleX, "scaleY", scaleY);
  }
  if (ReadBits(in, 1) == 1) {
    const std::uint8_t width = static_cast<std::uint8_t>(ReadBits(in, 5));
    const std::uint16_t skew0 = ReadBits(in, width);
    const std::uint16_t skew1 = ReadBits(in, width);
    PutMatrixGroup(xml, "nRotateBits", width, "skew0", skew0, "skew1", skew1);
  }
  const std::uint8_t width = static_cast<std::uint8_t>(ReadBits(in, 5));
  if (width > 0) {
    const std::uint16_t transX = ReadBits(in, width);
    const std::uint16_t transY = ReadBits(in, width);
    PutMatrixGroup(xml, "nTransBits", width, "transX", transX, "transY", transY);
  }
  PutLine(xml, " />");
}

// The multiply group, when present, precedes the add group in file and output.
void WriteCxform(RunContext& cx) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  ResetBits(in);
  Put(xml, "<Cxform");
  const std::uint16_t hasAdd = ReadBits(in, 1);
  const std::uint16_t hasMult = ReadBits(in, 1);
  const std::uint8_t width = static_cast<std::uint8_t>(ReadBits(in, 4));
  PutUnsignedField(xml, " nCxformBits=\"", width, "\"");
  if (hasMult == 1) {
    const std::uint16_t r = ReadBits(in, width);
    const std::uint16_t g = ReadBits(in, width);
    const std::uint16_t b = ReadBits(in, width);
    PutColorTerms(xml, "multColor", r, g, b);
  }
  if (hasAdd == 1) {
    const std::uint16_t r = ReadBits(in, width);
    const std::uint16_t g = ReadBits(in, width);
    const std::uint16_t b = ReadBits(in, width);
    PutColorTerms(xml, "addColor", r, g, b);
  }
  PutLine(xml, " />");
}

}  // namespace corvanta
