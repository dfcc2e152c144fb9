// The FLV pieces a video stream's side file is made of.
#include "video/flv_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string_view>
#include <vector>

#include "support/movie_records.h"

namespace corvanta::test {
namespace {

std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> s) { return {s.begin(), s.end()}; }

TEST(FlvFile, HeaderTagHeaderAndTagSize) {
  EXPECT_EQ(Bytes(FlvFileHeader()), (std::vector<std::uint8_t>{'F', 'L', 'V', 1, 1, 0, 0, 0, 9, 0, 0, 0, 0}));
  // Data size 0x012345, timestamp 0x89ABCDEF: its top byte is the extended byte.
  EXPECT_EQ(Bytes(FlvVideoTagHeader(0x012345, 0x89ABCDEF)),
            (std::vector<std::uint8_t>{9, 0x01, 0x23, 0x45, 0xAB, 0xCD, 0xEF, 0x89, 0, 0, 0}));
  EXPECT_EQ(Bytes(FlvPreviousTagSize(0x01020304)), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

// Big-endian bytes of a double, as AMF0 numbers hold them.
std::vector<std::uint8_t> Amf(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  std::vector<std::uint8_t> b;
  for (int i = 7; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  return b;
}

// onMetaData: 10 frames at 12.5 frames a second last 0.8 seconds.
TEST(FlvFile, MetaDataTag) {
  std::vector<std::uint8_t> data = {2, 0, 10, 'o', 'n', 'M', 'e', 't', 'a', 'D', 'a', 't', 'a', 8, 0, 0, 0, 5};
  const auto entry = [&data](std::string_view key, double value) {
    data.insert(data.end(), {0, static_cast<std::uint8_t>(key.size())});
    data.insert(data.end(), key.begin(), key.end());
    data.push_back(0);
    const auto number = Amf(value);
    data.insert(data.end(), number.begin(), number.end());
  };
  entry("duration", 0.8);
  entry("width", 320);
  entry("height", 240);
  entry("framerate", 12.5);
  entry("videocodecid", 4);
  data.insert(data.end(), {0, 0, 9});
  std::vector<std::uint8_t> expected = {18, 0, 0, static_cast<std::uint8_t>(data.size()), 0, 0, 0, 0, 0, 0, 0};
  expected.insert(expected.end(), data.begin(), data.end());
  expected.insert(expected.end(), {0, 0, 0, static_cast<std::uint8_t>(11 + data.size())});
  EXPECT_EQ(FlvMetaDataTag({10, 320, 240, 0x0C80, 4}), expected);
  // A frame rate of 0 counts one frame a second.
  const auto zeroRate = FlvMetaDataTag({3, 1, 1, 0, 2});
  const auto three = Amf(3.0);
  EXPECT_TRUE(std::equal(three.begin(), three.end(), zeroRate.begin() + 11 + 18 + 2 + 8 + 1));
}

TEST(FlvFile, TimestampsFromTheFrameRate) {
  struct Case {
    std::uint16_t frame, rate;
    std::uint32_t ms;
  };
  const Case cases[] = {
      {0, 0x0C00, 0},       {3, 0x0C00, 250},  // 12 frames a second
      {1, 0x1DF6, 33},      {100, 0x1DF6, 3337},  // 29.96 frames a second, rounded down
      {65535, 0x0100, 65535000},                   // one a second
      {7, 0, 7000},                                // a rate of 0 counts one a second
  };
  for (const Case& c : cases) EXPECT_EQ(FlvTimestamp(c.frame, c.rate), c.ms) << c.frame << " at " << c.rate;
}

TEST(FlvFile, FrameTypes) {
  struct Case {
    const char* name;
    std::uint8_t codec;
    SwfBytes head;
    bool first;
    std::uint8_t type;
  };
  const Case cases[] = {
      {"H.263 intra picture", 2, H263PictureHeader(0, 0), false, kFlvKeyFrame},
      {"H.263 inter picture", 2, H263PictureHeader(1, 1), true, kFlvInterFrame},
      {"H.263 disposable inter picture", 2, H263PictureHeader(2, 2), false, kFlvDisposableFrame},
      // Picture size 0 and 1 put a custom width and height of 8 and 16 bits each
      // before the picture type.
      {"H.263 custom 8-bit size, inter", 2,
       SwfBytes().Bits(1, 17).Bits(0, 5).Bits(0, 8).Bits(0, 3).Bits(0xFFFF, 16).Bits(1, 2).Align(), false,
       kFlvInterFrame},
      {"H.263 custom 16-bit size, disposable", 2,
       SwfBytes().Bits(1, 17).Bits(0, 5).Bits(0, 8).Bits(1, 3).Bits(0xFFFFFFFF, 32).Bits(2, 2).Align(), false,
       kFlvDisposableFrame},
      {"VP6 key frame", 4, SwfBytes().U8(0x00).U8(0xFF), false, kFlvKeyFrame},
      {"VP6 inter frame", 4, SwfBytes().U8(0x80), true, kFlvInterFrame},
      {"VP6 with alpha: the mode bit after the 24-bit alpha offset", 5, SwfBytes().Raw({0x80, 0x80, 0x80, 0x7F}),
       false, kFlvKeyFrame},
      {"VP6 with alpha, inter", 5, SwfBytes().Raw({0, 0, 0, 0x80}), true, kFlvInterFrame},
      {"screen video, the stream's first frame", 3, SwfBytes().U8(0), true, kFlvKeyFrame},
      {"screen video, a later frame", 3, SwfBytes().U8(0), false, kFlvInterFrame},
      {"a codec no version defines", 9, SwfBytes().U8(0x80), false, kFlvInterFrame},
      {"VP6 with no data", 4, SwfBytes(), true, kFlvKeyFrame},
  };
  for (const Case& c : cases) EXPECT_EQ(FlvFrameType(c.codec, c.head.bytes, c.first), c.type) << c.name;
}

TEST(FlvFile, AdjustmentByteOnlyForVp6) {
  EXPECT_EQ(FlvAdjustmentBytes(2), 0u);
  EXPECT_EQ(FlvAdjustmentBytes(3), 0u);
  EXPECT_EQ(FlvAdjustmentBytes(4), 1u);
  EXPECT_EQ(FlvAdjustmentBytes(5), 1u);
  EXPECT_EQ(FlvAdjustmentBytes(6), 0u);
}

}  // namespace
}  // namespace corvanta::test
