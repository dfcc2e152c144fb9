#include "shapes/extended_shape_records.h"

#include "input/field_readers.h"
#include "input/xml_fields.h"

namespace corvanta {

namespace {

struct IndexWidths {
  std::uint8_t fill = 0;
  std::uint8_t line = 0;
};

IndexWidths ReadIndexWidths(SwfInput& in) {
  const std::uint8_t byte = ReadUI8(in);
  return IndexWidths{static_cast<std::uint8_t>(byte >> 4), static_cast<std::uint8_t>(byte & 15)};
}

void PutIndexWidths(XmlOut& xml, IndexWidths widths) {
  PutUnsignedField(xml, " numFillBits=\"", widths.fill, "\"");
  PutUnsignedField(xml, " numLineBits=\"", widths.line, "\"");
}

void PutSigned(XmlOut& xml, std::string_view prefix, std::int32_t value, std::string_view suffix) {
  PutS32Field(xml, prefix, static_cast<std::uint32_t>(value), suffix);
}

// STYLECHANGERECORD: the five state flags (already read), then the fields they
// announce. New styles are children, followed by the new index widths.
bool WriteStyleChange(RunContext& cx, std::uint32_t flags, IndexWidths& widths, ShapeForm form) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  Put(xml, "<StyleChangeRecord");
  if ((flags & 0x01) != 0) {
    const std::uint8_t moveBits = static_cast<std::uint8_t>(ReadUB(in, 5));
    PutUnsignedField(xml, " moveBits=\"", moveBits, "\"");
    PutSigned(xml, " moveDeltaX=\"", ReadSB(in, moveBits), "\"");
    PutSigned(xml, " moveDeltaY=\"", ReadSB(in, moveBits), "\"");
  }
  if ((flags & 0x02) != 0) PutUnsignedField(xml, " fillStyle0=\"", ReadUB(in, widths.fill), "\"");
  if ((flags & 0x04) != 0) PutUnsignedField(xml, " fillStyle1=\"", ReadUB(in, widths.fill), "\"");
  if ((flags & 0x08) != 0) PutUnsignedField(xml, " lineStyle=\"", ReadUB(in, widths.line), "\"");
  if ((flags & 0x10) == 0) {
    PutLine(xml, " />");
    return true;
  }
  PutLine(xml, " >");
  ResetBits(in);
  const bool known = WriteFillStyleArray(cx, form) && WriteLineStyleArray(cx, form);
  if (known) {
    ResetBits(in);
    widths = ReadIndexWidths(in);
    Put(xml, "<NumBits");
    PutIndexWidths(xml, widths);
    PutLine(xml, " />");
  }
  PutLine(xml, "</StyleChangeRecord >");
  return known;
}

// STRAIGHTEDGERECORD and CURVEDEDGERECORD, after their type flag.
void WriteEdge(RunContext& cx) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const bool straight = ReadUB(in, 1) == 1;
  const std::uint8_t numBits = static_cast<std::uint8_t>(ReadUB(in, 4));
  const std::uint8_t width = static_cast<std::uint8_t>(numBits + 2);
  if (!straight) {
    PutUnsignedField(xml, "<CurvedEdgeRecord numBits=\"", numBits, "\"");
    PutSigned(xml, " controlDeltaX=\"", ReadSB(in, width), "\"");
    PutSigned(xml, " controlDeltaY=\"", ReadSB(in, width), "\"");
    PutSigned(xml, " anchorDeltaX=\"", ReadSB(in, width), "\"");
    PutSigned(xml, " anchorDeltaY=\"", ReadSB(in, width), "\" />");
    PutEol(xml);
    return;
  }
  PutUnsignedField(xml, "<StraightEdgeRecord numBits=\"", numBits, "\"");
  if (ReadUB(in, 1) == 1) {
    Put(xml, " generalLineFlag=\"true\"");
    PutSigned(xml, " deltaX=\"", ReadSB(in, width), "\"");
    PutSigned(xml, " deltaY=\"", ReadSB(in, width), "\" />");
  } else if (ReadUB(in, 1) == 0) {
    PutSigned(xml, " deltaX=\"", ReadSB(in, width), "\" />");
  } else {
    Put(xml, " vertLineFlag=\"true\"");
    PutSigned(xml, " deltaY=\"", ReadSB(in, width), "\" />");
  }
  PutEol(xml);
}

}  // namespace

// The loop ends at the end record; at the tag's end every field reads as 0,
// which is an end record, so a shape cut short ends there.
bool WriteShapeRecords(RunContext& cx, std::string_view name, ShapeForm form) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  ResetBits(in);
  IndexWidths widths = ReadIndexWidths(in);
  Put(xml, "<");
  Put(xml, name);
  PutIndexWidths(xml, widths);
  PutLine(xml, " >");
  bool known = true;
  for (;;) {
    if (ReadUB(in, 1) == 1) {
      WriteEdge(cx);
      continue;
    }
    const std::uint32_t flags = ReadUB(in, 5);
    if (flags == 0) break;
    if (!WriteStyleChange(cx, flags, widths, form)) {
      known = false;
      break;
    }
  }
  Put(xml, "</");
  Put(xml, name);
  PutLine(xml, " >");
  return known;
}

}  // namespace corvanta
