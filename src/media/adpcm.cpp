#include "media/adpcm.h"

namespace corvanta {

namespace {

constexpr std::int16_t kStepSizes[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// How a code's magnitude moves the step index, by code size (2 to 5 bits).
constexpr std::int8_t kIndexMoves2[] = {-1, 2};
constexpr std::int8_t kIndexMoves3[] = {-1, -1, 2, 4};
constexpr std::int8_t kIndexMoves4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr std::int8_t kIndexMoves5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
constexpr const std::int8_t* kIndexMoves[4] = {kIndexMoves2, kIndexMoves3, kIndexMoves4, kIndexMoves5};

constexpr int kCodesPerPacket = 4095;  // after the packet's first sample

std::int32_t Clamp(std::int32_t v, std::int32_t low, std::int32_t high) {
  return v < low ? low : (v > high ? high : v);
}

}  // namespace

void AdpcmDecoder::Start(int channels) {
  channels_ = channels == 2 ? 2 : 1;
  codeBits_ = 0;
  phase_ = Phase::kCodeSize;
  channel_ = 0;
  codesInPacket_ = 0;
  bitBuffer_ = 0;
  bitCount_ = 0;
  state_[0] = Channel{};
  state_[1] = Channel{};
  frames_ = 0;
}

std::uint32_t AdpcmDecoder::Take(int bits) {
  bitCount_ -= bits;
  const std::uint64_t value = bitBuffer_ >> bitCount_;
  bitBuffer_ &= (std::uint64_t{1} << bitCount_) - 1;
  return static_cast<std::uint32_t>(value);
}

// Reads every field the buffered bits hold.
void AdpcmDecoder::Step(std::vector<std::int16_t>& samples) {
  for (;;) {
    switch (phase_) {
      case Phase::kCodeSize:
        if (bitCount_ < 2) return;
        codeBits_ = static_cast<int>(Take(2)) + 2;
        phase_ = Phase::kPacketStart;
        break;
      case Phase::kPacketStart: {
        if (bitCount_ < 22) return;
        const auto first = static_cast<std::int16_t>(static_cast<std::uint16_t>(Take(16)));
        Channel& ch = state_[channel_];
        ch.sample = first;
        ch.index = static_cast<std::int32_t>(Take(6));
        if (ch.index > 88) ch.index = 88;
        if (++channel_ < channels_) break;
        channel_ = 0;
        for (int c = 0; c < channels_; ++c) samples.push_back(static_cast<std::int16_t>(state_[c].sample));
        ++frames_;
        codesInPacket_ = 0;
        phase_ = Phase::kCodes;
        break;
      }
      case Phase::kCodes: {
        if (bitCount_ < codeBits_) return;
        const std::uint32_t code = Take(codeBits_);
        const std::uint32_t signBit = 1u << (codeBits_ - 1);
        Channel& ch = state_[channel_];
        std::int32_t step = kStepSizes[ch.index];
        // difference = (magnitude + 1/2) * step / 2^(codeBits - 2), from shifted steps
        std::int32_t difference = 0;
        for (std::uint32_t bit = signBit >> 1; bit != 0; bit >>= 1) {
          if (code & bit) difference += step;
          step >>= 1;
        }
        difference += step;
        ch.sample = Clamp(code & signBit ? ch.sample - difference : ch.sample + difference, -32768, 32767);
        ch.index = Clamp(ch.index + kIndexMoves[codeBits_ - 2][code & (signBit - 1)], 0, 88);
        if (++channel_ < channels_) break;
        channel_ = 0;
        for (int c = 0; c < channels_; ++c) samples.push_back(static_cast<std::int16_t>(state_[c].sample));
        ++frames_;
        if (++codesInPacket_ == kCodesPerPacket) phase_ = Phase::kPacketStart;
        break;
      }
    }
  }
}

void AdpcmDecoder::Feed(const std::uint8_t* data, std::size_t size, std::vector<std::int16_t>& samples) {
  for (std::size_t i = 0; i < size; ++i) {
    bitBuffer_ = bitBuffer_ << 8 | data[i];
    bitCount_ += 8;
    Step(samples);
  }
}

}  // namespace corvanta
