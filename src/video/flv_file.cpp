#include "video/flv_file.h"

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

}  // namespace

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
