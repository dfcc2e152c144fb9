#include "shapes/extended_shape_tags.h"

#include <string_view>

#include "core/tag_prologue.h"
#include "io/field_readers.h"
#include "pictures/picture_files.h"
#include "xml/xml_fields.h"
#include "shapes/extended_records.h"
#include "shapes/extended_shape_records.h"
#include "shapes/extended_styles.h"

namespace corvanta {

namespace {

std::string_view ShapeTagName(std::uint8_t version) {
  switch (version) {
    case 2: return "DefineShape2";
    case 3: return "DefineShape3";
    case 4: return "DefineShape4";
    default: return "DefineShape";
  }
}

void PutClosing(XmlOut& xml, std::string_view name) {
  Put(xml, "</");
  Put(xml, name);
  PutLine(xml, " >");
}

}  // namespace

// Identifier, bounds (and DefineShape4's edge bounds and flags, read before the
// element opens so that the flags stand on it), then SHAPEWITHSTYLE: the style
// arrays and the records. A fill type no version defines ends the decoding.
void WriteDefineShapeExtended(RunContext& cx, const TagHeader& tag) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const ShapeForm form{tag.variant.version, tag.variant.colours};
  const std::string_view name = ShapeTagName(form.version);
  Put(xml, "<");
  Put(xml, name);
  PutTagPrologue(xml, tag);
  cx.lastId = ReadUI16(in);
  PutUnsignedField(xml, "\r\n    shapeId=\"", cx.lastId, "\"");
  const RectRecord shapeBounds = ReadRectRecord(in);
  RectRecord edgeBounds;
  ShapePicture* drawn = BeginShapeOf(cx, "shape", cx.lastId, shapeBounds.xMin, shapeBounds.xMax, shapeBounds.yMin,
                                     shapeBounds.yMax);
  if (form.version >= 4) {
    edgeBounds = ReadRectRecord(in);
    ResetBits(in);
    const std::uint8_t flags = ReadUI8(in);
    if (drawn != nullptr) drawn->nonZero = (flags & 0x04) != 0;
    if ((flags & 0x04) != 0) Put(xml, "\r\n    usesFillWindingRule=\"true\"");
    if ((flags & 0x02) != 0) Put(xml, "\r\n    usesNonScalingStrokes=\"true\"");
    if ((flags & 0x01) != 0) Put(xml, "\r\n    usesScalingStrokes=\"true\"");
  }
  PutLine(xml, " >");
  PutRectRecord(xml, "ShapeBounds", shapeBounds);
  if (form.version >= 4) PutRectRecord(xml, "EdgeBounds", edgeBounds);
  ResetBits(in);
  if (WriteFillStyleArray(cx, form) && WriteLineStyleArray(cx, form)) {
    WriteShapeRecords(cx, "ShapeRecords", form);
  }
  EndShapePicture(cx);
  PutClosing(xml, name);
}

// Identifier, start and end bounds (DefineMorphShape2: edge bounds and stroke
// flags), the offset of the end edges, the morph styles and both edge lists. The
// end edges start where the offset says when the start edges end before it.
void WriteDefineMorphShapeExtended(RunContext& cx, const TagHeader& tag) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const std::uint8_t version = tag.variant.version;
  const std::string_view name = version >= 2 ? "DefineMorphShape2" : "DefineMorphShape";
  Put(xml, "<");
  Put(xml, name);
  PutTagPrologue(xml, tag);
  cx.lastId = ReadUI16(in);
  PutUnsignedField(xml, "\r\n    characterId=\"", cx.lastId, "\"");
  RectRecord bounds[4];
  const int rects = version >= 2 ? 4 : 2;
  for (int i = 0; i < rects; ++i) bounds[i] = ReadRectRecord(in);
  BeginMorphOf(cx, cx.lastId, bounds[0].xMin, bounds[0].xMax, bounds[0].yMin, bounds[0].yMax, bounds[1].xMin,
               bounds[1].xMax, bounds[1].yMin, bounds[1].yMax);
  if (version >= 2) {
    ResetBits(in);
    const std::uint8_t flags = ReadUI8(in);
    if ((flags & 0x02) != 0) Put(xml, "\r\n    usesNonScalingStrokes=\"true\"");
    if ((flags & 0x01) != 0) Put(xml, "\r\n    usesScalingStrokes=\"true\"");
  }
  ResetBits(in);
  const std::uint32_t offset = ReadUI32(in);
  const std::int32_t offsetBase = in.filePos;
  PutUnsignedField(xml, "\r\n    offset=\"", offset, "\" >");
  PutEol(xml);
  static constexpr std::string_view kBoundsNames[4] = {"StartBounds", "EndBounds", "StartEdgeBounds",
                                                       "EndEdgeBounds"};
  for (int i = 0; i < rects; ++i) PutRectRecord(xml, kBoundsNames[i], bounds[i]);
  // The edges hold no new styles; should one declare them, they are read as the
  // styles of the shape version of the same generation.
  const ShapeForm edgeForm{static_cast<std::uint8_t>(version >= 2 ? 4 : 3), ColourForm::kRgba};
  if (WriteMorphFillStyleArray(cx) && WriteMorphLineStyleArray(cx, version) &&
      WriteShapeRecords(cx, "StartEdges", edgeForm)) {
    const std::int32_t consumed = Distance(offsetBase, in.filePos);
    if (consumed >= 0 && offset > static_cast<std::uint32_t>(consumed)) {
      SkipBytes(in, ClampToBound(in, offset - static_cast<std::uint32_t>(consumed)));
    }
    DrawMorphEnd(cx);
    WriteShapeRecords(cx, "EndEdges", edgeForm);
  }
  EndMorphPicture(cx);
  PutClosing(xml, name);
}

}  // namespace corvanta
