#include "shapes/shape_tags.h"

#include <string_view>

#include "context/primitives.h"
#include "xml/xml_fields.h"
#include "pictures/picture_files.h"
#include "shapes/shape_records.h"
#include "shapes/styles.h"
#include "core/tag_prologue.h"

namespace corvanta {

// Identifier, bounds (the start tag closes on the rect line), styles, SHAPE.
void WriteShapeTagBody(RunContext& cx, ColourForm colours) {
  XmlOut& xml = cx.xml;
  cx.lastId = ReadUI16(cx.in);
  PutS16FieldLine(xml, "    shapeId=\"", cx.lastId, "\"");
  const RectBounds bounds = WriteRect(cx);
  BeginShapeOf(cx, "shape", cx.lastId, bounds.xMin, bounds.xMax, bounds.yMin, bounds.yMax);
  ResetBits(cx.in);
  PutLine(xml, " >");
  WriteFillStyles(cx, colours);
  WriteLineStyles(cx, colours);
  ResetBits(cx.in);
  WriteShape(cx, colours);
  EndShapePicture(cx);
}

// DefineShape, DefineShape2 and DefineShape3: the version names the element and
// the colour form is passed down, so that only DefineShape3 reads RGBA colours.
void WriteDefineShape(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  std::string_view opening = "<DefineShape  ";
  std::string_view closing = "</DefineShape >";
  if (tag.variant.version == 2) {
    opening = "<DefineShape2 ";
    closing = "</DefineShape2 >";
  } else if (tag.variant.version == 3) {
    opening = "<DefineShape3 ";
    closing = "</DefineShape3 >";
  }
  Put(xml, opening);
  PutTagPrologue(xml, tag);
  PutEol(xml);
  WriteShapeTagBody(cx, tag.variant.colours);
  Put(xml, closing);
  PutEol(xml);
}

// DefineMorphShape: decoded up to its style arrays (read as DefineShape3's, RGBA);
// the offset is read and not written, the edges are left to the skip to the tag end.
void WriteDefineMorphShape(RunContext& cx, const TagHeader& tag) {
  XmlOut& xml = cx.xml;
  Put(xml, "<DefineMorphShape");
  PutTagPrologue(xml, tag);
  cx.lastId = ReadUI16(cx.in);
  PutS16FieldLine(xml, " characterId=\"", cx.lastId, "\" >");
  PutLine(xml, "<ShapeBounds1");
  WriteRect(cx);
  PutLine(xml, " />");
  PutLine(xml, "<ShapeBounds2");
  WriteRect(cx);
  PutLine(xml, " />");
  ReadUI32(cx.in);
  WriteFillStyles(cx, ColourForm::kRgba);
  WriteLineStyles(cx, ColourForm::kRgba);
  PutLine(xml, "<Edges1 status=\"not finished\" />");
  PutLine(xml, "<Edges2 status=\"not finished\" />");
  PutLine(xml, "</DefineMorphShape >");
}

}  // namespace corvanta
