#include "shapes/extended_shape_records.h"

#include <algorithm>

#include "xml/xml_fields.h"
#include "xml/record_room.h"
#include "shapes/shape_pictures.h"
#include "shapes/shape_values.h"

namespace corvanta {

namespace {

void PutIndexWidths(XmlOut& xml, IndexWidths widths) {
  PutUnsignedField(xml, " numFillBits=\"", widths.fill, "\"");
  PutUnsignedField(xml, " numLineBits=\"", widths.line, "\"");
}

// The longest record element: a style change with a move of two 31-bit deltas
// and three 15-bit indexes, or a curved edge.
constexpr std::size_t kShapeRecordRoom =
    std::max(RecordRoom({"<StyleChangeRecord", " moveBits=\"", "\"", " moveDeltaX=\"", "\"", " moveDeltaY=\"", "\"",
                         " fillStyle0=\"", "\"", " fillStyle1=\"", "\"", " lineStyle=\"", "\"", " />\r\n"},
                        kSmallUnsignedRoom + 2 * kS32Room + 3 * kUnsignedRoom),
             RecordRoom({"<StraightEdgeRecord numBits=\"", "\"", " generalLineFlag=\"true\"", " controlDeltaX=\"", "\"",
                         " controlDeltaY=\"", "\"", " anchorDeltaX=\"", "\"", " anchorDeltaY=\"", "\"", " />\r\n"},
                        kSmallUnsignedRoom + 4 * kS32Room));

// One record on one line, deltas signed; a style change with new styles leaves
// its element open.
[[gnu::always_inline]] inline void PutShapeRecord(XmlOut& xml, const ShapeRecord& r) {
  Cursor p = BeginRecord(xml, kShapeRecordRoom);
  if (r.type == ShapeRecordType::kStyleChange) {
    p = TextAt(p, "<StyleChangeRecord");
    if (r.moveTo) {
      p = TextAt(SmallUnsignedAt(TextAt(p, " moveBits=\""), r.moveBits), "\"");
      p = SignedFieldAt(p, " moveDeltaX=\"", r.moveDeltaX);
      p = SignedFieldAt(p, " moveDeltaY=\"", r.moveDeltaY);
    }
    if (r.hasFillStyle0) p = TextAt(UnsignedAt(TextAt(p, " fillStyle0=\""), r.fillStyle0), "\"");
    if (r.hasFillStyle1) p = TextAt(UnsignedAt(TextAt(p, " fillStyle1=\""), r.fillStyle1), "\"");
    if (r.hasLineStyle) p = TextAt(UnsignedAt(TextAt(p, " lineStyle=\""), r.lineStyle), "\"");
    EndRecord(xml, r.newStyles ? TextAt(p, " >\r\n") : TextAt(p, " />\r\n"));
    return;
  }
  if (r.type == ShapeRecordType::kCurvedEdge) {
    p = TextAt(SmallUnsignedAt(TextAt(p, "<CurvedEdgeRecord numBits=\""), r.numBits), "\"");
    p = SignedFieldAt(p, " controlDeltaX=\"", r.controlDeltaX);
    p = SignedFieldAt(p, " controlDeltaY=\"", r.controlDeltaY);
    p = SignedFieldAt(p, " anchorDeltaX=\"", r.anchorDeltaX);
    p = SignedFieldAt(p, " anchorDeltaY=\"", r.anchorDeltaY);
  } else {
    p = TextAt(SmallUnsignedAt(TextAt(p, "<StraightEdgeRecord numBits=\""), r.numBits), "\"");
    if (r.generalLine) {
      p = SignedFieldAt(TextAt(p, " generalLineFlag=\"true\""), " deltaX=\"", r.deltaX);
      p = SignedFieldAt(p, " deltaY=\"", r.deltaY);
    } else if (r.verticalLine) {
      p = SignedFieldAt(TextAt(p, " vertLineFlag=\"true\""), " deltaY=\"", r.deltaY);
    } else {
      p = SignedFieldAt(p, " deltaX=\"", r.deltaX);
    }
  }
  EndRecord(xml, TextAt(p, " />\r\n"));
}

// The style lists after a style change with new styles and the new widths;
// false where the lists ended early.
bool WriteNewStyles(RunContext& cx, ShapeForm form, IndexWidths& widths) {
  XmlOut& xml = cx.xml;
  const bool placed = WriteFillStyleArray(cx, form) && WriteLineStyleArray(cx, form);
  if (placed) {
    widths = ReadIndexWidths(cx.in);
    Put(xml, "<NumBits");
    PutIndexWidths(xml, widths);
    PutLine(xml, " />");
  }
  PutLine(xml, "</StyleChangeRecord >");
  return placed;
}

}  // namespace

// The walk ends at the end record, or at new styles that hold a fill type no
// version defines (nothing after it can be placed).
bool WriteShapeRecords(RunContext& cx, std::string_view name, ShapeForm form) {
  XmlOut& xml = cx.xml;
  IndexWidths widths = ReadIndexWidths(cx.in);
  Put(xml, "<");
  Put(xml, name);
  PutIndexWidths(xml, widths);
  PutLine(xml, " >");
  ShapePicture* drawn = DrawnShape(cx);  // the picture (-s) takes the same records
  const bool known = ReadShapeRecords(
      cx.in, widths, [&cx, form, drawn](const ShapeRecord& r, IndexWidths& w) __attribute__((always_inline)) {
        PutShapeRecord(cx.xml, r);
        if (drawn != nullptr) [[unlikely]] DrawShapeRecord(*drawn, r);
        return !r.newStyles || WriteNewStyles(cx, form, w);
      });
  Put(xml, "</");
  Put(xml, name);
  PutLine(xml, " >");
  return known;
}

}  // namespace corvanta
