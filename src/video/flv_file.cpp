#include "video/flv_file.h"

#include <bit>
#include <string_view>

namespace corvanta {

namespace {

void PutBE24(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 16);
  p[1] = static_cast<std::uint8_t>(value >> 8);
  p[2] = static_cast<std::uint8_t>(value);
}

// MSB-first bits of a short byte run; past its end the bits read as 0.
struct HeadBits {
  std::span<const std::uint8_t> bytes;
  std::size_t bit = 0;
  std::uint32_t Read(int width) {
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i, ++bit) {
      const std::size_t at = bit / 8;
      const std::uint32_t b = at < bytes.size() ? (bytes[at] >> (7 - bit % 8)) & 1u : 0u;
      value = value << 1 | b;
    }
    return value;
  }
};

// An AMF0 object key (16-bit length, no type byte) and number (type 0, a
// big-endian double).
void PutAmfNumber(std::vector<std::uint8_t>& out, std::string_view key, double value) {
  out.push_back(0);
  out.push_back(static_cast<std::uint8_t>(key.size()));
  out.insert(out.end(), key.begin(), key.end());
  out.push_back(0);
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 7; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> FlvMetaDataTag(const FlvStreamFacts& facts) {
  const double rate = facts.frameRate == 0 ? 1.0 : facts.frameRate / 256.0;
  std::vector<std::uint8_t> out(kFlvTagHeaderSize, 0);
  out[0] = 18;  // script data
  constexpr std::string_view kName = "onMetaData";
  out.push_back(2);  // string
  out.push_back(0);
  out.push_back(static_cast<std::uint8_t>(kName.size()));
  out.insert(out.end(), kName.begin(), kName.end());
  out.push_back(8);  // ECMA array of five entries
  out.insert(out.end(), {0, 0, 0, 5});
  PutAmfNumber(out, "duration", facts.numFrames / rate);
  PutAmfNumber(out, "width", facts.width);
  PutAmfNumber(out, "height", facts.height);
  PutAmfNumber(out, "framerate", rate);
  PutAmfNumber(out, "videocodecid", facts.codec);
  out.insert(out.end(), {0, 0, 9});  // end of the array
  const auto dataSize = static_cast<std::uint32_t>(out.size() - kFlvTagHeaderSize);
  PutBE24(&out[1], dataSize);
  const auto size = FlvPreviousTagSize(static_cast<std::uint32_t>(out.size()));
  out.insert(out.end(), size.begin(), size.end());
  return out;
}

std::array<std::uint8_t, kFlvFileHeaderSize> FlvFileHeader() {
  return {'F', 'L', 'V', 1, 0x01, 0, 0, 0, 9, 0, 0, 0, 0};
}

std::array<std::uint8_t, kFlvTagHeaderSize> FlvVideoTagHeader(std::uint32_t dataSize, std::uint32_t timestamp) {
  std::array<std::uint8_t, kFlvTagHeaderSize> h{};
  h[0] = 9;
  PutBE24(&h[1], dataSize);
  PutBE24(&h[4], timestamp);
  h[7] = static_cast<std::uint8_t>(timestamp >> 24);
  return h;  // stream id: 0
}

std::array<std::uint8_t, 4> FlvPreviousTagSize(std::uint32_t tagSize) {
  return {static_cast<std::uint8_t>(tagSize >> 24), static_cast<std::uint8_t>(tagSize >> 16),
          static_cast<std::uint8_t>(tagSize >> 8), static_cast<std::uint8_t>(tagSize)};
}

std::uint8_t FlvFrameType(std::uint8_t codec, std::span<const std::uint8_t> head, bool firstFrame) {
  switch (static_cast<VideoCodec>(codec)) {
    case VideoCodec::kH263: {
      HeadBits bits{head};
      bits.Read(17 + 5 + 8);  // picture start code, version, temporal reference
      const std::uint32_t pictureSize = bits.Read(3);
      if (pictureSize == 0) bits.Read(16);
      if (pictureSize == 1) bits.Read(32);
      const std::uint32_t pictureType = bits.Read(2);
      if (pictureType == 0) return kFlvKeyFrame;
      return pictureType == 2 ? kFlvDisposableFrame : kFlvInterFrame;
    }
    case VideoCodec::kVp6:
      if (head.empty()) break;
      return (head[0] & 0x80) == 0 ? kFlvKeyFrame : kFlvInterFrame;
    case VideoCodec::kVp6Alpha:
      if (head.size() < 4) break;
      return (head[3] & 0x80) == 0 ? kFlvKeyFrame : kFlvInterFrame;
    default:
      break;
  }
  return firstFrame ? kFlvKeyFrame : kFlvInterFrame;
}

std::size_t FlvAdjustmentBytes(std::uint8_t codec) {
  return codec == static_cast<std::uint8_t>(VideoCodec::kVp6) ||
                 codec == static_cast<std::uint8_t>(VideoCodec::kVp6Alpha)
             ? 1
             : 0;
}

std::uint32_t FlvTimestamp(std::uint16_t frame, std::uint16_t frameRate) {
  if (frameRate == 0) return static_cast<std::uint32_t>(frame) * 1000u;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(frame) * 256000u / frameRate);
}

}  // namespace corvanta
