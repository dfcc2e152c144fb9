#include "shapes/shape_records.h"

#include <algorithm>

#include "xml/xml_fields.h"
#include "xml/record_room.h"
#include "shapes/shape_pictures.h"
#include "shapes/shape_values.h"
#include "shapes/styles.h"

namespace corvanta {

namespace {

// "<NumBits numFillBits=\"" + fill + "\" numLineBits=\"" + line + "\" />" + EOL.
void PutIndexWidths(XmlOut& xml, IndexWidths widths) {
  Put(xml, "<NumBits");
  PutUnsignedField(xml, " numFillBits=\"", widths.fill, "\"");
  PutUnsignedFieldLine(xml, " numLineBits=\"", widths.line, "\" />");
}

// The longest record element: a style change with a move of two 31-bit deltas
// and three indexes, or a curved edge.
constexpr std::size_t kShapeRecordRoom =
    std::max(RecordRoom({"<ShapeInfo ", "\r\n    numMoveBits=\"", "\"\r\n    deltaX=\"", "\"\r\n    deltaY=\"", "\"",
                         "\r\n    fillStyle0=\"", "\"", "\r\n    fillStyle1=\"", "\"", "\r\n    lineStyle1=\"", "\"", " />\r\n"},
                        kSmallUnsignedRoom + 5 * kS16Room),
             RecordRoom({"<StraightEdge  numEdgeBits=\"", "\"\r\n    controlDeltaX=\"", "\"\r\n    controlDeltaY=\"",
                         "\"\r\n    anchorDeltaX=\"", "\"\r\n    anchorDeltaY=\"", "\" />\r\n"},
                        kSmallUnsignedRoom + 4 * kS16Room));

// One record, each field on its own line; deltas and indexes are the fields'
// raw bit patterns in 16 bits (bit-field values), edge widths as the fields'
// widths.
[[gnu::always_inline]] inline void PutShapeRecord(XmlOut& xml, const ShapeRecord& r) {
  Cursor p = BeginRecord(xml, kShapeRecordRoom);
  if (r.type == ShapeRecordType::kStyleChange) {
    p = TextAt(p, "<ShapeInfo ");
    if (r.moveTo) {
      p = TextAt(SmallUnsignedAt(TextAt(p, "\r\n    numMoveBits=\""), r.moveBits), "\"\r\n    deltaX=\"");
      p = TextAt(S16At(p, FieldPattern16(r.moveDeltaX, r.moveBits)), "\"\r\n    deltaY=\"");
      p = TextAt(S16At(p, FieldPattern16(r.moveDeltaY, r.moveBits)), "\"");
    }
    if (r.hasFillStyle0) p = TextAt(S16At(TextAt(p, "\r\n    fillStyle0=\""), static_cast<std::uint16_t>(r.fillStyle0)), "\"");
    if (r.hasFillStyle1) p = TextAt(S16At(TextAt(p, "\r\n    fillStyle1=\""), static_cast<std::uint16_t>(r.fillStyle1)), "\"");
    if (r.hasLineStyle) p = TextAt(S16At(TextAt(p, "\r\n    lineStyle1=\""), static_cast<std::uint16_t>(r.lineStyle)), "\"");
    EndRecord(xml, TextAt(p, " />\r\n"));
    return;
  }
  const std::uint32_t width = r.numBits + 2u;
  if (r.type == ShapeRecordType::kCurvedEdge) {
    p = TextAt(SmallUnsignedAt(TextAt(p, "<CurvedEdge numEdgeBits=\""), width), "\"\r\n    controlDeltaX=\"");
    p = TextAt(S16At(p, FieldPattern16(r.controlDeltaX, width)), "\"\r\n    controlDeltaY=\"");
    p = TextAt(S16At(p, FieldPattern16(r.controlDeltaY, width)), "\"\r\n    anchorDeltaX=\"");
    p = TextAt(S16At(p, FieldPattern16(r.anchorDeltaX, width)), "\"\r\n    anchorDeltaY=\"");
    p = TextAt(S16At(p, FieldPattern16(r.anchorDeltaY, width)), "\" />\r\n");
  } else {
    p = TextAt(SmallUnsignedAt(TextAt(p, "<StraightEdge  numEdgeBits=\""), width), "\"\r\n");
    if (r.generalLine) {
      p = TextAt(S16At(TextAt(p, "    deltaX=\""), FieldPattern16(r.deltaX, width)), "\"\r\n    deltaY=\"");
      p = TextAt(S16At(p, FieldPattern16(r.deltaY, width)), "\" />\r\n");
    } else if (r.verticalLine) {
      p = TextAt(S16At(TextAt(p, "    deltaY=\""), FieldPattern16(r.deltaY, width)), "\" />\r\n");
    } else {
      p = TextAt(S16At(TextAt(p, "    deltaX=\""), FieldPattern16(r.deltaX, width)), "\" />\r\n");
    }
  }
  EndRecord(xml, p);
}

// The style lists after a style change with new styles, then the new widths.
void WriteNewStyles(RunContext& cx, ColourForm colours, IndexWidths& widths) {
  WriteFillStyles(cx, colours);
  WriteLineStyles(cx, colours);
  widths = ReadIndexWidths(cx.in);
  PutIndexWidths(cx.xml, widths);
}

}  // namespace

// SHAPE: a child per record; new styles are written after their style change's
// element and followed by a new NumBits element with the new widths.
void WriteShape(RunContext& cx, ColourForm colours) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  PutLine(xml, "<Shape  >");
  IndexWidths widths = ReadIndexWidths(in);
  PutIndexWidths(xml, widths);
  ShapePicture* drawn = DrawnShape(cx);  // the picture (-s) takes the same records
  ReadShapeRecords(in, widths, [&cx, colours, drawn](const ShapeRecord& r, IndexWidths& w) __attribute__((always_inline)) {
    PutShapeRecord(cx.xml, r);
    if (drawn != nullptr) [[unlikely]] DrawShapeRecord(*drawn, r);
    if (r.newStyles) WriteNewStyles(cx, colours, w);
    return true;
  });
  PutLine(xml, "</Shape >");
}

}  // namespace corvanta
