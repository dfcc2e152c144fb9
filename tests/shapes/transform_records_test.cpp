#include "shapes/transform_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/swf_records.h"
#include "support/test_run.h"

namespace corvanta::test {
namespace {

constexpr std::uint8_t kMarker = 0xA5;

struct Case {
  const char* name;
  SwfBytes record;       // the record's bits, from a byte boundary
  std::string expected;  // the element
};

// Runs `write` on each record with the bit buffer holding stale bits from a byte
// before it, the record's last byte padded with ones, and a marker byte after it.
// The record must start at a fresh byte, read exactly its own bits and leave the
// padding in the bit buffer, and the next byte read must be the marker.
void RunRecordCases(const Case* begin, const Case* end, void (*write)(RunContext&)) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    SwfBytes bytes = SwfBytes().U8(0xFF).Append(c->record);
    bytes.usedBits = c->record.usedBits;  // the padding goes on in the record's last byte
    const int pad = c->record.usedBits == 0 ? 0 : 8 - c->record.usedBits;
    bytes.Bits((1u << pad) - 1, pad).U8(kMarker);
    TestRun run(bytes);
    ReadBits(run.cx.in, 3);
    write(run.cx);
    EXPECT_TRUE(SameText(run.Xml(), c->expected));
    EXPECT_EQ(run.cx.in.filePos, static_cast<std::int32_t>(1 + c->record.size()));
    EXPECT_EQ(run.cx.in.bitsLeft, pad);
    EXPECT_EQ(ReadUI8(run.cx.in), kMarker);
    EXPECT_EQ(ReadBits(run.cx.in, static_cast<std::uint8_t>(pad)), (1u << pad) - 1);
  }
}

TEST(TransformRecords, MatrixCases) {
  const Case cases[] = {
      {"scale and translation",
       MatrixBits().Scale(15, 100, 200).Translate(11, 400, 300).Bytes(),
       Lines({"<Matrix", R"(    nScaleBits="15" scaleX="100" scaleY="200")",
              R"(    nTransBits="11" transX="400" transY="300" />)"})},
      {"no group and no translation take seven bits", MatrixBits().Bytes(),
       Lines({"<Matrix />"})},
      {"rotate only", MatrixBits().Rotate(5, 3, 31).Bytes(),
       Lines({"<Matrix", R"(    nRotateBits="5" skew0="3" skew1="31" />)"})},
      {"no translation ends the last group's line",
       MatrixBits().Scale(2, 1, 2).Rotate(3, 4, 5).Bytes(),
       Lines({"<Matrix", R"(    nScaleBits="2" scaleX="1" scaleY="2")", R"(    nRotateBits="3" skew0="4" skew1="5" />)"})},
      {"all groups",
       MatrixBits().Scale(1, 1, 0).Rotate(0, 0, 0).Translate(1, 1, 0).Bytes(),
       Lines({"<Matrix", R"(    nScaleBits="1" scaleX="1" scaleY="0")", R"(    nRotateBits="0" skew0="0" skew1="0")",
              R"(    nTransBits="1" transX="1" transY="0" />)"})},
      {"16-bit all ones is -1", MatrixBits().Translate(16, 65535, 32768).Bytes(),
       Lines({"<Matrix", R"(    nTransBits="16" transX="-1" transY="-32768" />)"})},
      {"12-bit 4095 stays 4095", MatrixBits().Translate(12, 4095, 2048).Bytes(),
       Lines({"<Matrix", R"(    nTransBits="12" transX="4095" transY="2048" />)"})},
      {"20-bit 65536 is 0", MatrixBits().Scale(20, 65536, 65541).Bytes(),
       Lines({"<Matrix", R"(    nScaleBits="20" scaleX="0" scaleY="5" />)"})},
      {"17-bit all ones is -1", MatrixBits().Rotate(17, 0x1FFFF, 0x10000).Bytes(),
       Lines({"<Matrix", R"(    nRotateBits="17" skew0="-1" skew1="0" />)"})},
      {"31-bit field keeps its low 16 bits",
       MatrixBits().Translate(31, 0x7FFF8001, 0x12345).Bytes(),
       Lines({"<Matrix", R"(    nTransBits="31" transX="-32767" transY="9029" />)"})},
  };
  RunRecordCases(std::begin(cases), std::end(cases), WriteMatrix);
}

TEST(TransformRecords, CxformCases) {
  const Case cases[] = {
      {"add flag only: the three terms after the width are the add terms",
       CxformBits(8).Add(10, 20, 30).Bytes(),
       Lines({R"(<Cxform nCxformBits="8")", R"(    addColor="10 20 30" />)"})},
      {"multiply flag only", CxformBits(8).Mult(255, 128, 0).Bytes(),
       Lines({R"(<Cxform nCxformBits="8")", R"(    multColor="255 128 0" />)"})},
      {"multiply terms come first",
       CxformBits(9).Mult(256, 128, 511).Add(1, 2, 3).Bytes(),
       Lines({R"(<Cxform nCxformBits="9")", R"(    multColor="256 128 511")", R"(    addColor="1 2 3" />)"})},
      {"width 0 values take no bits", CxformBits(0).Mult(0, 0, 0).Add(0, 0, 0).Bytes(),
       Lines({R"(<Cxform nCxformBits="0")", R"(    multColor="0 0 0")", R"(    addColor="0 0 0" />)"})},
      {"no flags", CxformBits(12).Bytes(), Lines({R"(<Cxform nCxformBits="12" />)"})},
      {"15-bit terms are unsigned",
       CxformBits(15).Mult(0x7FFF, 0x4000, 1).Bytes(),
       Lines({R"(<Cxform nCxformBits="15")", R"(    multColor="32767 16384 1" />)"})},
  };
  RunRecordCases(std::begin(cases), std::end(cases), WriteCxform);
}

// The longest records give the same element wherever they lie against the
// reader's block end, and cut by a bound give what the same bytes followed by
// zeros give.
TEST(TransformRecords, LongestRecordsAcrossTheBlockEndAndTheBound) {
  struct Record {
    const char* name;
    SwfBytes bytes;
    void (*write)(RunContext&);
  };
  const Record records[] = {
      {"matrix", MatrixBits().Scale(31, 0x7FFF8001, 0x12345).Rotate(31, 0x1FFFF, 3).Translate(31, 5, 0x40000000).Bytes(),
       WriteMatrix},
      {"cxform", CxformBits(15).Mult(0x7FFF, 0x4000, 1).Add(2, 0x5555, 0x2AAA).Bytes(), WriteCxform},
  };
  for (const Record& r : records) {
    SCOPED_TRACE(r.name);
    const auto convert = [&r](const SwfBytes& bytes, std::size_t at, std::int32_t bound) {
      std::vector<std::uint8_t> file(at + bytes.size() + 1, 0xFF);
      std::copy(bytes.bytes.begin(), bytes.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
      file.back() = kMarker;
      TestRun run(file);
      SkipBytes(run.cx.in, static_cast<std::uint32_t>(at));
      if (bound != 0) SetBound(run.cx.in, static_cast<std::int32_t>(at) + bound);
      r.write(run.cx);
      return run.Xml() + "|" + std::to_string(run.cx.in.filePos - static_cast<std::int32_t>(at));
    };
    const std::string expected = convert(r.bytes, 0, 0);
    const std::size_t block = static_cast<std::size_t>(kBlockSize);
    for (std::size_t back = 1; back <= r.bytes.size() + 1; ++back) {
      SCOPED_TRACE("at the block end less " + std::to_string(back));
      EXPECT_EQ(convert(r.bytes, block - back, 0), expected);
    }
    for (std::int32_t cut = 1; cut < static_cast<std::int32_t>(r.bytes.size()); cut += 3) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      SwfBytes zeros = r.bytes;
      std::fill(zeros.bytes.begin() + cut, zeros.bytes.end(), 0);
      zeros.bytes.resize(zeros.bytes.size() + 32, 0);
      EXPECT_EQ(convert(r.bytes, 10, cut), convert(zeros, 10, 0));
    }
  }
}

}  // namespace
}  // namespace corvanta::test
