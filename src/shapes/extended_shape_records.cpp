#include "shapes/extended_shape_records.h"

#include "io/field_readers.h"
#include "xml/xml_fields.h"
#include "shapes/record_runs.h"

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

// Takes the record whose first six bits are `head` from the window and writes it
// in one reservation: an edge, or a style change without new styles. Returns
// false, having written nothing, for a style change with new styles and where the
// record would end past `lastBit` (the block's end or the bound); the caller then
// sets the window back to the record's start.
[[gnu::always_inline]] inline bool TakeRecord(RunContext& cx, BlockBits& bits, std::uint32_t head, IndexWidths widths,
                                              std::uint32_t lastBit) {
  if ((head & 32) != 0) {
    const bool straight = (head & 16) != 0;
    const std::uint32_t numBits = head & 15;
    const std::uint32_t width = numBits + 2;
    std::int32_t d[4] = {};
    int kind;  // 0 curved, 1 general line, 2 horizontal, 3 vertical
    if (!straight) {
      kind = 0;
      for (std::int32_t& delta : d) delta = TakeSignedBits(bits, width);
    } else if (TakeBits(bits, 1) == 1) {
      kind = 1;
      d[0] = TakeSignedBits(bits, width);
      d[1] = TakeSignedBits(bits, width);
    } else {
      kind = TakeBits(bits, 1) == 0 ? 2 : 3;
      d[0] = TakeSignedBits(bits, width);
    }
    if (bits.bit > lastBit) return false;
    char* p = BeginRecord(cx.xml, 200);
    if (kind == 0) {
      p = Text(SmallUnsigned(Text(p, "<CurvedEdgeRecord numBits=\""), numBits), "\"");
      p = SignedFieldAt(p, " controlDeltaX=\"", d[0]);
      p = SignedFieldAt(p, " controlDeltaY=\"", d[1]);
      p = SignedFieldAt(p, " anchorDeltaX=\"", d[2]);
      p = SignedFieldAt(p, " anchorDeltaY=\"", d[3]);
    } else {
      p = Text(SmallUnsigned(Text(p, "<StraightEdgeRecord numBits=\""), numBits), "\"");
      if (kind == 1) {
        p = SignedFieldAt(Text(p, " generalLineFlag=\"true\""), " deltaX=\"", d[0]);
        p = SignedFieldAt(p, " deltaY=\"", d[1]);
      } else if (kind == 2) {
        p = SignedFieldAt(p, " deltaX=\"", d[0]);
      } else {
        p = SignedFieldAt(Text(p, " vertLineFlag=\"true\""), " deltaY=\"", d[0]);
      }
    }
    EndRecord(cx.xml, Text(p, " />\r\n"));
    return true;
  }
  const std::uint32_t flags = head & 31;
  if ((flags & 0x10) != 0) return false;  // new styles: the style arrays are read byte by byte
  std::uint32_t moveBits = 0, fill0 = 0, fill1 = 0, line = 0;
  std::int32_t moveX = 0, moveY = 0;
  if ((flags & 0x01) != 0) {
    moveBits = TakeBits(bits, 5);
    moveX = TakeSignedBits(bits, moveBits);
    moveY = TakeSignedBits(bits, moveBits);
  }
  if ((flags & 0x02) != 0) fill0 = TakeBits(bits, widths.fill);
  if ((flags & 0x04) != 0) fill1 = TakeBits(bits, widths.fill);
  if ((flags & 0x08) != 0) line = TakeBits(bits, widths.line);
  if (bits.bit > lastBit) return false;
  char* p = Text(BeginRecord(cx.xml, 200), "<StyleChangeRecord");
  if ((flags & 0x01) != 0) {
    p = Text(SmallUnsigned(Text(p, " moveBits=\""), moveBits), "\"");
    p = SignedFieldAt(p, " moveDeltaX=\"", moveX);
    p = SignedFieldAt(p, " moveDeltaY=\"", moveY);
  }
  if ((flags & 0x02) != 0) p = Text(Unsigned(Text(p, " fillStyle0=\""), fill0), "\"");
  if ((flags & 0x04) != 0) p = Text(Unsigned(Text(p, " fillStyle1=\""), fill1), "\"");
  if ((flags & 0x08) != 0) p = Text(Unsigned(Text(p, " lineStyle=\""), line), "\"");
  EndRecord(cx.xml, Text(p, " />\r\n"));
  return true;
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
    const auto take = [&cx, widths](BlockBits& bits, std::uint32_t head, std::uint32_t lastBit)
                          __attribute__((always_inline)) {
      return TakeRecord(cx, bits, head, widths, lastBit);
    };
    if (TakeShapeRecordRun(in, take)) continue;  // the window's end: a fresh one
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
