#include "io/field_readers.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_run.h"

namespace corvanta::test {
namespace {

// Wide and signed bit fields: one table of widths and the values they give.
TEST(FieldReaders, BitFieldCases) {
  struct Case {
    const char* name;
    SwfBytes bytes;
    std::uint8_t width;
    std::uint32_t unsignedValue;
    std::int32_t signedValue;
    std::int32_t filePos;
  };
  const Case cases[] = {
      {"no bits read nothing", SwfBytes().U8(0xFF), 0, 0, 0, 0},
      {"one bit set is -1 signed", SwfBytes().Bits(1, 1).Align(), 1, 1, -1, 1},
      {"sixteen bits", SwfBytes().Bits(0x8001, 16), 16, 0x8001, -32767, 2},
      {"seventeen bits keep the high bit", SwfBytes().Bits(0x10000, 17).Align(), 17, 0x10000, -65536, 3},
      {"seventeen bits, positive", SwfBytes().Bits(0xFFFF, 17).Align(), 17, 0xFFFF, 65535, 3},
      {"thirty-one bits", SwfBytes().Bits(0x40000000, 31).Align(), 31, 0x40000000, -1073741824, 4},
      {"thirty-two bits", SwfBytes().Bits(0xFFFFFFFE, 32), 32, 0xFFFFFFFE, -2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRun unsignedRun(c.bytes);
    EXPECT_EQ(ReadUB(unsignedRun.cx.in, c.width), c.unsignedValue);
    TestRun signedRun(c.bytes);
    EXPECT_EQ(ReadSB(signedRun.cx.in, c.width), c.signedValue);
    EXPECT_EQ(signedRun.cx.in.filePos, c.filePos);
  }
}

TEST(FieldReaders, FixedAndFloat) {
  TestRun run(SwfBytes().U32(0xFFFF8000u).U16(0x0180).U32(0x3FC00000u));
  EXPECT_EQ(ReadFixed(run.cx.in), -0x8000);
  EXPECT_EQ(ReadFixed8(run.cx.in), 0x180);
  EXPECT_EQ(ReadFloat(run.cx.in), 1.5f);
}

// A record read inside its size: reads past the size give zeros and the input is
// set back; a read that stops short is carried to the size; the tag's bound
// stays in force, and a size past it ends at it.
TEST(FieldReaders, ReadWithinCases) {
  struct Case {
    const char* name;
    std::int32_t size;   // the record's size, from offset 1
    int reads;           // bytes the record's reader takes
    std::vector<std::uint8_t> read;  // what it gets
    std::int32_t after;  // filePos afterwards
  };
  const Case cases[] = {
      {"reads exactly its size", 2, 2, {2, 3}, 3},
      {"stops short: carried to the size", 3, 1, {2}, 4},
      {"reads past its size: zeros, set back", 1, 3, {2, 0, 0}, 2},
      {"a size past the tag's bound ends at the bound", 10, 6, {2, 3, 4, 5, 0, 0}, 5},
      {"a size of 4 GB ends at the bound too", -1, 5, {2, 3, 4, 5, 0}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRun run(SwfBytes().Raw({1, 2, 3, 4, 5, 6, 7, 8}));
    SwfInput& in = run.cx.in;
    SetBound(in, 5);  // the tag ends at offset 5
    ReadUI8(in);
    std::vector<std::uint8_t> got;
    ReadWithin(in, static_cast<std::uint32_t>(c.size), [&] {
      for (int i = 0; i < c.reads; ++i) got.push_back(ReadUI8(in));
    });
    EXPECT_EQ(got, c.read);
    EXPECT_EQ(in.filePos, c.after);
    EXPECT_TRUE(in.bounded);
    EXPECT_EQ(in.boundPos, 5);
    EXPECT_EQ(ReadUI8(in), c.after < 5 ? c.after + 1 : 0);
    EXPECT_EQ(ClearBound(in), c.after >= 5);  // the read just above went past the bound
  }
}

}  // namespace
}  // namespace corvanta::test
