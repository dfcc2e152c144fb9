// The filter list as values, as a picture builder takes it: fields decoded from
// their flags, the list's end where the count says, at the tag's end, and after
// a kind no version defines.
#include "display/filter_values.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/display_shape_records.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 128};

std::vector<std::uint8_t> Rgba8(const ColourRecord& c) { return {c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]}; }

// Every kind reads its own fields; flags and pass counts split by kind (five
// pass bits without the on-top flag, four with it, the blur's above three
// reserved bits). One Filter reused across the list, as the writer does.
TEST(FilterValues, KindsAsValues) {
  SwfBytes b = SwfBytes().U8(5);
  BevelFilter(b, kRed, kBlue, 0x40000, 0x28000, 0xC90F, -0x30000, 0x180, false, true, false, true, 15);
  DropShadowFilter(b, kBlue, 0x10000, 0x10000, 0, 0x20000, -0x100, true, false, true, 31);
  b.U8(1).U32(0x8000).U32(0x10000).U8(static_cast<std::uint8_t>(9 << 3 | 7));  // blur, reserved bits set
  GradientFilter(b, 7, {{0, kRed}, {128, kBlue}, {255, kRed}}, 0, 0, 0x10000, 0, 0x100, true, false, false, false,
                 2);
  ConvolutionFilter(b, 3, 2, 2.0f, -0.5f, {1, 2, 3, 4, 5, 6}, kBlue, true, false);
  TestRun run(b);
  SwfInput& in = run.cx.in;
  FilterList list = BeginFilterList(in);
  EXPECT_EQ(list.numberOfFilters, 5);
  Filter f;

  ASSERT_TRUE(NextFilter(in, list, f));
  EXPECT_EQ(f.Kind(), FilterKind::kBevel);
  EXPECT_EQ(Rgba8(f.colour), (std::vector<std::uint8_t>{255, 0, 0, 255}));  // the highlight first
  EXPECT_EQ(Rgba8(f.shadowColour), (std::vector<std::uint8_t>{0, 0, 255, 128}));
  EXPECT_EQ(f.blurX, 0x40000);
  EXPECT_EQ(f.blurY, 0x28000);
  EXPECT_EQ(f.angle, 0xC90F);
  EXPECT_EQ(f.distance, -0x30000);
  EXPECT_EQ(f.strength, 0x180);
  EXPECT_FALSE(f.inner);
  EXPECT_TRUE(f.knockout);
  EXPECT_FALSE(f.compositeSource);
  EXPECT_TRUE(f.onTop);
  EXPECT_EQ(f.passes, 15);

  ASSERT_TRUE(NextFilter(in, list, f));
  EXPECT_EQ(f.Kind(), FilterKind::kDropShadow);
  EXPECT_EQ(Rgba8(f.colour), (std::vector<std::uint8_t>{0, 0, 255, 128}));
  EXPECT_EQ(f.strength, -0x100);
  EXPECT_TRUE(f.inner);
  EXPECT_TRUE(f.compositeSource);
  EXPECT_FALSE(f.onTop);  // its bit is the pass count's here
  EXPECT_EQ(f.passes, 31);

  ASSERT_TRUE(NextFilter(in, list, f));
  EXPECT_EQ(f.Kind(), FilterKind::kBlur);
  EXPECT_EQ(f.blurX, 0x8000);
  EXPECT_EQ(f.blurY, 0x10000);
  EXPECT_EQ(f.passes, 9);

  ASSERT_TRUE(NextFilter(in, list, f));
  EXPECT_EQ(f.Kind(), FilterKind::kGradientBevel);
  ASSERT_EQ(f.numColors, 3);
  EXPECT_EQ(Rgba8(f.gradientColours[1]), (std::vector<std::uint8_t>{0, 0, 255, 128}));
  EXPECT_EQ(f.gradientRatios[0], 0);
  EXPECT_EQ(f.gradientRatios[1], 128);
  EXPECT_EQ(f.gradientRatios[2], 255);
  EXPECT_EQ(f.angle, 0x10000);
  EXPECT_TRUE(f.inner);
  EXPECT_FALSE(f.onTop);
  EXPECT_EQ(f.passes, 2);

  ASSERT_TRUE(NextFilter(in, list, f));
  EXPECT_EQ(f.Kind(), FilterKind::kConvolution);
  EXPECT_EQ(f.matrixX, 3);
  EXPECT_EQ(f.matrixY, 2);
  EXPECT_EQ(f.divisor, 2.0f);
  EXPECT_EQ(f.bias, -0.5f);
  EXPECT_EQ(f.matrix, (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Rgba8(f.colour), (std::vector<std::uint8_t>{0, 0, 255, 128}));
  EXPECT_TRUE(f.clamp);
  EXPECT_FALSE(f.preserveAlpha);

  EXPECT_FALSE(NextFilter(in, list, f));
  EXPECT_TRUE(list.Whole());
  EXPECT_EQ(in.filePos, static_cast<std::int32_t>(b.size()));
}

// Where the list's length is unknown: a count past the tag's end, and a kind no
// version defines, which is handed out with its number and read no further.
TEST(FilterValues, ListEnds) {
  {
    SwfBytes b = SwfBytes().U8(3);
    BlurFilter(b, 0x10000, 0x10000, 1);
    b.U8(0xEE);  // past the tag's end
    TestRun run(b);
    SetBound(run.cx.in, static_cast<std::int32_t>(b.size()) - 1);
    FilterList list = BeginFilterList(run.cx.in);
    Filter f;
    ASSERT_TRUE(NextFilter(run.cx.in, list, f));
    EXPECT_EQ(f.Kind(), FilterKind::kBlur);
    EXPECT_FALSE(NextFilter(run.cx.in, list, f));
    EXPECT_FALSE(NextFilter(run.cx.in, list, f));
    EXPECT_TRUE(list.cutShort);
    EXPECT_FALSE(list.Whole());
  }
  {
    SwfBytes b = SwfBytes().U8(3).U8(8);
    BlurFilter(b, 0x10000, 0x10000, 1);
    TestRun run(b);
    FilterList list = BeginFilterList(run.cx.in);
    Filter f;
    ASSERT_TRUE(NextFilter(run.cx.in, list, f));
    EXPECT_EQ(f.filterId, 8);
    EXPECT_FALSE(f.KnownKind());
    EXPECT_FALSE(NextFilter(run.cx.in, list, f));
    EXPECT_TRUE(list.unknownKind);
    EXPECT_FALSE(list.Whole());
    EXPECT_EQ(run.cx.in.filePos, 2);
  }
}

}  // namespace
}  // namespace corvanta::test
