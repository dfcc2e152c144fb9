#include "abc/abc_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "abc/abc_run.h"

namespace corvanta::test {
namespace {

struct IntegerCase {
  std::vector<std::uint8_t> bytes;
  std::uint32_t u32;  // read as a u30 / u32
  std::int32_t s32;   // read as an s32
  std::uint32_t consumed;
};

TEST(AbcReader, VariableLengthIntegers) {
  const IntegerCase cases[] = {
      {{0x00}, 0, 0, 1},
      // Forms shorter than five bytes are the value as read, zero-extended: only
      // the five-byte form reaches the sign bit.
      {{0x7F}, 127, 127, 1},
      {{0x40}, 64, 64, 1},
      {{0x5A}, 90, 90, 1},
      {{0x64}, 100, 100, 1},
      {{0x80, 0x01}, 128, 128, 2},
      {{0xFF, 0x7F}, 16383, 16383, 2},
      {{0x98, 0x75}, 15000, 15000, 2},
      {{0x80, 0xFE, 0x7F}, 2096896, 2096896, 3},
      {{0xFF, 0xFF, 0xFF, 0x7F}, 0x0FFFFFFF, 0x0FFFFFFF, 4},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x07}, 0x7FFFFFFF, 0x7FFFFFFF, 5},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFF, -1, 5},
      {{0x80, 0x80, 0x80, 0x80, 0x08}, 0x80000000, -2147483647 - 1, 5},
      // A fifth byte's continuation bit is not followed.
      {{0x81, 0x80, 0x80, 0x80, 0x80, 0x05}, 1, 1, 5},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.u32);
    for (const bool isSigned : {false, true}) {
      TestRun run(c.bytes);
      AbcInput a = StartAbcInput(run.cx.in, static_cast<std::uint32_t>(c.bytes.size()));
      if (isSigned) {
        EXPECT_EQ(ReadAbcS32(a), c.s32);
      } else {
        EXPECT_EQ(ReadAbcU30(a), c.u32);
      }
      EXPECT_EQ(static_cast<std::uint32_t>(c.bytes.size()) - a.left, c.consumed);
      EXPECT_FALSE(a.overrun);
    }
  }
}

TEST(AbcReader, ReadsPastThePayloadGiveZeroAndStop) {
  TestRun run(std::vector<std::uint8_t>{0x81, 0x05, 0x07});
  AbcInput a = StartAbcInput(run.cx.in, 1);
  EXPECT_EQ(ReadAbcU30(a), 1u);  // the continuation runs into the end of the payload
  EXPECT_TRUE(a.overrun);
  EXPECT_FALSE(a.fileEnded);
  EXPECT_EQ(run.cx.in.filePos, 1);
  EXPECT_EQ(ReadAbcU8(a), 0);
}

TEST(AbcReader, TheMovieEndingInsideThePayloadIsNoticed) {
  TestRun run(std::vector<std::uint8_t>{1, 2, 3});
  AbcInput a = StartAbcInput(run.cx.in, 100);
  std::vector<std::uint8_t> got;
  EXPECT_EQ(ReadAbcBytes(a, 10, [&got](const std::uint8_t* data, std::size_t n) { got.insert(got.end(), data, data + n); }),
            3u);
  EXPECT_EQ(got, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_TRUE(a.overrun);
  EXPECT_TRUE(a.fileEnded);
}

// The side file gets every byte of the payload once, whether the decoders read it
// byte by byte, in runs across block boundaries, or leave it for the end.
TEST(AbcReader, SideFileHoldsThePayloadAcrossBlocks) {
  std::vector<std::uint8_t> bytes(1000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const struct {
    const char* name;
    std::uint32_t bytewise;  // bytes read one at a time first
    std::uint32_t run;       // then a run of this many
  } cases[] = {{"nothing read", 0, 0}, {"bytes, then the rest at the end", 300, 0}, {"a run over blocks", 5, 700},
               {"everything read", 200, 800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TestRun run(bytes);
    ReadUI8(run.cx.in);  // the payload starts at offset 1
    const std::string name = dir.File("p.abc");
    std::FILE* file = std::fopen(name.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    AbcInput a = StartAbcInput(run.cx.in, 999);
    StartAbcTee(a, file, name, run.cx.outputBudget);
    for (std::uint32_t i = 0; i < c.bytewise; ++i) EXPECT_EQ(ReadAbcU8(a), bytes[1 + i]);
    ReadAbcBytes(a, c.run, [](const std::uint8_t*, std::size_t) {});
    FinishAbcInput(a);
    std::fclose(file);
    EXPECT_EQ(ReadFile(name), std::string(bytes.begin() + 1, bytes.end()));
    EXPECT_EQ(run.cx.in.filePos, 1000);
  }
}

}  // namespace
}  // namespace corvanta::test
