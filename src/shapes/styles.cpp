#include "shapes/styles.h"

#include "xml/xml_fields.h"
#include "shapes/shape_pictures.h"
#include "shapes/style_values.h"
#include "shapes/transform_records.h"

namespace corvanta {

namespace {

// The classic reading of a shape's styles with colours in the given form.
ShapeForm ClassicForm(ColourForm colours) { return ShapeForm{1, colours, StyleReading::kClassic}; }

// "r g b" or "r g b a".
void PutStyleColour(XmlOut& xml, const ColourRecord& c) {
  PutU8(xml, c.rgba[0]);
  PutChar(xml, ' ');
  PutU8(xml, c.rgba[1]);
  PutChar(xml, ' ');
  PutU8(xml, c.rgba[2]);
  if (c.hasAlpha) {
    PutChar(xml, ' ');
    PutU8(xml, c.rgba[3]);
  }
}

// One Gradient element per record read.
void PutGradient(XmlOut& xml, const Gradient& g) {
  for (int i = 0; i < g.recordCount; ++i) {
    PutU8FieldLine(xml, "<Gradient ratio=\"", g.records[i].ratio, "\"");
    Put(xml, "    color=\"");
    PutStyleColour(xml, g.records[i].colour);
    PutLine(xml, "\" />");
  }
}

// "<" + name + " >", or with " bitmapId=\"" + id + "\"", the matrix and the
// gradient's records, "</" + name + " >".
void PutMatrixFill(XmlOut& xml, const FillStyle& s, std::string_view name, bool bitmap) {
  Put(xml, "<");
  Put(xml, name);
  if (bitmap) {
    PutS16FieldLine(xml, " bitmapId=\"", s.bitmapId, "\" >");
  } else {
    PutLine(xml, " >");
  }
  PutMatrix(xml, s.matrix);
  if (!bitmap) PutGradient(xml, s.gradient);
  Put(xml, "</");
  Put(xml, name);
  PutLine(xml, " >");
}

// One element per fill type the classic reading knows; another type writes none.
void PutFillStyle(XmlOut& xml, const FillStyle& s) {
  switch (s.type) {
    case kSolidFill:
      Put(xml, "<SolidFill color=\"");
      PutStyleColour(xml, s.colour);
      PutLine(xml, "\" />");
      break;
    case kLinearGradientFill:
      PutMatrixFill(xml, s, "LinearGradient", false);
      break;
    case kRadialGradientFill:
      PutMatrixFill(xml, s, "RadialGradient", false);
      break;
    case kRepeatingBitmapFill:
      PutMatrixFill(xml, s, "TiledBitmap", true);
      break;
    case kClippedBitmapFill:
      PutMatrixFill(xml, s, "ClippedBitmap", true);
      break;
    default:
      break;
  }
}

}  // namespace

void WriteFillStyles(RunContext& cx, ColourForm colours) {
  const ShapeForm form = ClassicForm(colours);
  StyleList list = BeginFillStyles(cx.in, form);
  FillStyle style;
  while (NextFillStyle(cx.in, list, form, style)) {
    PutFillStyle(cx.xml, style);
    DrawFillStyle(cx, style);
  }
}

void WriteGradient(RunContext& cx, ColourForm colours) {
  Gradient gradient;
  ReadGradient(cx.in, ClassicForm(colours), kLinearGradientFill, gradient);
  PutGradient(cx.xml, gradient);
}

// Width and colour per style.
void WriteLineStyles(RunContext& cx, ColourForm colours) {
  XmlOut& xml = cx.xml;
  const ShapeForm form = ClassicForm(colours);
  StyleList list = BeginLineStyles(cx.in, form);
  LineStyle style;
  while (NextLineStyle(cx.in, list, form, style)) {
    PutS16FieldLine(xml, "<LineStyle width=\"", style.width, "\"");
    Put(xml, "   color=\"");
    PutStyleColour(xml, style.colour);
    PutLine(xml, "\" />");
    DrawLineStyle(cx, style);
  }
}

}  // namespace corvanta
