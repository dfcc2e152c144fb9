#pragma once
// The records of a SHAPE as values, one reader for both sources (the block's
// window and the bit reader), taken by every consumer of a shape: the document
// writers of both modes, a picture builder.
//
// How a consumer takes a shape record by record (after the shape's style lists,
// for a SHAPEWITHSTYLE):
//
//   IndexWidths widths = ReadIndexWidths(in);          // the SHAPE's first byte
//   ReadShapeRecords(in, widths, [&](const ShapeRecord& r, IndexWidths& w) {
//     // r.type: a style change (move-to, fill styles 0 and 1, line style) or a
//     // straight or curved edge; deltas in twips, relative to the pen.
//     if (r.newStyles) {                               // new style lists follow
//       StyleList fills = BeginFillStyles(in, form);   // style_values.h
//       for (FillStyle f; NextFillStyle(in, fills, form, f);) ...;
//       StyleList lines = BeginLineStyles(in, form);
//       for (LineStyle l; NextLineStyle(in, lines, form, l);) ...;
//       if (!fills.Whole() || !lines.Whole()) return false;  // stops the walk
//       w = ReadIndexWidths(in);                       // indexes from here on
//     }
//     return true;
//   });
//
// The end record is not handed over: the walk ends there. Past the tag's end
// every bit reads as 0, which is an end record, so a shape cut short ends too.
// Style indexes count from 1 in the lists in force (0: no style).

#include <cstdint>

#include "io/field_readers.h"
#include "io/swf_input.h"
#include "shapes/record_runs.h"
#include "shapes/style_values.h"

namespace corvanta {

// The index widths of a shape: set by its first byte, replaced after new styles.
struct IndexWidths {
  std::uint8_t fill = 0;  // numFillBits: high 4 bits of the byte
  std::uint8_t line = 0;  // numLineBits: low 4 bits
};

// Starts at a fresh byte.
inline IndexWidths ReadIndexWidths(SwfInput& in) {
  ResetBits(in);
  const std::uint8_t byte = ReadUI8(in);
  return IndexWidths{static_cast<std::uint8_t>(byte >> 4), static_cast<std::uint8_t>(byte & 15)};
}

enum class ShapeRecordType : std::uint8_t { kStyleChange, kStraightEdge, kCurvedEdge };

// STYLECHANGERECORD, STRAIGHTEDGERECORD or CURVEDEDGERECORD. Only the fields of
// its type and flags are set; the others are 0.
struct ShapeRecord {
  ShapeRecordType type = ShapeRecordType::kStyleChange;
  // Style change: which fields are present.
  bool moveTo = false;
  bool hasFillStyle0 = false;
  bool hasFillStyle1 = false;
  bool hasLineStyle = false;
  bool newStyles = false;  // the style lists and new index widths follow the record
  std::uint8_t moveBits = 0;
  std::int32_t moveDeltaX = 0, moveDeltaY = 0;  // twips, from the shape's origin
  std::uint32_t fillStyle0 = 0, fillStyle1 = 0, lineStyle = 0;
  // Edges: the stored width (the fields' width less 2).
  std::uint8_t numBits = 0;
  // Straight edges: a general line has both deltas, else only deltaX
  // (horizontal) or only deltaY (vertical).
  bool generalLine = false;
  bool verticalLine = false;
  std::int32_t deltaX = 0, deltaY = 0;  // twips
  // Curved edges.
  std::int32_t controlDeltaX = 0, controlDeltaY = 0, anchorDeltaX = 0, anchorDeltaY = 0;
};

// Reads the record whose first six bits are `head` (not an end record) with
// take (unsigned fields) and takeSigned, from the block's window or with ReadUB
// and ReadSB, and returns emit(record). Each kind of record is a value of its
// own, so that a consumer's test of the type is decided where it is read. A
// style change's new styles are not read here.
template <class Take, class TakeSigned, class Emit>
[[gnu::always_inline]] inline bool ReadShapeRecordWith(std::uint32_t head, IndexWidths widths, Take take,
                                                       TakeSigned takeSigned, Emit emit) {
  if ((head & 32) != 0) {
    const std::uint8_t numBits = static_cast<std::uint8_t>(head & 15);
    const std::uint32_t width = numBits + 2u;
    if ((head & 16) == 0) {
      ShapeRecord r;
      r.type = ShapeRecordType::kCurvedEdge;
      r.numBits = numBits;
      r.controlDeltaX = takeSigned(width);
      r.controlDeltaY = takeSigned(width);
      r.anchorDeltaX = takeSigned(width);
      r.anchorDeltaY = takeSigned(width);
      return emit(static_cast<const ShapeRecord&>(r));
    }
    ShapeRecord r;
    r.type = ShapeRecordType::kStraightEdge;
    r.numBits = numBits;
    if (take(1) == 1) {
      r.generalLine = true;
      r.deltaX = takeSigned(width);
      r.deltaY = takeSigned(width);
      return emit(static_cast<const ShapeRecord&>(r));
    }
    if (take(1) == 1) {
      r.verticalLine = true;
      r.deltaY = takeSigned(width);
      return emit(static_cast<const ShapeRecord&>(r));
    }
    r.deltaX = takeSigned(width);
    return emit(static_cast<const ShapeRecord&>(r));
  }
  ShapeRecord r;
  r.type = ShapeRecordType::kStyleChange;
  r.moveTo = (head & 1) != 0;
  r.hasFillStyle0 = (head & 2) != 0;
  r.hasFillStyle1 = (head & 4) != 0;
  r.hasLineStyle = (head & 8) != 0;
  r.newStyles = (head & 16) != 0;
  if (r.moveTo) {
    r.moveBits = static_cast<std::uint8_t>(take(5));
    r.moveDeltaX = takeSigned(r.moveBits);
    r.moveDeltaY = takeSigned(r.moveBits);
  }
  if (r.hasFillStyle0) r.fillStyle0 = take(widths.fill);
  if (r.hasFillStyle1) r.fillStyle1 = take(widths.fill);
  if (r.hasLineStyle) r.lineStyle = take(widths.line);
  return emit(static_cast<const ShapeRecord&>(r));
}

// Hands the records after the index-width byte to take(record, widths) up to
// the end record; a record with new styles is handed before its style lists,
// which take reads with the new widths (see the top of this header). Returns
// false when take stopped the walk.
template <class Take>
[[gnu::always_inline]] inline bool ReadShapeRecords(SwfInput& in, IndexWidths& widths, Take take) {
  for (;;) {
    // From the block's window while it holds whole records; a style change with
    // new styles and a record that would end past the block's end or the bound
    // are left to the bit reader. The widths are copied: no record taken there
    // replaces them, and a copy is not reloaded after every character the
    // consumer stores.
    const IndexWidths inForce = widths;
    const auto fromWindow = [&take, inForce](BlockBits& bits, std::uint32_t head, std::uint32_t lastBit)
                                __attribute__((always_inline)) {
      if ((head & 48) == 16) return false;
      return ReadShapeRecordWith(
          head, inForce, [&bits](std::uint32_t n) __attribute__((always_inline)) { return TakeBits(bits, n); },
          [&bits](std::uint32_t n) __attribute__((always_inline)) { return TakeSignedBits(bits, n); },
          [&take, &bits, inForce, lastBit](const ShapeRecord& r) __attribute__((always_inline)) {
            if (bits.bit > lastBit) return false;
            IndexWidths unchanged = inForce;
            take(r, unchanged);
            return true;
          });
    };
    if (TakeShapeRecordRun(in, fromWindow)) continue;  // the window's end: a fresh one
    const std::uint32_t head = ReadUB(in, 6);
    if (head == 0) return true;
    const bool goOn = ReadShapeRecordWith(
        head, widths, [&in](std::uint32_t n) { return ReadUB(in, static_cast<std::uint8_t>(n)); },
        [&in](std::uint32_t n) { return ReadSB(in, static_cast<std::uint8_t>(n)); },
        [&in, &take, &widths](const ShapeRecord& r) {
          if (r.newStyles) ResetBits(in);  // the style lists start at the next byte
          return take(r, widths);
        });
    if (!goOn) return false;
  }
}

}  // namespace corvanta
