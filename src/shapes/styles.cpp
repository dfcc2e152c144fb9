#include "shapes/styles.h"

#include "context/primitives.h"
#include "xml/xml_fields.h"
#include "shapes/transform_records.h"

namespace corvanta {

namespace {

// The colour of a style: four bytes in the RGBA form, three in the RGB form.
void WriteStyleColor(RunContext& cx, ColourForm colours) {
  if (colours == ColourForm::kRgba) {
    WriteRGBA(cx);
  } else {
    WriteRGB(cx);
  }
}

// A count byte with the 255 escape to a 16-bit count, held signed: an extended
// count from 32768 up reads no style. The escape holds in every colour form.
std::int16_t ReadStyleCount(SwfInput& in) {
  std::uint16_t count = ReadUI8(in);
  if (count == 255) count = ReadUI16(in);
  return static_cast<std::int16_t>(count);
}

// "<" + name + " bitmapId=\"" + id + "\" >", the bitmap's MATRIX, "</" + name + " >".
void WriteBitmapFill(RunContext& cx, std::string_view name) {
  XmlOut& xml = cx.xml;
  Put(xml, "<");
  Put(xml, name);
  const std::uint16_t bitmapId = ReadUI16(cx.in);
  PutS16FieldLine(xml, " bitmapId=\"", bitmapId, "\" >");
  WriteMatrix(cx);
  Put(xml, "</");
  Put(xml, name);
  PutLine(xml, " >");
}

// "<" + name + " >", the gradient's MATRIX and records, "</" + name + " >".
void WriteGradientFill(RunContext& cx, ColourForm colours, std::string_view name) {
  XmlOut& xml = cx.xml;
  Put(xml, "<");
  Put(xml, name);
  PutLine(xml, " >");
  WriteMatrix(cx);
  WriteGradient(cx, colours);
  Put(xml, "</");
  Put(xml, name);
  PutLine(xml, " >");
}

}  // namespace

// Fill-style array; an unknown fill type consumes only its type byte and still counts.
void WriteFillStyles(RunContext& cx, ColourForm colours) {
  XmlOut& xml = cx.xml;
  for (std::int16_t count = ReadStyleCount(cx.in); count > 0; --count) {
    const std::uint8_t type = ReadUI8(cx.in);
    switch (type) {
      case 0x00:
        Put(xml, "<SolidFill color=\"");
        WriteStyleColor(cx, colours);
        PutLine(xml, "\" />");
        break;
      case 0x10:
        WriteGradientFill(cx, colours, "LinearGradient");
        break;
      case 0x12:
        WriteGradientFill(cx, colours, "RadialGradient");
        break;
      case 0x40:
        WriteBitmapFill(cx, "TiledBitmap");
        break;
      case 0x41:
        WriteBitmapFill(cx, "ClippedBitmap");
        break;
      default:
        break;
    }
  }
}

// Gradient records: the whole count byte, no escape; each a ratio and a colour.
void WriteGradient(RunContext& cx, ColourForm colours) {
  XmlOut& xml = cx.xml;
  const std::uint8_t count = ReadUI8(cx.in);
  for (int i = 0; i < count; ++i) {
    Put(xml, "<Gradient");
    const std::uint8_t ratio = ReadUI8(cx.in);
    PutU8FieldLine(xml, " ratio=\"", ratio, "\"");
    Put(xml, "    color=\"");
    WriteStyleColor(cx, colours);
    PutLine(xml, "\" />");
  }
}

// Line-style array: width and colour per style, with the fill array's count escape.
void WriteLineStyles(RunContext& cx, ColourForm colours) {
  XmlOut& xml = cx.xml;
  for (std::int16_t count = ReadStyleCount(cx.in); count > 0; --count) {
    Put(xml, "<LineStyle");
    const std::uint16_t width = ReadUI16(cx.in);
    PutS16FieldLine(xml, " width=\"", width, "\"");
    Put(xml, "   color=\"");
    WriteStyleColor(cx, colours);
    PutLine(xml, "\" />");
  }
}

}  // namespace corvanta
