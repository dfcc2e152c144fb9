#include "shapes/shape_records.h"

#include <string_view>

#include "xml/xml_fields.h"
#include "shapes/record_runs.h"
#include "shapes/styles.h"

namespace corvanta {

namespace {

// The index widths of a shape: set by the header byte, replaced by new styles.
struct IndexWidths {
  std::uint8_t fill = 0;  // high 4 bits of the header byte
  std::uint8_t line = 0;  // low 4 bits
};

IndexWidths FromHeaderByte(std::uint8_t header) {
  return IndexWidths{static_cast<std::uint8_t>(header >> 4), static_cast<std::uint8_t>(header & 15)};
}

// " numFillBits=\"" + fill + "\"" + " numLineBits=\"" + line + "\"" + " />" + EOL.
void PutIndexWidths(XmlOut& xml, IndexWidths widths) {
  PutUnsignedField(xml, " numFillBits=\"", widths.fill, "\"");
  PutUnsignedFieldLine(xml, " numLineBits=\"", widths.line, "\" />");
}

// attribute + value (bit-field value) + "\"", no line end.
void PutBitField(XmlOut& xml, std::string_view attribute, std::uint16_t value) {
  PutS16Field(xml, attribute, value, "\"");
}

// Style-change record: each present field on its own line; new styles are written
// after the element and followed by a new NumBits element with the new widths.
void WriteStyleChange(RunContext& cx, ColourForm colours, std::uint16_t flags, IndexWidths& widths) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  Put(xml, "<ShapeInfo ");
  if ((flags & 1) != 0) {
    const std::uint8_t moveWidth = static_cast<std::uint8_t>(ReadBits(in, 5));
    PutEol(xml);
    PutUnsignedFieldLine(xml, "    numMoveBits=\"", moveWidth, "\"");
    const std::uint16_t deltaX = ReadBits(in, moveWidth);
    PutBitField(xml, "    deltaX=\"", deltaX);
    PutEol(xml);
    const std::uint16_t deltaY = ReadBits(in, moveWidth);
    PutBitField(xml, "    deltaY=\"", deltaY);
  }
  if ((flags & 2) != 0) {
    PutEol(xml);
    const std::uint16_t index = ReadBits(in, widths.fill);
    PutBitField(xml, "    fillStyle0=\"", index);
  }
  if ((flags & 4) != 0) {
    PutEol(xml);
    const std::uint16_t index = ReadBits(in, widths.fill);
    PutBitField(xml, "    fillStyle1=\"", index);
  }
  if ((flags & 8) != 0) {
    PutEol(xml);
    const std::uint16_t index = ReadBits(in, widths.line);
    PutBitField(xml, "    lineStyle1=\"", index);
  }
  PutLine(xml, " />");
  if ((flags & 16) != 0) {
    // The style arrays start at the next byte; the records go on after the new
    // header byte, in a fresh byte.
    ResetBits(in);
    WriteFillStyles(cx, colours);
    WriteLineStyles(cx, colours);
    ResetBits(in);
    widths = FromHeaderByte(ReadUI8(in));
    Put(xml, "<NumBits");
    PutIndexWidths(xml, widths);
  }
}

// Edge record: a curved edge with control and anchor deltas, or a straight edge
// that is general, vertical or horizontal. Each delta is written as soon as it is read.
// `head` is the record's 5 bits after its type flag: the straight flag, then the
// width less 2.
void WriteEdge(RunContext& cx, std::uint16_t head) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  const std::uint16_t straight = head >> 4;
  const std::uint8_t width = static_cast<std::uint8_t>((head & 15) + 2);
  if (straight == 0) {
    PutUnsignedFieldLine(xml, "<CurvedEdge numEdgeBits=\"", width, "\"");
    // Two lines per write: each pair of deltas in one reservation.
    const std::uint16_t controlX = ReadBits(in, width);
    const std::uint16_t controlY = ReadBits(in, width);
    PutS16PairLine(xml, "    controlDeltaX=\"", controlX, "\"\r\n    controlDeltaY=\"", controlY, "\"");
    const std::uint16_t anchorX = ReadBits(in, width);
    const std::uint16_t anchorY = ReadBits(in, width);
    PutS16PairLine(xml, "    anchorDeltaX=\"", anchorX, "\"\r\n    anchorDeltaY=\"", anchorY, "\" />");
    return;
  }
  PutUnsignedFieldLine(xml, "<StraightEdge  numEdgeBits=\"", width, "\"");
  if (ReadBits(in, 1) == 1) {
    const std::uint16_t deltaX = ReadBits(in, width);
    const std::uint16_t deltaY = ReadBits(in, width);
    PutS16PairLine(xml, "    deltaX=\"", deltaX, "\"\r\n    deltaY=\"", deltaY, "\" />");
  } else if (ReadBits(in, 1) == 0) {
    const std::uint16_t deltaX = ReadBits(in, width);
    PutS16FieldLine(xml, "    deltaX=\"", deltaX, "\" />");
  } else {
    const std::uint16_t deltaY = ReadBits(in, width);
    PutS16FieldLine(xml, "    deltaY=\"", deltaY, "\" />");
  }
}

// Takes the record that starts with `head` from the window and writes it in one
// reservation: an edge, or a style change without new styles. Returns false,
// having written nothing, for a style change with new styles and where the
// record would end past `lastBit` (the block's end or the bound); the caller
// then sets the window back to the record's start.
[[gnu::always_inline]] inline bool TakeRecord(RunContext& cx, BlockBits& bits, std::uint16_t head, IndexWidths widths,
                                              std::uint32_t lastBit) {
  const std::uint16_t rest = head & 31;
  if ((head & 32) != 0) {
    const std::uint32_t width = (rest & 15) + 2u;
    std::uint16_t d[4] = {};
    int kind;  // 0 curved, 1 general line, 2 horizontal, 3 vertical
    if ((rest & 16) == 0) {
      kind = 0;
      for (std::uint16_t& delta : d) delta = TakeBits16(bits, width);
    } else if (TakeBits(bits, 1) == 1) {
      kind = 1;
      d[0] = TakeBits16(bits, width);
      d[1] = TakeBits16(bits, width);
    } else {
      kind = TakeBits(bits, 1) == 0 ? 2 : 3;
      d[0] = TakeBits16(bits, width);
    }
    if (bits.bit > lastBit) return false;
    char* p = BeginRecord(cx.xml, 160);
    if (kind == 0) {
      p = Text(SmallUnsigned(Text(p, "<CurvedEdge numEdgeBits=\""), width), "\"\r\n    controlDeltaX=\"");
      p = Text(S16(p, d[0]), "\"\r\n    controlDeltaY=\"");
      p = Text(S16(p, d[1]), "\"\r\n    anchorDeltaX=\"");
      p = Text(S16(p, d[2]), "\"\r\n    anchorDeltaY=\"");
      p = Text(S16(p, d[3]), "\" />\r\n");
    } else {
      p = Text(SmallUnsigned(Text(p, "<StraightEdge  numEdgeBits=\""), width), "\"\r\n");
      if (kind == 1) {
        p = Text(S16(Text(p, "    deltaX=\""), d[0]), "\"\r\n    deltaY=\"");
        p = Text(S16(p, d[1]), "\" />\r\n");
      } else {
        p = Text(S16(Text(p, kind == 2 ? std::string_view("    deltaX=\"") : std::string_view("    deltaY=\"")), d[0]),
                 "\" />\r\n");
      }
    }
    EndRecord(cx.xml, p);
    return true;
  }
  if ((rest & 16) != 0) return false;  // new styles: the style arrays are read byte by byte
  std::uint32_t moveWidth = 0;
  std::uint16_t deltaX = 0, deltaY = 0, fill0 = 0, fill1 = 0, line1 = 0;
  if ((rest & 1) != 0) {
    moveWidth = TakeBits(bits, 5);
    deltaX = TakeBits16(bits, moveWidth);
    deltaY = TakeBits16(bits, moveWidth);
  }
  if ((rest & 2) != 0) fill0 = TakeBits16(bits, widths.fill);
  if ((rest & 4) != 0) fill1 = TakeBits16(bits, widths.fill);
  if ((rest & 8) != 0) line1 = TakeBits16(bits, widths.line);
  if (bits.bit > lastBit) return false;
  char* p = Text(BeginRecord(cx.xml, 200), "<ShapeInfo ");
  if ((rest & 1) != 0) {
    p = Text(SmallUnsigned(Text(p, "\r\n    numMoveBits=\""), moveWidth), "\"\r\n    deltaX=\"");
    p = Text(S16(p, deltaX), "\"\r\n    deltaY=\"");
    p = Text(S16(p, deltaY), "\"");
  }
  if ((rest & 2) != 0) p = Text(S16(Text(p, "\r\n    fillStyle0=\""), fill0), "\"");
  if ((rest & 4) != 0) p = Text(S16(Text(p, "\r\n    fillStyle1=\""), fill1), "\"");
  if ((rest & 8) != 0) p = Text(S16(Text(p, "\r\n    lineStyle1=\""), line1), "\"");
  EndRecord(cx.xml, Text(p, " />\r\n"));
  return true;
}

}  // namespace

// SHAPE: the loop's only exit is the end record (a zero type flag and five zero
// flag bits). Every record consumes bits, and past the physical end of the file
// the input reads as zeros, which form an end record: a truncated shape ends too.
void WriteShape(RunContext& cx, ColourForm colours) {
  SwfInput& in = cx.in;
  XmlOut& xml = cx.xml;
  PutLine(xml, "<Shape  >");
  Put(xml, "<NumBits");
  ResetBits(in);
  IndexWidths widths = FromHeaderByte(ReadUI8(in));
  PutIndexWidths(xml, widths);
  // Every record starts with 6 bits read at once: the type flag, then the five
  // flag bits of a style change or the straight flag and width of an edge.
  for (;;) {
    const auto take = [&cx, widths](BlockBits& bits, std::uint32_t head, std::uint32_t lastBit)
                          __attribute__((always_inline)) {
      return TakeRecord(cx, bits, static_cast<std::uint16_t>(head), widths, lastBit);
    };
    if (TakeShapeRecordRun(in, take)) continue;  // the window's end: a fresh one
    const std::uint16_t head = ReadBits(in, 6);
    const std::uint16_t rest = head & 31;
    if ((head & 32) == 0) {
      if (rest == 0) break;
      WriteStyleChange(cx, colours, rest, widths);
    } else {
      WriteEdge(cx, rest);
    }
  }
  PutLine(xml, "</Shape >");
}

}  // namespace corvanta
