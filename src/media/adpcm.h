#pragma once
// The movie format's ADPCM sound data decoded to 16-bit samples: a 2-bit code size
// (codes of 2 to 5 bits), then packets of 4096 samples per channel, each opening
// with the channel's first sample (16 bits) and step index (6 bits), then 4095
// codes per channel, channels interleaved, most significant bit first. The decoder
// takes the bytes as they come, in pieces of any size.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvanta {

class AdpcmDecoder {
 public:
  // A new run of ADPCM data for `channels` (1 or 2) channels: its first bits are
  // the code size.
  void Start(int channels);

  // Decodes what the bytes complete and appends the samples, channels interleaved.
  // A sample frame (one sample of every channel) is appended only once all of it
  // has arrived, so bits left over at the end of the data give nothing.
  void Feed(const std::uint8_t* data, std::size_t size, std::vector<std::int16_t>& samples);

  // Sample frames appended since Start.
  std::uint64_t frames() const { return frames_; }

 private:
  struct Channel {
    std::int32_t sample = 0;
    std::int32_t index = 0;
  };
  enum class Phase : std::uint8_t { kCodeSize, kPacketStart, kCodes };

  void Step(std::vector<std::int16_t>& samples);
  std::uint32_t Take(int bits);

  int channels_ = 1;
  int codeBits_ = 0;
  Phase phase_ = Phase::kCodeSize;
  int channel_ = 0;        // next channel of the frame being read
  int codesInPacket_ = 0;  // code frames read in the current packet
  std::uint64_t bitBuffer_ = 0;
  int bitCount_ = 0;       // unread bits at the bottom of bitBuffer_
  Channel state_[2];
  std::uint64_t frames_ = 0;
};

}  // namespace corvanta
