/*
 * Runs the classic shape writer, and in one test the extended one too, over hand-packed records
 * and checks both the XML and where the reader stands afterwards. The builder functions at the top
 * return a shape that starts with its index-width byte and, through EndShapeRecord, stops in
 * mid-byte wherever its last bit falls. The tests wrap those bytes in stale bits, markers, leading
 * filler or a bound, or cut them short. The reader's file position and the bits left in its buffer
 * matter as much as the text, since whatever follows a shape is read from there.
 */
#include "shapes/shape_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "shapes/extended_shape_records.h"
#include "support/swf_records.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

// Follows the shape in the input, so that reading it back proves that the shape took neither a
// byte too many nor one too few.
constexpr std::uint8_t kMarker = 0xA5;

SwfBytes Square() {
  // The high half of the header byte is the width of fill indexes, the low half that of line
  // indexes; here both are 1.
  SwfBytes b = SwfBytes().U8(0x11);
  // The flags are 1 for a move, 2 for fill style 0, 4 for fill style 1, 8 for a line style and 16
  // for new styles. 13 is 8 + 4 + 1, so a 5-bit move width, two deltas, a fill and a line index
  // follow, in that order.
  StyleChangeRecord(b, 13).Bits(8, 5).Bits(10, 8).Bits(10, 8).Bits(1, 1).Bits(1, 1);
  HorizontalEdgeRecord(b, 9, 100);
  VerticalEdgeRecord(b, 9, 100);
  // 512 - 100 = 412. The classic output shows the field without extending its sign, so the
  // expected text has 412 and not -100.
  HorizontalEdgeRecord(b, 9, 412);  // -100 in 9 bits
  VerticalEdgeRecord(b, 9, 412);
  return EndShapeRecord(b);
}

SwfBytes OnlyEnd() {
  SwfBytes b = SwfBytes().U8(0x00);
  return EndShapeRecord(b);
}

SwfBytes OneStyleChange(std::uint8_t header, std::uint32_t flags, std::uint32_t index, int width) {
  SwfBytes b = SwfBytes().U8(header);
  // Takes one index flag at a time. The width must equal the half of the header that belongs to
  // that index: header 0x0F with flag 8 needs 15. With width 0 no bits are written at all.
  StyleChangeRecord(b, flags).Bits(index, width);
  return EndShapeRecord(b);
}

SwfBytes MoveToWidthZero() {
  SwfBytes b = SwfBytes().U8(0x00);
  // A move width of 0 leaves no bits for the deltas, yet both are expected in the output, as 0.
  StyleChangeRecord(b, 1).Bits(0, 5);
  return EndShapeRecord(b);
}

SwfBytes CurvedEdge() {
  SwfBytes b = SwfBytes().U8(0x00);
  // 31 and 16 have the top bit of their 5 bits set, and still come out as positive numbers.
  CurvedEdgeRecord(b, 5, 1, 2, 31, 16);
  return EndShapeRecord(b);
}

SwfBytes WideGeneralEdge() {
  SwfBytes b = SwfBytes().U8(0x00);
  // The low 16 bits are taken as a signed number: 0x1FFFF becomes 0xFFFF, which is -1, and 32768
  // is 0x8000, which is -32768.
  GeneralEdgeRecord(b, 17, 0x1FFFF, 32768);
  return EndShapeRecord(b);
}

// Only the new-styles flag; one solid fill, no line style, then widths 2 and 3.
SwfBytes NewStylesOnly() {
  SwfBytes b = SwfBytes().U8(0x11);
  StyleChangeRecord(b, 16);
  // One solid fill with its RGB colour, a line count of 0, then the new header byte 0x23 for
  // widths 2 and 3.
  b.U8(1).U8(0x00).Raw({1, 2, 3}).U8(0).U8(0x23);
  // The values 3 and 5 do not fit the old 1-bit widths, so the expected indexes come out only if
  // the new widths took effect.
  StyleChangeRecord(b, 12).Bits(3, 2).Bits(5, 3);
  return EndShapeRecord(b);
}

// Fill style 1 is read with the old width (1 bit) before the new styles. The
// bitmap's matrix leaves a set bit in the bit buffer: the records after the new
// header byte must start at a fresh byte, not with that bit.
SwfBytes NewStylesWithBitmapMatrix() {
  SwfBytes b = SwfBytes().U8(0x11);
  // 20 is 16 + 4: new styles together with fill style 1, whose index precedes the style lists.
  StyleChangeRecord(b, 20).Bits(1, 1);
  // The empty matrix takes 7 bits, and the eighth is the set bit. Taken as the start of the next
  // record, it would turn the style change into an edge.
  b.U8(1).U8(0x40).U16(3).Bits(0, 7).Bits(1, 1);
  b.U8(1).U16(5).Raw({6, 7, 8, 9}).U8(0x23);
  StyleChangeRecord(b, 12).Bits(3, 2).Bits(5, 3);
  return EndShapeRecord(b);
}

// A vertical edge of 10 bits and a style change of 6 end on a byte boundary; the
// line-style index of width 0 reads nothing there, so the new styles' fill count
// is the next byte, not one byte later.
SwfBytes ZeroWidthIndexOnAByteBoundary() {
  SwfBytes b = SwfBytes().U8(0x00);
  // The edge takes 2 type bits, 4 for the width, 2 flags and 2 for the delta. With the 6 bits of
  // the style change that makes 16, so no bits are left over when the index is read.
  VerticalEdgeRecord(b, 2, 1);
  StyleChangeRecord(b, 24);
  b.U8(1).U8(0x00).Raw({1, 2, 3}).U8(0).U8(0x10);
  StyleChangeRecord(b, 4).Bits(1, 1);
  return EndShapeRecord(b);
}

TEST(ShapeRecords, ShapeCases) {
  struct Case {
    const char* name;
    ColourForm colours;
    SwfBytes shape;
    std::string expected;
  };
  const Case cases[] = {
      {"square of side 100", ColourForm::kRgb, Square(),
       Lines({"<Shape  >", R"(<NumBits numFillBits="1" numLineBits="1" />)", "<ShapeInfo ", R"(    numMoveBits="8")",
              R"(    deltaX="10")", R"(    deltaY="10")", R"(    fillStyle1="1")", R"(    lineStyle1="1" />)",
              R"(<StraightEdge  numEdgeBits="9")", R"(    deltaX="100" />)", R"(<StraightEdge  numEdgeBits="9")",
              R"(    deltaY="100" />)", R"(<StraightEdge  numEdgeBits="9")", R"(    deltaX="412" />)",
              R"(<StraightEdge  numEdgeBits="9")", R"(    deltaY="412" />)", "</Shape >"})},
      {"only the end record", ColourForm::kRgb, OnlyEnd(),
       Lines({"<Shape  >", R"(<NumBits numFillBits="0" numLineBits="0" />)", "</Shape >"})},
      {"fill style 1 alone", ColourForm::kRgb, OneStyleChange(0x20, 4, 3, 2),
       Lines({"<Shape  >", R"(<NumBits numFillBits="2" numLineBits="0" />)", "<ShapeInfo ", R"(    fillStyle1="3" />)",
              "</Shape >"})},
      {"fill style 0 alone", ColourForm::kRgb, OneStyleChange(0x20, 2, 2, 2),
       Lines({"<Shape  >", R"(<NumBits numFillBits="2" numLineBits="0" />)", "<ShapeInfo ", R"(    fillStyle0="2" />)",
              "</Shape >"})},
      {"line style with a 15-bit index", ColourForm::kRgb, OneStyleChange(0x0F, 8, 0x7FFF, 15),
       Lines({"<Shape  >", R"(<NumBits numFillBits="0" numLineBits="15" />)", "<ShapeInfo ",
              R"(    lineStyle1="32767" />)", "</Shape >"})},
      {"fill-index width 0 reads index 0", ColourForm::kRgb, OneStyleChange(0x00, 2, 0, 0),
       Lines({"<Shape  >", R"(<NumBits numFillBits="0" numLineBits="0" />)", "<ShapeInfo ", R"(    fillStyle0="0" />)",
              "</Shape >"})},
      {"index width 0 on a byte boundary, then new styles", ColourForm::kRgb, ZeroWidthIndexOnAByteBoundary(),
       Lines({"<Shape  >", R"(<NumBits numFillBits="0" numLineBits="0" />)", R"(<StraightEdge  numEdgeBits="2")",
              R"(    deltaY="1" />)", "<ShapeInfo ", R"(    lineStyle1="0" />)", R"(<SolidFill color="1 2 3" />)",
              R"(<NumBits numFillBits="1" numLineBits="0" />)", "<ShapeInfo ", R"(    fillStyle1="1" />)",
              "</Shape >"})},
      {"move width 0", ColourForm::kRgb, MoveToWidthZero(),
       Lines({"<Shape  >", R"(<NumBits numFillBits="0" numLineBits="0" />)", "<ShapeInfo ", R"(    numMoveBits="0")",
              R"(    deltaX="0")", R"(    deltaY="0" />)", "</Shape >"})},
      {"curved edge", ColourForm::kRgb, CurvedEdge(),
       Lines({"<Shape  >", R"(<NumBits numFillBits="0" numLineBits="0" />)", R"(<CurvedEdge numEdgeBits="5")",
              R"(    controlDeltaX="1")", R"(    controlDeltaY="2")", R"(    anchorDeltaX="31")",
              R"(    anchorDeltaY="16" />)", "</Shape >"})},
      {"general edge of 17 bits keeps the low 16", ColourForm::kRgb, WideGeneralEdge(),
       Lines({"<Shape  >", R"(<NumBits numFillBits="0" numLineBits="0" />)", R"(<StraightEdge  numEdgeBits="17")",
              R"(    deltaX="-1")", R"(    deltaY="-32768" />)", "</Shape >"})},
      {"new styles only, then indexes with the new widths", ColourForm::kRgb, NewStylesOnly(),
       Lines({"<Shape  >", R"(<NumBits numFillBits="1" numLineBits="1" />)", "<ShapeInfo  />",
              R"(<SolidFill color="1 2 3" />)", R"(<NumBits numFillBits="2" numLineBits="3" />)", "<ShapeInfo ",
              R"(    fillStyle1="3")", R"(    lineStyle1="5" />)", "</Shape >"})},
      {"new styles after a fill index, records resume at a fresh byte", ColourForm::kRgba, NewStylesWithBitmapMatrix(),
       Lines({"<Shape  >", R"(<NumBits numFillBits="1" numLineBits="1" />)", "<ShapeInfo ", R"(    fillStyle1="1" />)",
              R"(<TiledBitmap bitmapId="3" >)", "<Matrix />", "</TiledBitmap >", R"(<LineStyle width="5")",
              R"(   color="6 7 8 9" />)", R"(<NumBits numFillBits="2" numLineBits="3" />)", "<ShapeInfo ",
              R"(    fillStyle1="3")", R"(    lineStyle1="5" />)", "</Shape >"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stale bits in the buffer before the shape, the end record's byte padded
    // with ones, and a marker byte after it.
    SwfBytes bytes = SwfBytes().U8(0xFF).Append(c.shape);
    // Carries over how far the last byte is filled, so that the padding goes on inside that byte.
    bytes.usedBits = c.shape.usedBits;
    // A count of 0 means that the last byte is full and needs no padding. The square's records end
    // after 7 bits of their last byte, so its pad is 1.
    const int pad = c.shape.usedBits == 0 ? 0 : 8 - c.shape.usedBits;
    bytes.Bits((1u << pad) - 1, pad).U8(kMarker);
    TestRun run(bytes);
    ReadBits(run.cx.in, 3);
    WriteShape(run.cx, c.colours);
    EXPECT_TRUE(SameText(run.Xml(), c.expected));
    EXPECT_EQ(run.cx.in.filePos, static_cast<std::int32_t>(1 + c.shape.size()));
    // The end record's byte is not dropped: its remaining bits stay in the
    // buffer, while the next byte read is the byte after it.
    EXPECT_EQ(run.cx.in.bitsLeft, pad);
    // The whole byte is read before the leftover bits on purpose: it must come from the file and
    // leave the bit buffer as it is. The ones used as padding then tell kept bits from zeros.
    EXPECT_EQ(ReadUI8(run.cx.in), kMarker);
    EXPECT_EQ(ReadBits(run.cx.in, static_cast<std::uint8_t>(pad)), (1u << pad) - 1);
  }
}

// A long shape gives the same document wherever it lies against the reader's
// block end, after stale bits in the buffer, and cut by a bound gives what the
// same bytes followed by zeros give: in both modes' record writers.
TEST(ShapeRecords, RecordsAcrossTheBlockEndAndTheBound) {
  SwfBytes shape = SwfBytes().U8(0x21);
  for (std::uint32_t i = 0; i < 300; ++i) {
    // Widths run from 2 to 17, all that the 4-bit width field can express. The 5 kinds and 16
    // widths share no factor, so 80 records pair each kind with each width, and 300 go round more
    // than three times.
    const int width = static_cast<int>(2 + i % 16);
    // The unsigned product wraps, which gives varied but repeatable bits, and the mask cuts them
    // to the record's width.
    const std::uint32_t v = (i * 2654435761u) & ((1u << width) - 1u);
    switch (i % 5) {
      case 0: CurvedEdgeRecord(shape, width, v, v ^ 1, v >> 1, 3); break;
      case 1: GeneralEdgeRecord(shape, width, v, v >> 2); break;
      case 2: HorizontalEdgeRecord(shape, width, v); break;
      case 3: VerticalEdgeRecord(shape, width, v); break;
      // The fill index takes 2 bits and the line index 1, as the header byte 0x21 demands. Moves
      // use 20 bits, wider than an edge delta can be.
      default: StyleChangeRecord(shape, 1 | 4 | 8).Bits(20, 5).Bits(v, 20).Bits(i, 20).Bits(1, 2).Bits(0, 1); break;
    }
  }
  EndShapeRecord(shape);
  const std::pair<const char*, void (*)(RunContext&)> writers[] = {
      {"classic", [](RunContext& cx) { WriteShape(cx, ColourForm::kRgb); }},
      {"extended", [](RunContext& cx) { WriteShapeRecords(cx, "ShapeRecords", ShapeForm{}); }},
  };
  for (const auto& [mode, write] : writers) {
    SCOPED_TRACE(mode);
    const auto convert = [write](const SwfBytes& bytes, std::size_t at, std::int32_t bound) {
      // Filler puts the shape at the chosen position. Its ones would show in the result if the
      // shape were read from too early.
      std::vector<std::uint8_t> file(at, 0xFF);
      file.insert(file.end(), bytes.bytes.begin(), bytes.bytes.end());
      file.push_back(kMarker);
      TestRun run(file);
      SkipBytes(run.cx.in, static_cast<std::uint32_t>(at));
      // The bound is a position in the file, so the start is added to it. A bound of 0 stands for
      // no bound.
      if (bound != 0) SetBound(run.cx.in, static_cast<std::int32_t>(at) + bound);
      write(run.cx);
      const std::int32_t used = run.cx.in.filePos - static_cast<std::int32_t>(at);
      // The bytes used are counted from the shape's start, so results from different positions can
      // be compared. Text, position and leftover bits are all in the one string.
      return run.Xml() + "|" + std::to_string(used) + "|" + std::to_string(run.cx.in.bitsLeft);
    };
    const std::string expected = convert(shape, 0, 0);
    const std::size_t block = static_cast<std::size_t>(kBlockSize);
    // The shape is more than 1000 bytes long, so it crosses the block end from each of these
    // starts. At block - 1 only the header byte lies before it; the starts around 16 put the
    // crossing near the first records.
    for (const std::size_t at : {block - 700, block - 400, block - 17, block - 16, block - 15, block - 1}) {
      SCOPED_TRACE("at " + std::to_string(at));
      EXPECT_EQ(convert(shape, at, 0), expected);
    }
    // A cut at 1 leaves only the header byte. The others leave some records and may fall inside
    // one, which must then be completed with zeros.
    for (const std::int32_t cut : {1, 100, 333, 500}) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      SwfBytes zeros = shape;
      std::fill(zeros.bytes.begin() + cut, zeros.bytes.end(), 0);
      zeros.bytes.resize(zeros.bytes.size() + 64, 0);
      // Near the block end, the cuts 333 and 500 put the bound in the next block, while 1 and 100
      // keep it before the block end. The position is compared as well, so it must move past the
      // bound just as it does over real zeros.
      for (const std::size_t at : {std::size_t{10}, block - 200}) EXPECT_EQ(convert(shape, at, cut), convert(zeros, at, 0));
    }
  }
}

// A file that ends before the end record: past its physical end the input reads
// as zeros, which form an end record, so the shape still closes.
TEST(ShapeRecords, TruncatedShapesEnd) {
  struct Case {
    const char* name;
    SwfBytes shape;
    std::string expected;
  };
  // In the general edge, nine ones are there for a 17-bit delta. Eight zeros complete it to
  // 0x1FF00, whose low 16 bits are -256. After a fill count of 255 a 16-bit count follows; it
  // reads as 0, so no fill is written.
  const Case cases[] = {
      {"after the header byte", SwfBytes().U8(0x11),
       Lines({"<Shape  >", R"(<NumBits numFillBits="1" numLineBits="1" />)", "</Shape >"})},
      {"inside a general edge", SwfBytes().U8(0x00).Bits(1, 1).Bits(1, 1).Bits(15, 4).Bits(1, 1).Bits(0x1FF, 9),
       Lines({"<Shape  >", R"(<NumBits numFillBits="0" numLineBits="0" />)", R"(<StraightEdge  numEdgeBits="17")",
              R"(    deltaX="-256")", R"(    deltaY="0" />)", "</Shape >"})},
      {"after a new-styles flag", SwfBytes().U8(0x00).Bits(0, 1).Bits(16, 5),
       Lines({"<Shape  >", R"(<NumBits numFillBits="0" numLineBits="0" />)", "<ShapeInfo  />",
              R"(<NumBits numFillBits="0" numLineBits="0" />)", "</Shape >"})},
      {"after an escaped fill count", SwfBytes().U8(0x00).Bits(0, 1).Bits(16, 5).U8(255),
       Lines({"<Shape  >", R"(<NumBits numFillBits="0" numLineBits="0" />)", "<ShapeInfo  />",
              R"(<NumBits numFillBits="0" numLineBits="0" />)", "</Shape >"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRun run(c.shape);
    WriteShape(run.cx, ColourForm::kRgb);
    EXPECT_TRUE(SameText(run.Xml(), c.expected));
    // Allows a small overrun only: the missing bytes these shapes need come to 5 at most, for the
    // escaped count, the line count, the widths and the end record. A reader that ran on through
    // the zeros would go beyond 8.
    EXPECT_LE(run.cx.in.filePos, static_cast<std::int32_t>(c.shape.size()) + 8);
  }
}

}  // namespace
}  // namespace corvanta::test
