#include "shapes/shape_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/swf_records.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

// A record as one line of text, for comparing record sequences.
std::string Describe(const ShapeRecord& r) {
  const auto n = [](std::int64_t v) { return std::to_string(v); };
  switch (r.type) {
    case ShapeRecordType::kCurvedEdge:
      return "curve " + n(r.numBits) + " " + n(r.controlDeltaX) + " " + n(r.controlDeltaY) + " " + n(r.anchorDeltaX) +
             " " + n(r.anchorDeltaY);
    case ShapeRecordType::kStraightEdge:
      return std::string(r.generalLine ? "line" : r.verticalLine ? "vertical" : "horizontal") + " " + n(r.numBits) +
             " " + n(r.deltaX) + " " + n(r.deltaY);
    case ShapeRecordType::kStyleChange:
      break;
  }
  std::string s = "style";
  if (r.moveTo) s += " move " + n(r.moveBits) + " " + n(r.moveDeltaX) + " " + n(r.moveDeltaY);
  if (r.hasFillStyle0) s += " fill0 " + n(r.fillStyle0);
  if (r.hasFillStyle1) s += " fill1 " + n(r.fillStyle1);
  if (r.hasLineStyle) s += " line " + n(r.lineStyle);
  if (r.newStyles) s += " new";
  return s;
}

// Takes a shape record by record as a picture builder does, new styles read
// through the style lists; records, styles and widths as text.
std::vector<std::string> TakeShape(SwfInput& in, const ShapeForm& form) {
  std::vector<std::string> seen;
  IndexWidths widths = ReadIndexWidths(in);
  ReadShapeRecords(in, widths, [&](const ShapeRecord& r, IndexWidths& w) {
    seen.push_back(Describe(r));
    if (!r.newStyles) return true;
    StyleList fills = BeginFillStyles(in, form);
    for (FillStyle f; NextFillStyle(in, fills, form, f);) seen.push_back("fill type " + std::to_string(f.type));
    StyleList lines = BeginLineStyles(in, form);
    for (LineStyle l; NextLineStyle(in, lines, form, l);) seen.push_back("line width " + std::to_string(l.width));
    if (!fills.Whole() || !lines.Whole()) return false;
    w = ReadIndexWidths(in);
    seen.push_back("widths " + std::to_string(w.fill) + " " + std::to_string(w.line));
    return true;
  });
  return seen;
}

// Deltas are signed in twips at every width (a 17-bit delta, a 31-bit move);
// style indexes are read with the widths in force, new ones after new styles.
TEST(ShapeValues, RecordsAsValues) {
  SwfBytes b = SwfBytes().U8(0x21);
  StyleChangeRecord(b, 1 | 2 | 8).Bits(31, 5).Bits(0x7FFFFFFF, 31).Bits(1, 31).Bits(1, 2).Bits(1, 1);
  CurvedEdgeRecord(b, 5, 1, 2, 31, 16);
  GeneralEdgeRecord(b, 17, 0x1FFFF, 0xFFFF);
  HorizontalEdgeRecord(b, 9, 412);
  VerticalEdgeRecord(b, 2, 1);
  StyleChangeRecord(b, 16 | 4).Bits(3, 2);
  b.Align().U8(1).U8(0x00).Raw({1, 2, 3}).U8(2).U16(20).Raw({0, 0, 0}).U16(40).Raw({0, 0, 0}).U8(0x32);
  StyleChangeRecord(b, 4 | 8).Bits(5, 3).Bits(1, 2);
  EndShapeRecord(b).Align();
  const std::vector<std::string> expected = {
      "style move 31 -1 1 fill0 1 line 1",
      "curve 3 1 2 -1 -16",
      "line 15 -1 65535",
      "horizontal 7 -100 0",
      "vertical 0 0 1",
      "style fill1 3 new",
      "fill type 0",
      "line width 20",
      "line width 40",
      "widths 3 2",
      "style fill1 5 line 1",
  };
  // Wherever the shape lies against the block's end, from the window or the
  // bit reader, the values are the same.
  const std::size_t block = static_cast<std::size_t>(kBlockSize);
  for (const std::size_t at : {std::size_t{0}, block - 40, block - 17, block - 3}) {
    SCOPED_TRACE("at " + std::to_string(at));
    std::vector<std::uint8_t> file(at, 0xFF);
    file.insert(file.end(), b.bytes.begin(), b.bytes.end());
    TestRun run(file);
    SkipBytes(run.cx.in, static_cast<std::uint32_t>(at));
    EXPECT_EQ(TakeShape(run.cx.in, ShapeForm{}), expected);
    EXPECT_EQ(run.cx.in.filePos, static_cast<std::int32_t>(file.size()));
  }
}

// The same style bytes read the format's way and the classic document's way.
TEST(ShapeValues, StyleReadings) {
  const ShapeForm format4{4, ColourForm::kRgba, StyleReading::kFormat};
  const ShapeForm classic{3, ColourForm::kRgba, StyleReading::kClassic};
  // A focal gradient: its type is unknown to the classic reading, which takes
  // the type byte alone; the format's reading takes matrix, header (spread
  // reflect, linear RGB, one record) and focal point.
  const SwfBytes focal = SwfBytes().U8(1).U8(0x13).Append(MatrixBits().Aligned()).U8(0x51).U8(7).Raw({1, 2, 3, 4}).U16(0x0180);
  {
    TestRun run(focal);
    StyleList list = BeginFillStyles(run.cx.in, format4);
    FillStyle f;
    ASSERT_TRUE(NextFillStyle(run.cx.in, list, format4, f));
    EXPECT_EQ(f.gradient.spreadMode, 1);
    EXPECT_EQ(f.gradient.interpolationMode, 1);
    ASSERT_EQ(f.gradient.recordCount, 1);
    EXPECT_EQ(f.gradient.records[0].ratio, 7);
    EXPECT_EQ(f.gradient.records[0].colour.rgba[3], 4);
    EXPECT_EQ(f.gradient.focalPoint, 0x0180);
    EXPECT_FALSE(NextFillStyle(run.cx.in, list, format4, f));
    EXPECT_TRUE(list.Whole());
    EXPECT_EQ(run.cx.in.filePos, static_cast<std::int32_t>(focal.size()));
  }
  {
    TestRun run(focal);
    StyleList list = BeginFillStyles(run.cx.in, classic);
    FillStyle f;
    ASSERT_TRUE(NextFillStyle(run.cx.in, list, classic, f));
    EXPECT_EQ(run.cx.in.filePos, 2);
  }
  // LINESTYLE2 with a fill of a type no version defines: the format's reading
  // ends the list there; the classic reading has no LINESTYLE2.
  const SwfBytes lines = SwfBytes().U8(2).U16(20).U8(0x28).U8(0x02).U16(0x0300).U8(0x99).U16(30).Raw({0, 0, 0, 0});
  {
    TestRun run(lines);
    StyleList list = BeginLineStyles(run.cx.in, format4);
    LineStyle l;
    ASSERT_TRUE(NextLineStyle(run.cx.in, list, format4, l));
    EXPECT_TRUE(l.lineStyle2);
    EXPECT_EQ(l.joinStyle, kMiterJoin);
    EXPECT_EQ(l.endCapStyle, 2);
    EXPECT_EQ(l.miterLimitFactor, 0x0300);
    EXPECT_EQ(l.fill.type, 0x99);
    EXPECT_FALSE(NextLineStyle(run.cx.in, list, format4, l));
    EXPECT_FALSE(list.Whole());
  }
  {
    TestRun run(lines);
    StyleList list = BeginLineStyles(run.cx.in, classic);
    LineStyle l;
    ASSERT_TRUE(NextLineStyle(run.cx.in, list, classic, l));
    EXPECT_FALSE(l.lineStyle2);
    EXPECT_EQ(l.width, 20);
    ASSERT_TRUE(NextLineStyle(run.cx.in, list, classic, l));
    EXPECT_FALSE(NextLineStyle(run.cx.in, list, classic, l));
  }
  // Counts: the classic reading's escape in DefineShape and its signed count.
  {
    TestRun run(SwfBytes().U8(255).U16(0x8001));
    EXPECT_EQ(BeginFillStyles(run.cx.in, classic).left, 0u);
    TestRun escaped(SwfBytes().U8(255).U16(2));
    EXPECT_EQ(BeginFillStyles(escaped.cx.in, ShapeForm{1, ColourForm::kRgb, StyleReading::kFormat}).left, 255u);
  }
}

}  // namespace
}  // namespace corvanta::test
